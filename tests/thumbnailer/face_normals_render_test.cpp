// Normals made before the first frame must draw the very picture Coin's own would: each world
// is drawn twice, once as Coin reads it and once with the normals put in first.
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

#include "drawing/scene_normals.h"
#include "egl_context.h"
#include "offscreen_render.h"
#include "thumbnail_scene.h"

namespace {

constexpr int kSize = 200;
constexpr int kGrid = 48;  // 47 x 47 faces: over the size at which normals are put in

// A wavy sheet of `kGrid` x `kGrid` points with a sharp fold along its middle, in faces of
// `corners` corners (4: quads; 3: two triangles a cell), with the given face set fields.
std::string sheet(const std::string& fields, int corners) {
  std::string text =
      "#VRML V2.0 utf8\nShape { appearance Appearance { material Material {} }\n"
      "geometry IndexedFaceSet { " +
      fields + "\ncoord Coordinate { point [\n";
  for (int row = 0; row < kGrid; ++row)
    for (int column = 0; column < kGrid; ++column) {
      const double x = column * 0.1, y = row * 0.1;
      const double z = 0.3 * std::sin(x * 2) * std::cos(y * 1.5) + (x > 2.4 ? (x - 2.4) : 0);
      text += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + ",\n";
    }
  text += "] }\ncoordIndex [\n";
  for (int row = 0; row + 1 < kGrid; ++row)
    for (int column = 0; column + 1 < kGrid; ++column) {
      const int a = row * kGrid + column, b = a + 1, c = a + kGrid + 1, d = a + kGrid;
      if (corners == 4)
        text += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                std::to_string(d) + " -1\n";
      else
        text += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " -1 " +
                std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(d) + " -1\n";
    }
  return text + "] } }\n";
}

// A hill of `rings` rings of `sides` points around a pole shared by `sides` triangles: round
// on top (its pole's faces all lean a little from the axis) or a steep cone (they turn every
// way), smoothed across less than half a radian.
std::string hill(int sides, int rings, bool round) {
  std::string text =
      "#VRML V2.0 utf8\nShape { appearance Appearance { material Material {} }\n"
      "geometry IndexedFaceSet { creaseAngle 0.5\ncoord Coordinate { point [\n0 0 ";
  text += round ? "1,\n" : "3,\n";
  for (int ring = 1; ring <= rings; ++ring)
    for (int side = 0; side < sides; ++side) {
      const double rho = static_cast<double>(ring) / rings,
                   angle = 2 * std::numbers::pi * side / sides;
      const double z = round ? 1 - rho * rho : 3 * (1 - rho);
      text += std::to_string(rho * std::cos(angle)) + " " + std::to_string(rho * std::sin(angle)) +
              " " + std::to_string(z) + ",\n";
    }
  text += "] }\ncoordIndex [\n";
  auto at = [&](int ring, int side) {
    return std::to_string(1 + (ring - 1) * sides + side % sides);
  };
  for (int side = 0; side < sides; ++side)
    text += "0 " + at(1, side) + " " + at(1, side + 1) + " -1\n";
  for (int ring = 1; ring < rings; ++ring)
    for (int side = 0; side < sides; ++side)
      text += at(ring, side) + " " + at(ring + 1, side) + " " + at(ring + 1, side + 1) + " " +
              at(ring, side + 1) + " -1\n";
  return text + "] } }\n";
}

SoSeparator* read(const std::string& text) {
  SoInput input;
  input.setBuffer(text.data(), text.size());
  SoSeparator* root = SoDB::readAll(&input);
  if (root) root->ref();
  return root;
}

QImage draw(SoSeparator* world) {
  SoSeparator* scene = pelorane::thumbnailer::thumbnailScene(world);
  QString error;
  QImage image = pelorane::thumbnailer::renderScene(scene, kSize, &error);
  scene->unref();
  return image;
}

SoVRMLIndexedFaceSet* faceSet(SoSeparator* root) {
  // The face set hangs from its Shape's geometry field, out of the paths' sight.
  SoSearchAction search;
  search.setType(SoVRMLShape::getClassTypeId());
  search.apply(root);
  return search.getPath()
             ? static_cast<SoVRMLIndexedFaceSet*>(
                   static_cast<SoVRMLShape*>(search.getPath()->getTail())->geometry.getValue())
             : nullptr;
}

int largestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  return largest;
}

struct Case {
  const char* name;
  std::string text;
  bool perVertex;     // normalPerVertex once the normals are in
  bool indexed;       // a normalIndex of its own
  int tolerance = 2;  // in levels of 255
};

class SameLookTest : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    QString error;
    context_ = pelorane::thumbnailer::EglContext::create(&error).release();
  }
  static pelorane::thumbnailer::EglContext* context_;
};
pelorane::thumbnailer::EglContext* SameLookTest::context_ = nullptr;

TEST_P(SameLookTest, DrawsWhatCoinsOwnNormalsDraw) {
  if (!context_) GTEST_SKIP() << "no surfaceless OpenGL here";
  const Case& c = GetParam();
  SoSeparator* coins = read(c.text);
  SoSeparator* ours = read(c.text);
  ASSERT_TRUE(coins && ours);
  pelorane::coin::putFaceNormals(ours);
  SoVRMLIndexedFaceSet* set = faceSet(ours);
  ASSERT_NE(set, nullptr);
  ASSERT_NE(set->normal.getValue(), nullptr) << "the set was given no normals";
  EXPECT_EQ(set->normalPerVertex.getValue() != FALSE, c.perVertex);
  EXPECT_EQ(set->normalIndex.getNum() > 0, c.indexed);
  const QImage expected = draw(coins);
  const QImage drawn = draw(ours);
  ASSERT_FALSE(expected.isNull());
  // Something was drawn, and drawn alike.
  EXPECT_NE(expected.pixel(kSize / 2, kSize / 2), expected.pixel(0, 0));
  EXPECT_LE(largestDifference(expected, drawn), c.tolerance);
  coins->unref();
  ours->unref();
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SameLookTest,
    testing::Values(
        Case{"Faceted", sheet("", 4), false, false},
        Case{"FacetedTriangles", sheet("", 3), false, false},
        Case{"Smooth", sheet("creaseAngle 3.1416", 4), true, false},
        Case{"SmoothClockwise", sheet("creaseAngle 3.1416 ccw FALSE solid FALSE", 4), true, false},
        Case{"SmoothBesideAFold", sheet("creaseAngle 0.5", 4), true, true},
        Case{"SmoothTrianglesBesideAFold", sheet("creaseAngle 0.5", 3), true, true},
        // Points shared by many faces: smoothed in one pass around a round top, face by
        // face around a steep one.
        Case{"RoundTopOf600Faces", hill(600, 8, true), true, false},
        Case{"SteepTopOf64Faces", hill(64, 24, false), true, true},
        // Too many faces around a steep top to compare them in the set's allowance: its corners
        // take their own face's normal, close to the few neighbours' each would be smoothed with.
        Case{"SteepTopOf600Faces", hill(600, 3, false), true, true, 4}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
