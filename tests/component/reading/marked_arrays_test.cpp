// Lists taken out of the text and put back after Coin has read the rest give the scene Coin
// makes of the text as written: same values in the same fields.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "reading/world_files.h"
#include "reading/world_reader.h"

namespace pelorane::coin {
namespace {

// `count` numbers: reals, or integers when `integral`.
std::string numbers(int count, bool integral) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    text += ' ';
    // Integers cycle from -1 to 5, so an index list holds ends as well as indices. Reals climb
    // from -5 by 0.37 without repeating, so a value put back in the wrong place shows in the
    // written scene.
    text += integral ? std::to_string(i % 7 - 1) : std::to_string(i * 0.37 - 5.0);
    if (i % 6 == 5) text += '\n';
  }
  return text + " ]";
}

// 300 numbers divide evenly into triples, pairs or single values, so this one list serves fields
// of different widths; as points it makes 100.
const std::string kPoints = numbers(300, false);
const std::string kIndices = numbers(300, true);

std::string written(SoNode* node) {
  SoOutput output;
  // The buffer starts at 1024 bytes and grows through realloc, which may move it. The address must
  // therefore be asked for again after writing, and that last one is freed here once the text is
  // copied.
  output.setBuffer(std::malloc(1024), 1024, std::realloc);
  SoWriteAction write(&output);
  write.apply(node);
  void* buffer = nullptr;
  std::size_t size = 0;
  output.getBuffer(buffer, size);
  std::string text(static_cast<const char*>(buffer), size);
  std::free(buffer);
  return text;
}

class MarkedArraysTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Coin must be initialised before anything else uses it, so this call stays first. Both calls
    // act on the whole process and are made once for the suite.
    SoDB::init();
    installWorldReading();
  }

  QString write(const std::string& text) {
    // The name is the same on every call, so a test that compares several texts overwrites its
    // file; Truncate keeps no tail of a longer one. The file is closed on return, before the path
    // is read.
    const QString path = dir_.filePath(QStringLiteral("w.wrl"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
  }

  // The world read with its lists taken out, and by Coin as written; both scenes written out
  // again.
  void expectSameScene(const std::string& text, std::size_t taken) {
    WorldFiles files;
    const std::shared_ptr<PreparedFile> world = files.prepareWorld(write(text));
    // Without this count a scan that took nothing out would pass, as Coin would then read the same
    // text twice. A failed ASSERT leaves only this helper, so later calls in the same test still
    // run.
    ASSERT_EQ(world->scanned.arrays.size(), taken) << world->error.toStdString();
    ReadResult fast = buildWorld(files, world);
    ASSERT_TRUE(fast.root) << fast.error.toStdString();
    SoInput input;
    input.setBuffer(text.data(), text.size());
    SoSeparator* plain = SoDB::readAll(&input);
    ASSERT_TRUE(plain);
    // readAll returns a root with no reference, and applying an action to it would free it. The
    // root from buildWorld already holds the reference released below.
    plain->ref();
    EXPECT_EQ(written(fast.root), written(plain));
    fast.root->unref();
    plain->unref();
  }

  QTemporaryDir dir_;
};

// The name point stands for triples in Coordinate and for pairs in TextureCoordinate, where 302
// numbers make 151 pairs, so the width has to follow the node and not the field name alone.
TEST_F(MarkedArraysTest, FaceSetWithPointsIndicesColoursAndTextureCoordinates) {
  expectSameScene("#VRML V2.0 utf8\nShape { geometry IndexedFaceSet {\n coord Coordinate { point " +
                      kPoints + " }\n coordIndex " + kIndices + "\n color Color { color " +
                      kPoints + " }\n texCoord TextureCoordinate { point " + numbers(302, false) +
                      " }\n normal Normal { vector " + kPoints + " } } }\n",
                  5);
}

// The two lists taken are the points of C and the coordIndex of the line set. The default points
// of Mesh stay in the text as well, and the first instance relies on them. USE C adds no list, but
// both shapes must see the points put back.
TEST_F(MarkedArraysTest, SharedNodesAndPrototypes) {
  // The instances' lists stay in the text: Coin copies them into the PROTO's body.
  expectSameScene("#VRML V2.0 utf8\nPROTO Mesh [ field MFVec3f point " + kPoints +
                      " field MFInt32 index [] ] {\n Shape { geometry IndexedFaceSet {\n"
                      "  coord Coordinate { point IS point } coordIndex IS index } } }\n"
                      "Mesh { index " +
                      kIndices + " }\nMesh { point " + numbers(303, false) + " index " + kIndices +
                      " }\nDEF C Coordinate { point " + kPoints +
                      " }\nShape { geometry PointSet { coord USE C } }\n"
                      "Shape { geometry IndexedLineSet { coord USE C coordIndex " +
                      kIndices + " } }\n",
                  2);
}

// Seven lists are written and five are taken, so the scene mixes lists put back with lists Coin
// read itself. The second key list writes integers into a field of reals. The 300 heights fill the
// 20 by 15 grid exactly.
TEST_F(MarkedArraysTest, InterpolatorsElevationGridsExtrusionsAndScripts) {
  expectSameScene("#VRML V2.0 utf8\nDEF P PositionInterpolator { key " + numbers(100, false) +
                      " keyValue " + kPoints + " }\nScalarInterpolator { key " +
                      numbers(300, true) + " keyValue " + numbers(300, false) +
                      " }\nShape { geometry ElevationGrid { xDimension 20 zDimension 15 height " +
                      kPoints + " } }\nShape { geometry Extrusion { spine " + kPoints +
                      " } }\nDEF S Script { field MFFloat values " + kPoints + " }\n",
                  5);
}

// D's list begins with the same 300 numbers as C's and has one point more, so only the length, 101
// against 100, shows whether the route's value reached C.
TEST_F(MarkedArraysTest, ARouteBetweenTwoListsTakenOut) {
  // Coin gives C the value of D as soon as C is read from, whichever is put back first.
  expectSameScene("#VRML V2.0 utf8\nDEF C Coordinate { point " + kPoints +
                      " }\nDEF D Coordinate { point " + numbers(303, false) +
                      " }\nROUTE D.point_changed TO C.set_point\n"
                      "Shape { geometry PointSet { coord USE C } }\n",
                  2);
}

TEST_F(MarkedArraysTest, ListsWrittenLikeMarkersStayWhatTheyAre) {
  // Written as the marker of the file's first list would be, in two forms.
  for (const char* marker : {" 10000000 1 0", " 8371201 1 0"}) {
    // Four markers make twelve numbers, a valid list of four points that stays in the text. Only
    // the first list counts as taken, and the second must keep its own numbers instead of
    // receiving the first list's points.
    std::string points;
    for (int i = 0; i < 4; ++i) points += marker;
    expectSameScene("#VRML V2.0 utf8\nShape { geometry PointSet { coord Coordinate { point " +
                        kPoints + " } } }\nShape { geometry PointSet { coord Coordinate { point [" +
                        points + " ] } } }\n",
                    1);
  }
}

TEST_F(MarkedArraysTest, VrmlOneAndInventorLists) {
  expectSameScene("#VRML V1.0 ascii\nSeparator { Coordinate3 { point " + kPoints +
                      " }\n Material { diffuseColor " + kPoints +
                      " }\n IndexedFaceSet { coordIndex " + kIndices + " materialIndex " +
                      kIndices + " } }\n",
                  4);
  // The same name point now covers quadruples, 400 numbers making 100, and pairs, 300 making 150.
  // This call has its own WorldFiles, so nothing prepared for the VRML 1.0 text is carried over.
  expectSameScene("#Inventor V2.1 ascii\nSeparator { Coordinate4 { point " + numbers(400, false) +
                      " }\n TextureCoordinate2 { point " + kPoints + " }\n FaceSet { numVertices " +
                      numbers(300, true) + " } }\n",
                  3);
}

}  // namespace
}  // namespace pelorane::coin
