// Arrays taken out of the text and put back after Coin has read the rest give the scene Coin
// makes of the text as written: same values in the same fields, same errors.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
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
    text += integral ? std::to_string(i % 7 - 1) : std::to_string(i * 0.37 - 5.0);
    if (i % 6 == 5) text += '\n';
  }
  return text + " ]";
}

const std::string kPoints = numbers(300, false);
const std::string kIndices = numbers(300, true);

std::string written(SoNode* node) {
  SoOutput output;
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
    SoDB::init();
    installWorldReading();
  }

  QString write(const std::string& text) {
    const QString path = dir_.filePath(QStringLiteral("w.wrl"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
  }

  // The world read with its arrays taken out, and as written; both scenes written out again.
  void expectSameScene(const std::string& text) {
    const QString path = write(text);
    WorldFiles withArrays;
    const std::shared_ptr<PreparedFile> taken = withArrays.prepareWorld(path);
    EXPECT_FALSE(taken->scanned.arrays.empty()) << "nothing was taken out";
    ReadResult fast = buildWorld(withArrays, taken);
    WorldFiles asWritten;
    ReadResult plain = buildWorld(asWritten, asWritten.prepare(path, {}, 0, false));
    ASSERT_EQ(fast.error, plain.error);
    ASSERT_EQ(fast.root != nullptr, plain.root != nullptr);
    if (fast.root) {
      EXPECT_EQ(written(fast.root), written(plain.root));
      fast.root->unref();
      plain.root->unref();
    }
  }

  QTemporaryDir dir_;
};

TEST_F(MarkedArraysTest, FaceSetWithPointsIndicesColoursAndTextureCoordinates) {
  expectSameScene("#VRML V2.0 utf8\nShape { geometry IndexedFaceSet {\n coord Coordinate { point " +
                  kPoints + " }\n coordIndex " + kIndices + "\n color Color { color " + kPoints +
                  " }\n texCoord TextureCoordinate { point " + numbers(302, false) +
                  " }\n normal Normal { vector " + kPoints + " } } }\n");
}

TEST_F(MarkedArraysTest, SharedNodesAndPrototypes) {
  expectSameScene("#VRML V2.0 utf8\nPROTO Mesh [ field MFVec3f point " + kPoints +
                  " field MFInt32 index [] ] {\n Shape { geometry IndexedFaceSet {\n"
                  "  coord Coordinate { point IS point } coordIndex IS index } } }\n"
                  "Mesh { index " +
                  kIndices + " }\nMesh { point " + numbers(303, false) + " index " + kIndices +
                  " }\nDEF C Coordinate { point " + kPoints +
                  " }\nShape { geometry PointSet { coord USE C } }\n"
                  "Shape { geometry IndexedLineSet { coord USE C coordIndex " +
                  kIndices + " } }\n");
}

TEST_F(MarkedArraysTest, InterpolatorsElevationGridsAndScripts) {
  expectSameScene("#VRML V2.0 utf8\nDEF P PositionInterpolator { key " + numbers(100, false) +
                  " keyValue " + kPoints + " }\nScalarInterpolator { key " + numbers(300, true) +
                  " keyValue " + numbers(300, false) +
                  " }\nShape { geometry ElevationGrid { xDimension 20 zDimension 15 height " +
                  kPoints + " } }\nDEF S Script { field MFFloat values " + kPoints + " }\n");
}

TEST_F(MarkedArraysTest, VrmlOneCoordinatesAndIndices) {
  expectSameScene("#VRML V1.0 ascii\nSeparator { Coordinate3 { point " + kPoints +
                  " }\n IndexedFaceSet { coordIndex " + kIndices + " } }\n");
}

TEST_F(MarkedArraysTest, ArraysThatDoNotFitGiveCoinsOwnError) {
  // Reals where integers belong, and points that are not whole triples.
  expectSameScene("#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coordIndex " + kPoints +
                  " } }\n");
  expectSameScene("#VRML V2.0 utf8\nShape { geometry PointSet { coord Coordinate { point " +
                  numbers(301, false) + " } } }\n");
}

}  // namespace
}  // namespace pelorane::coin
