// Shapes whose indices name what their arrays do not hold: each world is read as the viewer
// reads it, then bounded, picked and cut into primitives as Coin does for a frame and a click.
// Each ends in a French warning and never in a read past an array (which the sanitizer build
// reports); a shape that cannot be repaired is left out, the rest of the world stays.
#include <gtest/gtest.h>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoOutput.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "reading/checked_shapes.h"
#include "reading/world_reader.h"
#include "reading_fixture.h"
#include "support/row_name.h"

namespace pelorane::coin {
namespace {

// Bounding and picking both need a viewport; the same small one serves every traversal.
const SbViewportRegion kViewport(100, 100);

// What Coin's actions make of a scene: the primitives a frame and a click go through.
struct Traversed {
  // Points, line segments and triangles together, since the tests only ask whether a shape gave
  // anything at all.
  int primitives = 0;
  bool bounded = false;
};

// Coin's callbacks are plain functions, so the counter travels as the user data pointer. The three
// variants differ only in the number of vertices they receive.
void countOne(void* count, SoCallbackAction*, const SoPrimitiveVertex*) {
  ++*static_cast<int*>(count);
}
void countTwo(void* count, SoCallbackAction*, const SoPrimitiveVertex*, const SoPrimitiveVertex*) {
  ++*static_cast<int*>(count);
}
void countThree(void* count, SoCallbackAction*, const SoPrimitiveVertex*, const SoPrimitiveVertex*,
                const SoPrimitiveVertex*) {
  ++*static_cast<int*>(count);
}

// Runs the three kinds of action that walk a shape's arrays outside a frame. Each goes over the
// same indices on its own path, so a check missing from one of them would show only there.
Traversed traverse(SoNode* root) {
  Traversed result;
  SoGetBoundingBoxAction bounds(kViewport);
  bounds.apply(root);
  // A scene in which no shape gave bounds has an empty box, so this turns false when the only
  // shape is left out.
  result.bounded = !bounds.getBoundingBox().isEmpty();
  SoRayPickAction pick(kViewport);
  // The ray runs down the z axis through (0.3, 0.3). As 0.3 + 0.3 is below 1, it meets the inside
  // of the triangle (0,0), (1,0), (0,1) used by most face sets here. What it hits is not examined:
  // the pass counts for the reads it makes.
  pick.setRay(SbVec3f(0.3F, 0.3F, 10), SbVec3f(0, 0, -1));
  pick.setPickAll(TRUE);
  pick.apply(root);
  SoCallbackAction primitives;
  // Registered for the base type, so shapes of any derived type report too. The counter is a local
  // and has to outlive apply(), which it does here.
  primitives.addTriangleCallback(SoShape::getClassTypeId(), countThree, &result.primitives);
  primitives.addLineSegmentCallback(SoShape::getClassTypeId(), countTwo, &result.primitives);
  primitives.addPointCallback(SoShape::getClassTypeId(), countOne, &result.primitives);
  primitives.apply(root);
  return result;
}

class IndexChecksTest : public test::ReadingTest<> {
 protected:
  // Takes the text of a world, header included, where a path would do elsewhere. Each call
  // overwrites the same file and replaces result_.
  const ReadResult& read(const std::string& text) {
    const QString path = dir_.filePath(QStringLiteral("w.wrl"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
    // Writes are buffered, so the file must be closed before readWorld opens it.
    file.close();
    result_ = readWorld(path);
    return result_;
  }
};

// One world with a single fault, or none, and what must become of its shape.
struct World {
  const char* name;
  std::string text;
  const char* warning;  // what the warnings say; nothing at all when empty
  // The shape is still bounded and picked and still gives primitives. Materials are read by
  // frames only: a shape whose fault is there is left out of frames alone.
  bool kept;
};

// Found by GoogleTest through argument-dependent lookup, so a failure shows the row's name.
void PrintTo(const World& w, std::ostream* out) { *out << w.name; }

// The parameter is added beside the plain fixture, so the TEST_F tests below can use
// IndexChecksTest without having a row.
class FaultyWorldTest : public IndexChecksTest, public testing::WithParamInterface<World> {};

TEST_P(FaultyWorldTest, EndsInAWarningAndNoReadPastAnArray) {
  const World& w = GetParam();
  // Even a shape beyond repair must not cost the world, so a scene is required from each row.
  ASSERT_NE(read(w.text).root, nullptr) << qPrintable(result_.error);
  const QString warnings = result_.warnings.join(QLatin1Char('\n'));
  if (*w.warning)
    EXPECT_TRUE(warnings.contains(QString::fromUtf8(w.warning))) << qPrintable(warnings);
  else
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings);
  // The traversal is itself part of the test: a bad index that survived the reading would be
  // followed here, where a sanitizer build stops on it.
  const Traversed traversed = traverse(result_.root);
  // Both results must agree with the row. A repaired shape that lost its bounds fails, and so does
  // one left out of only one of the actions.
  EXPECT_EQ(traversed.primitives > 0, w.kept) << traversed.primitives;
  EXPECT_EQ(traversed.bounded, w.kept);
}

const std::string kVrml97 = "#VRML V2.0 utf8\n";
const std::string kVrml1 = "#VRML V1.0 ascii\n";
const std::string kInventor = "#Inventor V2.1 ascii\n";
// Three points, so 3 is the first index past the end.
const std::string kTriangle = "coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }\n";
// Four corners in the plane z = 0, enough for the two faces 0 1 2 and 0 2 3.
const std::string kSquare = "coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }\n";
// In the two older formats the points are a node of their own, which a later shape in the same
// Separator takes from the traversal state rather than from a field.
const std::string kTriangle1 = "Coordinate3 { point [0 0 0, 1 0 0, 0 1 0] }\n";

// Wraps the fields of one face set in a complete world, header included.
std::string faceSet(const std::string& fields) {
  return kVrml97 + "Shape { geometry IndexedFaceSet {\n" + fields + "} }\n";
}

// A grid of 3 x 3 points: it needs nine heights or colours per point, and has 2 x 2 = 4 faces.
std::string grid(const std::string& fields) {
  return kVrml97 + "Shape { geometry ElevationGrid { xDimension 3 zDimension 3\n" + fields +
         "} }\n";
}

// Exactly the nine values that grid() asks for, so a row using it can only fail on its colours or
// texture coordinates.
const std::string kHeights = "height [0 0 0 0 0 0 0 0 0]\n";

// Positions count from 0 and include the -1 separators: in [0 1 2 -1 0 2 3 -1] the index 3 is at
// position 6, and a second face starts at position 4. For the same reason a texCoordIndex needs 4
// entries for one triangle. PointSet with startIndex 1 has 2 of the 3 points left and asks for 5;
// FaceSet [3 3] asks for 6. The large grid would need 65536 x 65537 = 4,295,032,832 heights, which
// does not fit in 32 bits. Faults in colours, normals or texture coordinates drop only those;
// faults in the points or faces drop the shape.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FaultyWorldTest,
    testing::Values(
        World{"SoundFaceSet", faceSet(kTriangle + "coordIndex [0 1 2 -1]"), "", true},
        World{"ColourIndexPastTheColours",
              faceSet(kTriangle + "coordIndex [0 1 2 -1] color Color { color [1 0 0] }\n"
                                  "colorIndex [0 1 900000000 -1]"),
              "IndexedFaceSet : couleurs ignorées (« colorIndex » : index 1 en position 1", true},
        World{"ColoursPerVertexThroughCoordIndex",
              faceSet(kTriangle + "coordIndex [0 1 2 -1] color Color { color [1 0 0, 0 1 0] }"),
              "couleurs ignorées (« coordIndex » : index 2 en position 2, hors des couleurs (2))",
              true},
        World{"ColoursPerFaceTooFew",
              faceSet(kSquare + "coordIndex [0 1 2 -1 0 2 3 -1] colorPerVertex FALSE\n"
                                "color Color { color [1 0 0] }"),
              "couleurs ignorées (couleurs : 1, il en faut 2)", true},
        World{"ColourIndexPerFaceShorterThanTheFaces",
              faceSet(kSquare + "coordIndex [0 1 2 -1 0 2 3 -1] colorPerVertex FALSE\n"
                                "color Color { color [1 0 0, 0 1 0] } colorIndex [1]"),
              "couleurs ignorées (« colorIndex » : 1 index, il en faut 2)", true},
        World{"NormalIndexPastTheNormals",
              faceSet(kTriangle + "coordIndex [0 1 2 -1] normal Normal { vector [0 0 1] }\n"
                                  "normalIndex [0 0 7 -1]"),
              "normales ignorées (« normalIndex » : index 7 en position 2", true},
        World{"NormalsPerFaceTooFew",
              faceSet(kSquare + "coordIndex [0 1 2 -1 0 2 3 -1] normalPerVertex FALSE\n"
                                "normal Normal { vector [0 0 1] }"),
              "normales ignorées", true},
        World{"TexCoordIndexShorterThanCoordIndex",
              faceSet(kTriangle +
                      "coordIndex [0 1 2 -1]\n"
                      "texCoord TextureCoordinate { point [0 0, 1 0, 0 1] } texCoordIndex [0 1]"),
              "coordonnées de texture ignorées (« texCoordIndex » : 2 index, il en faut 4)", true},
        World{"CoordIndexPastThePoints", faceSet(kTriangle + "coordIndex [0 1 2 -1 0 2 3 -1]"),
              "IndexedFaceSet ignoré : « coordIndex » : index 3 en position 6, hors des points (3)",
              false},
        World{"FaceOfTwoCorners", faceSet(kTriangle + "coordIndex [0 1 2 -1 0 1 -1]"),
              "« coordIndex » : 2 sommets pour la face en position 4, il en faut 3", false},
        World{"CoordinateOfAnotherType",
              faceSet("coord Color { color [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1]"),
              "« coord » ne tient pas un nœud Coordinate", false},
        World{"NamedShapeIsNamed",
              kVrml97 + "Shape { geometry DEF Roof IndexedFaceSet {\n" + kTriangle +
                  "coordIndex [0 1 5 -1] } }\n",
              "IndexedFaceSet « Roof » ignoré", false},
        World{"LineOfOnePoint",
              kVrml97 + "Shape { geometry IndexedLineSet {\n" + kTriangle +
                  "coordIndex [0 1 -1 2 -1] } }\n",
              "« coordIndex » : 1 sommets pour la ligne en position 3, il en faut 2", false},
        World{"LineColoursPerLineTooFew",
              kVrml97 + "Shape { geometry IndexedLineSet {\n" + kTriangle +
                  "coordIndex [0 1 -1 1 2 -1] colorPerVertex FALSE color Color { color [1 0 0] }"
                  " } }\n",
              "IndexedLineSet : couleurs ignorées (couleurs : 1, il en faut 2)", true},
        World{"PointSetWithFewerColoursThanPoints",
              kVrml97 + "Shape { geometry PointSet {\n" + kTriangle +
                  "color Color { color [1 0 0] } } }\n",
              "PointSet : couleurs ignorées (couleurs : 1, il en faut 3)", true},
        World{"GridWithTooFewHeights", grid("height [0 0 0 0]"),
              "ElevationGrid ignoré : hauteurs : 4 pour une grille de 3 x 3", false},
        World{"GridWhoseSizeOverflows",
              kVrml97 + "Shape { geometry ElevationGrid { xDimension 65536 zDimension 65537\n"
                        "height [0 0 0 0] } }\n",
              "hauteurs : 4 pour une grille de 65536 x 65537", false},
        World{"GridColouredPerPointTooFew", grid(kHeights + "color Color { color [1 0 0] }"),
              "ElevationGrid : couleurs ignorées (couleurs : 1, il en faut 9)", true},
        // Coin draws a grid coloured per face as if it were coloured per point.
        World{"GridColouredPerFace",
              grid(kHeights +
                   "colorPerVertex FALSE color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 0] }"),
              "", true},
        World{"GridWithTooFewTextureCoordinates",
              grid(kHeights + "texCoord TextureCoordinate { point [0 0] }"),
              "ElevationGrid : coordonnées de texture ignorées", true},
        World{"Vrml1CoordIndexPastThePoints",
              kVrml1 + "Separator { " + kTriangle1 + "IndexedFaceSet { coordIndex [0 1 3 -1] } }\n",
              "IndexedFaceSet ignoré : « coordIndex » : index 3 en position 2, hors des points (3)",
              false},
        World{"Vrml1MaterialIndexPastTheMaterials",
              kVrml1 + "Separator { " + kTriangle1 +
                  "Material { diffuseColor [1 0 0, 0 1 0] }\n"
                  "MaterialBinding { value PER_VERTEX_INDEXED }\n"
                  "IndexedFaceSet { coordIndex [0 1 2 -1] materialIndex [0 1 5 -1] } }\n",
              "« materialIndex » : index 5 en position 2, hors des matériaux (2)", true},
        World{"Vrml1MaterialsPerVertexTakenThroughCoordIndex",
              kVrml1 + "Separator { " + kTriangle1 +
                  "Material { diffuseColor [1 0 0, 0 1 0] } MaterialBinding { value PER_VERTEX }\n"
                  "IndexedFaceSet { coordIndex [0 1 2 -1] } }\n",
              "« coordIndex » : index 2 en position 2, hors des matériaux (2)", true},
        World{"Vrml1PointSetPastThePoints",
              kVrml1 + "Separator { " + kTriangle1 + "PointSet { startIndex 1 numPoints 5 } }\n",
              "PointSet ignoré : points : 2 à partir de 1, il en faut 5", false},
        // The same face set under two sets of points: drawn where its points are there.
        World{"Vrml1FaceSetSharedUnderFewerPoints",
              kVrml1 +
                  "Separator { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }\n"
                  "DEF F IndexedFaceSet { coordIndex [0 1 3 -1] } }\n"
                  "Separator { " +
                  kTriangle1 + "USE F }\n",
              "IndexedFaceSet « F » ignoré", true},
        World{"FaceSetPastThePoints",
              kInventor + "Separator { " + kTriangle1 + "FaceSet { numVertices [3 3] } }\n",
              "FaceSet ignoré : points : 3 à partir de 0, il en faut 6", false},
        World{"QuadMeshLargerThanItsPoints",
              kInventor + "Separator { " + kTriangle1 +
                  "QuadMesh { verticesPerColumn 3 verticesPerRow 3 } }\n",
              "QuadMesh ignoré", false},
        World{"VertexPropertyOfAnotherType",
              kInventor + "Separator { IndexedFaceSet { vertexProperty Cube { }\n"
                          "coordIndex [0 0 0 -1] } }\n",
              "« vertexProperty » ne tient pas un nœud VertexProperty", false},
        // Found by fuzzing: applying the vertexProperty to take its counts set materials in
        // actions that keep none.
        World{"VertexPropertyWithColours",
              kInventor + "Separator { IndexedFaceSet { vertexProperty VertexProperty {\n"
                          "vertex [0 0 0, 1 0 0, 0 1 0] orderedRGBA [0xff0000ff] }\n"
                          "coordIndex [0 1 2 -1] } }\n",
              "", true},
        World{"NurbsCurveWithoutEnoughKnots",
              kInventor + "Separator { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }\n"
                          "NurbsCurve { numControlPoints 4 knotVector [0 0 1 1] } }\n",
              "« knotVector » : 4 nœuds pour 4 points de contrôle", false}),
    testing_support::RowName());

// Found by fuzzing: outside a frame Coin cuts a NURBS curve in an OpenGL context it makes on the
// X display, and dies without one, or ends the program where the display refuses it one. The
// curve is bounded, never picked nor cut into primitives.
TEST_F(IndexChecksTest, ANurbsCurveIsNeverCutOutsideAFrame) {
  // Eight knots for four control points make a proper cubic curve, unlike the table's row with
  // four knots. The absence of primitives below therefore comes from the kind of shape and not
  // from a fault, and no warning is expected.
  ASSERT_NE(read(kInventor + "Separator { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }\n"
                             "NurbsCurve { numControlPoints 4 knotVector [0 0 0 0 1 1 1 1] } }\n")
                .root,
            nullptr);
  const Traversed traversed = traverse(result_.root);
  EXPECT_TRUE(traversed.bounded);
  EXPECT_EQ(traversed.primitives, 0);
  EXPECT_TRUE(result_.warnings.isEmpty()) << qPrintable(result_.warnings.join('\n'));
}

// Writes a scene to memory and returns it as text, so a test can look at what a saved file would
// say.
std::string written(SoNode* node) {
  SoOutput output;
  // Coin grows this buffer through realloc when the text passes 1024 bytes, so it has to come from
  // malloc.
  output.setBuffer(std::malloc(1024), 1024, std::realloc);
  SoWriteAction write(&output);
  write.apply(node);
  void* buffer = nullptr;
  std::size_t size = 0;
  // The buffer may have moved while growing, so its present address is asked for here, and that
  // address is the one to copy from and then free.
  output.getBuffer(buffer, size);
  std::string text(static_cast<const char*>(buffer), size);
  std::free(buffer);
  return text;
}

// The reading puts its own checked types in the place of Coin's. This test requires that they
// still pass for Coin's types in the scene and leave no trace in a written file.
TEST_F(IndexChecksTest, CheckedShapesKeepTheNamesOfCoinsOwn) {
  ASSERT_NE(read(faceSet(kTriangle + "coordIndex [0 1 2 -1]")).root, nullptr);
  SoSearchAction search;
  search.setType(SoVRMLShape::getClassTypeId());
  search.apply(result_.root);
  ASSERT_NE(search.getPath(), nullptr);
  // The search ends at the Shape itself, so the path's tail is that node, and the face set is
  // reached through its field.
  SoNode* set = static_cast<SoVRMLShape*>(search.getPath()->getTail())->geometry.getValue();
  ASSERT_TRUE(set->isOfType(SoVRMLIndexedFaceSet::getClassTypeId()));
  // isOfType accepts derived types while getTypeId is exact. Together the two checks say that the
  // set derives from Coin's face set without being one itself.
  EXPECT_NE(set->getTypeId(), SoVRMLIndexedFaceSet::getClassTypeId()) << "not a checked shape";
  // Code that needs the type as the file names it must ask fileType(), since getTypeId() gives the
  // checked type.
  EXPECT_EQ(fileType(set), SoVRMLIndexedFaceSet::getClassTypeId());
  const std::string text = written(result_.root);
  EXPECT_NE(text.find("IndexedFaceSet {"), std::string::npos) << text;
  EXPECT_EQ(text.find("Checked"), std::string::npos) << text;
  // Coin writes a "fields [" description for node types that are not its own built-in ones, so its
  // absence shows that the set was written as an ordinary IndexedFaceSet.
  EXPECT_EQ(text.find("fields ["), std::string::npos) << text;
}

// A face set over a Coordinate that a ROUTE may shrink, as an interpolator shrinks it.
const std::string kRoutedWorld = kVrml97 +
                                 "DEF Points Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }\n"
                                 "Shape { geometry DEF Square IndexedFaceSet { coord USE Points\n"
                                 "  coordIndex [0 1 2 -1 0 2 3 -1] } }\n"
                                 "DEF Shrink CoordinateInterpolator { key [0 1]\n"
                                 "  keyValue [0 0 0, 1 0 0, 1 1 0, 0 0 0, 1 0 0, 1 1 0] }\n"
                                 "ROUTE Shrink.value_changed TO Points.set_point\n";

// For faults that appear once the world is loaded, when result_.warnings is already complete: they
// arrive through the shape report, which this fixture collects.
class ChangedAfterLoadTest : public IndexChecksTest {
 protected:
  void SetUp() override {
    // Setting a report returns the one before it, kept so that it can be put back. The lambda
    // holds this fixture's address.
    previous_ = setShapeReport([this](const QString& text) { reports_ << text; });
  }
  void TearDown() override {
    // The report is shared by all shapes, so it has to be restored before the fixture it points to
    // is gone.
    setShapeReport(previous_);
    IndexChecksTest::TearDown();
  }

  QStringList reports_;
  ShapeReport previous_;
};

TEST_F(ChangedAfterLoadTest, ARouteShrinkingThePointsLeavesTheShapeOutUntilTheyComeBack) {
  ASSERT_NE(read(kRoutedWorld).root, nullptr) << qPrintable(result_.error);
  // The world is sound as loaded, so whatever is reported later comes from the change.
  EXPECT_GT(traverse(result_.root).primitives, 0);
  EXPECT_TRUE(reports_.isEmpty()) << qPrintable(reports_.join('\n'));

  // Looked up both as an engine and as a node, as an interpolator may be registered under either;
  // the field is then taken from the one that was found.
  SoEngine* shrink = SoEngine::getByName("Shrink");
  SoNode* interpolator = SoNode::getByName("Shrink");
  auto* fraction =
      static_cast<SoSFFloat*>((interpolator ? static_cast<SoFieldContainer*>(interpolator) : shrink)
                                  ->getField("set_fraction"));
  ASSERT_NE(fraction, nullptr);
  // Six key values over two keys make three points for each key, and both sets are equal, so any
  // fraction sends three points where four were loaded.
  fraction->setValue(0.5F);
  auto* points = static_cast<SoVRMLCoordinate*>(SoNode::getByName("Points"));
  // Asking for the count brings the routed value in. The ASSERT makes sure the points really
  // shrank before the shape is judged.
  ASSERT_EQ(points->point.getNum(), 3);
  // The second face still names index 3 of three points. The first face is sound, but the shape is
  // left out as a whole, so nothing remains.
  EXPECT_EQ(traverse(result_.root).primitives, 0);
  EXPECT_TRUE(reports_.join('\n').contains(
      QStringLiteral("IndexedFaceSet « Square » ignoré : « coordIndex » : index 3 en position 6")))
      << qPrintable(reports_.join('\n'));

  // Told once, however often it is drawn while it stays so.
  traverse(result_.root);
  // Two traversals of three actions each have met the same fault by now, and it was reported a
  // single time.
  EXPECT_EQ(reports_.size(), 1);

  const SbVec3f square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Writing four values from position 0 grows the field back to four points, and the shape must
  // return without the world being read again.
  points->point.setValues(0, 4, square);
  EXPECT_GT(traverse(result_.root).primitives, 0);
}

TEST_F(ChangedAfterLoadTest, AnIndexRewrittenPastThePointsIsCaught) {
  ASSERT_NE(read(kRoutedWorld).root, nullptr) << qPrintable(result_.error);
  auto* set = static_cast<SoVRMLIndexedFaceSet*>(SoNode::getByName("Square"));
  // Overwrites one index of a set that was already found sound, with four points to choose from. A
  // verdict remembered from loading would miss it, so a change of the index field has to lead to a
  // new check.
  set->coordIndex.set1Value(1, 99);
  EXPECT_EQ(traverse(result_.root).primitives, 0);
  EXPECT_TRUE(reports_.join('\n').contains(QStringLiteral("index 99 en position 1")))
      << qPrintable(reports_.join('\n'));
}

TEST_F(ChangedAfterLoadTest, Vrml1PointsShrunkBeforeTheirShapeAreCaught) {
  ASSERT_NE(read(kVrml1 + "Separator { DEF P Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }\n"
                          "IndexedFaceSet { coordIndex [0 1 2 -1 0 2 3 -1] } }\n")
                .root,
            nullptr);
  EXPECT_GT(traverse(result_.root).primitives, 0);
  // The face set itself is not touched: its points belong to a sibling node and reach it only
  // through the traversal state. The check therefore cannot rely on changes to the shape alone,
  // and has to notice the points in force when an action arrives.
  static_cast<SoCoordinate3*>(SoNode::getByName("P"))->point.setNum(2);
  EXPECT_EQ(traverse(result_.root).primitives, 0);
  EXPECT_FALSE(reports_.isEmpty());
}

}  // namespace
}  // namespace pelorane::coin
