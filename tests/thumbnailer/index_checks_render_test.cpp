// Shapes whose indices name what their arrays do not hold, drawn as a frame draws them: Coin
// read past the colours at the first frame, and a ROUTE shrinking the points after the load
// made every later frame read past them. Each world is read as the viewer reads it.
#include <Inventor/SoDB.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>

#include "egl_context.h"
#include "offscreen_render.h"
#include "reading/checked_shapes.h"
#include "reading/world_reader.h"
#include "support/row_name.h"
#include "thumbnail_scene.h"

namespace {

using pelorane::coin::ReadResult;

// Side of the square image in pixels; drawnInTheMiddle looks at pixel (32, 32).
constexpr int kSize = 64;

// Draws worlds through one OpenGL context, made once for the suite and shared through the static
// pointer. Each test gets its own directory and read result.
class IndexChecksRenderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    pelorane::coin::installWorldReading();
    QString error;
    // Taken out of its owner so that it outlives this function; null where none could be made,
    // which SetUp turns into a skip.
    context_ = pelorane::thumbnailer::EglContext::create(&error).release();
  }

  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no surfaceless OpenGL here";
  }

  void TearDown() override {
    // Gives back the fixture's one reference on the root, so a test must not release it itself.
    // This runs after a skipped test too, when nothing was read.
    if (world_.root) world_.root->unref();
  }

  // Goes through a real file, so the text takes the whole path of readWorld. The result stays in
  // world_ with its warnings and error, and the pointer returned is only borrowed from it. Meant
  // for one call per test: another would replace world_ without releasing the first root.
  SoSeparator* read(const std::string& text) {
    const QString path = dir_.filePath(QStringLiteral("w.wrl"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
    // Closed before the read, since bytes still buffered would be missing from the file.
    file.close();
    world_ = pelorane::coin::readWorld(path);
    return world_.root;
  }

  // The world drawn, framed as at its load: whether its middle shows anything.
  bool drawnInTheMiddle(SoSeparator* scene) {
    QString error;
    const QImage image = pelorane::thumbnailer::renderScene(scene, kSize, &error);
    EXPECT_FALSE(image.isNull()) << qPrintable(error);
    // Counts on a background of zero alpha: any shape covering the centre raises it.
    return qAlpha(image.pixel(kSize / 2, kSize / 2)) > 0;
  }

  static pelorane::thumbnailer::EglContext* context_;
  QTemporaryDir dir_;
  ReadResult world_;
};
pelorane::thumbnailer::EglContext* IndexChecksRenderTest::context_ = nullptr;

struct World {
  const char* name;
  std::string text;
  const char* warning;
};

// Found by GoogleTest through the argument's namespace, so a failing row prints its name rather
// than its bytes.
void PrintTo(const World& w, std::ostream* out) { *out << w.name; }

// The base is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test.
class FaultyWorldRenderTest : public IndexChecksRenderTest,
                              public testing::WithParamInterface<World> {};

const std::string kVrml97 = "#VRML V2.0 utf8\n";
// Points 0 to 3 make two triangles, 0 1 2 and 0 2 3, each closed by -1. A colorIndex or
// materialIndex for it has the same eight entries, the -1s in the same places.
const std::string kSquare =
    "coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } coordIndex [0 1 2 -1 0 2 3 -1]\n";

TEST_P(FaultyWorldRenderTest, IsDrawnWithoutReadingPastAnArray) {
  const World& w = GetParam();
  ASSERT_NE(read(w.text), nullptr) << qPrintable(world_.error);
  EXPECT_TRUE(world_.warnings.join('\n').contains(QString::fromUtf8(w.warning)))
      << qPrintable(world_.warnings.join('\n'));
  SoSeparator* scene = pelorane::thumbnailer::thumbnailScene(world_.root);
  ASSERT_NE(scene, nullptr);
  // The answer is dropped: what matters is that the frame completes and gives an image, whatever
  // is left of the shape.
  drawnInTheMiddle(scene);
  scene->unref();
}

// One colour allows index 0 alone, so 1 and 900000000 both miss. Two faces coloured per face need
// two colours and find one. Two materials allow 0 and 1. The 3 x 3 grid has 2 x 2 = 4 cells and
// exactly four colours.
INSTANTIATE_TEST_SUITE_P(
    Worlds, FaultyWorldRenderTest,
    testing::Values(
        World{"ColourIndexPastTheColours",
              kVrml97 + "Shape { geometry IndexedFaceSet { " + kSquare +
                  "color Color { color [1 0 0] } colorIndex [0 1 900000000 -1 0 0 0 -1] } }\n",
              "couleurs ignorées"},
        World{"ColoursPerFaceTooFew",
              kVrml97 + "Shape { geometry IndexedFaceSet { " + kSquare +
                  "colorPerVertex FALSE color Color { color [1 0 0] } } }\n",
              "couleurs ignorées"},
        World{"Vrml1MaterialIndexPastTheMaterials",
              "#VRML V1.0 ascii\nSeparator {\n"
              "Coordinate3 { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] }\n"
              "Material { diffuseColor [1 0 0, 0 1 0] }\n"
              "MaterialBinding { value PER_VERTEX_INDEXED }\n"
              "IndexedFaceSet { coordIndex [0 1 2 -1 0 2 3 -1]\n"
              "  materialIndex [0 1 900000000 -1 0 0 0 -1] } }\n",
              "hors des matériaux (2)"},
        World{"GridColouredPerFace",
              kVrml97 + "Shape { geometry ElevationGrid { xDimension 3 zDimension 3\n"
                        "height [0 0 0 0 0 0 0 0 0] colorPerVertex FALSE\n"
                        "color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 0] } } }\n",
              ""}),
    testing_support::RowName());

// Six key values over two keys give three points a key, so the route replaces four points by
// three, and index 3 of the second triangle then names nothing.
TEST_F(IndexChecksRenderTest, ARouteShrinkingThePointsAfterTheLoadIsDrawnWithoutThem) {
  ASSERT_NE(read(kVrml97 +
                 "DEF Points Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] }\n"
                 "Shape { appearance Appearance { material Material { } }\n"
                 "  geometry IndexedFaceSet { coord USE Points coordIndex [0 1 2 -1 0 2 3 -1] } }\n"
                 "DEF Shrink CoordinateInterpolator { key [0 1]\n"
                 "  keyValue [-1 -1 0, 1 -1 0, 1 1 0, -1 -1 0, 1 -1 0, 1 1 0] }\n"
                 "ROUTE Shrink.value_changed TO Points.set_point\n"),
            nullptr)
      << qPrintable(world_.error);
  QStringList reports;
  const pelorane::coin::ShapeReport previous =
      pelorane::coin::setShapeReport([&](const QString& text) { reports << text; });
  SoSeparator* scene = pelorane::thumbnailer::thumbnailScene(world_.root);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(drawnInTheMiddle(scene));
  // Setting the fraction makes the interpolator send its value along the route. Both keys hold the
  // same three points, so halfway gives those three again.
  static_cast<SoSFFloat*>(SoNode::getByName("Shrink")->getField("set_fraction"))->setValue(0.5F);
  auto* points = static_cast<SoVRMLCoordinate*>(SoNode::getByName("Points"));
  ASSERT_EQ(points->point.getNum(), 3);
  EXPECT_FALSE(drawnInTheMiddle(scene));
  // One report in all for the frames drawn so far, the intact one and the shrunken one.
  EXPECT_EQ(reports.size(), 1) << qPrintable(reports.join('\n'));
  const SbVec3f square[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  // The fourth point returns and the interpolator is left alone, so nothing overwrites it. The
  // shape must show again: the check follows the present points and does not condemn the shape for
  // good.
  points->point.setValues(0, 4, square);
  EXPECT_TRUE(drawnInTheMiddle(scene));
  scene->unref();
  // The report installed above refers to the local list, which ends with this test.
  pelorane::coin::setShapeReport(previous);
}

}  // namespace
