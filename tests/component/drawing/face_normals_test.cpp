// Normals made for large face sets before the first frame: what they are, and which sets get
// them at all.
#include "drawing/face_normals.h"

#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLNormal.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "drawing/scene_normals.h"

namespace pelorane::coin {
namespace {

// The eight corners of a unit cube and its six faces, turning outwards.
const std::vector<float> kCube = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,
                                  0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
const std::vector<std::int32_t> kCubeFaces = {0, 3, 2, 1, -1, 4, 5, 6, 7, -1, 0, 1, 5, 4, -1,
                                              2, 3, 7, 6, -1, 1, 2, 6, 5, -1, 3, 0, 4, 7, -1};

TEST(FaceNormalsTest, ACubeKeepsItsEdgesUnderTheCreaseAngle) {
  const auto made = computeFaceNormals(kCube, kCubeFaces, 0.5F, true);
  ASSERT_TRUE(made);
  // The faces meet at right angles: every corner takes its own face's normal.
  ASSERT_EQ(made->binding, NormalBinding::PerFace);
  ASSERT_EQ(made->normals.size(), 6U);
  EXPECT_FLOAT_EQ(made->normals[0].z, -1.0F);  // the bottom looks down
  EXPECT_FLOAT_EQ(made->normals[1].z, 1.0F);
}

TEST(FaceNormalsTest, ACubeSmoothedWholeHasOneNormalAPointAlongItsDiagonal) {
  const auto made = computeFaceNormals(kCube, kCubeFaces, 3.0F, true);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->binding, NormalBinding::PerPoint);
  ASSERT_EQ(made->normals.size(), 8U);
  const float k = 1.0F / std::sqrt(3.0F);
  EXPECT_NEAR(made->normals[6].x, k, 1e-6);  // the corner at (1, 1, 1)
  EXPECT_NEAR(made->normals[6].y, k, 1e-6);
  EXPECT_NEAR(made->normals[0].z, -k, 1e-6);
}

TEST(FaceNormalsTest, ClockwiseFacesTurnTheOtherWay) {
  const auto made = computeFaceNormals(kCube, kCubeFaces, 0.0F, false);
  ASSERT_TRUE(made);
  EXPECT_FLOAT_EQ(made->normals[0].z, 1.0F);
}

TEST(FaceNormalsTest, AFoldBesideSmoothFacesNamesANormalForEachCorner) {
  // Two faces bent a little (smoothed together) and a third folded at a right angle.
  const std::vector<float> points = {0, 0, 0, 1, 0, 0,    2, 0, 0.2F, 0, 1, 0,
                                     1, 1, 0, 2, 1, 0.2F, 2, 0, 1.2F, 2, 1, 1.2F};
  const std::vector<std::int32_t> faces = {0, 1, 4, 3, -1, 1, 2, 5, 4, -1, 2, 6, 7, 5, -1};
  const auto made = computeFaceNormals(points, faces, 0.5F, true);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->binding, NormalBinding::PerCorner);
  ASSERT_EQ(made->index.size(), faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(made->index[i] < 0, faces[i] < 0);
  // Point 1 is shared by the two bent faces: one normal for both corners.
  EXPECT_EQ(made->index[1], made->index[5]);
  // Point 2 is on the fold: its corner in the folded face has a normal of its own.
  EXPECT_NE(made->index[6], made->index[10]);
}

struct Refused {
  const char* name;
  std::vector<std::int32_t> faces;
};

class RefusedTest : public testing::TestWithParam<Refused> {};

// Sets Coin treats in its own way are left to Coin.
TEST_P(RefusedTest, LeavesMalformedSetsToCoin) {
  EXPECT_FALSE(computeFaceNormals(kCube, GetParam().faces, 1.0F, true));
}

INSTANTIATE_TEST_SUITE_P(Sets, RefusedTest,
                         testing::Values(Refused{"PointOutOfRange", {0, 1, 8, -1}},
                                         Refused{"TwoCornerFace", {0, 1, 2, -1, 3, 4, -1}},
                                         Refused{"EmptyFace", {0, 1, 2, -1, -1, 3, 4, 5, -1}},
                                         Refused{"NoFaceAtAll", {}}),
                         [](const testing::TestParamInfo<Refused>& row) {
                           return std::string(row.param.name);
                         });

struct Points {
  std::vector<float> xyz;
  std::vector<std::int32_t> faces;
  void add(float x, float y, float z) { xyz.insert(xyz.end(), {x, y, z}); }
  void triangle(int a, int b, int c) { faces.insert(faces.end(), {a, b, c, -1}); }
};

// A pole: `sides` triangles around point 0, the tip of a cone of the given height (0: a flat
// fan) on a rim of radius 1.
Points pole(int sides, float height) {
  Points mesh;
  mesh.add(0, 0, height);
  for (int i = 0; i < sides; ++i) {
    const float angle =
        2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
    mesh.add(std::cos(angle), std::sin(angle), 0);
    mesh.triangle(0, 1 + i, 1 + (i + 1) % sides);
  }
  return mesh;
}

// A mesh folded onto itself: `poles` cones of `sides` sides on one rim, their tips above and
// below it, so that every point is a corner of `sides` faces turning every way.
Points folded(int sides, int poles) {
  Points mesh;
  for (int i = 0; i < sides; ++i) {
    const float angle =
        2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
    mesh.add(std::cos(angle), std::sin(angle), 0);
  }
  for (int p = 0; p < poles; ++p) {
    mesh.add(0.01F * static_cast<float>(p), 0,
             (p % 2 ? 1.0F : -1.0F) * (1.0F + 0.1F * static_cast<float>(p)));
    for (int i = 0; i < sides; ++i) mesh.triangle(sides + p, i, (i + 1) % sides);
  }
  return mesh;
}

// A triangle's normal as its definition reads.
Vec3 faceByDefinition(const Points& mesh, std::size_t face) {
  auto at = [&](std::size_t corner) {
    const auto i = static_cast<std::size_t>(mesh.faces[corner]) * 3;
    return Vec3{mesh.xyz[i], mesh.xyz[i + 1], mesh.xyz[i + 2]};
  };
  const Vec3 a = at(face), b = at(face + 1), c = at(face + 2);
  const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
  const Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  return length > 0 ? Vec3{n.x / length, n.y / length, n.z / length} : Vec3{};
}

bool hasPoint(const Points& mesh, std::size_t face, std::int32_t point) {
  return mesh.faces[face] == point || mesh.faces[face + 1] == point ||
         mesh.faces[face + 2] == point;
}

// A corner's normal as its definition reads, face by face, for triangles.
Vec3 cornerByDefinition(const Points& mesh, std::size_t corner, float creaseAngle) {
  const std::size_t own = corner - corner % 4;
  const Vec3 n = faceByDefinition(mesh, own);
  Vec3 sum{};
  for (std::size_t face = 0; face < mesh.faces.size(); face += 4) {
    const Vec3 m = faceByDefinition(mesh, face);
    if (hasPoint(mesh, face, mesh.faces[corner]) &&
        (face == own || n.x * m.x + n.y * m.y + n.z * m.z > std::cos(creaseAngle)))
      sum = {sum.x + m.x, sum.y + m.y, sum.z + m.z};
  }
  const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
  return length > 0 ? Vec3{sum.x / length, sum.y / length, sum.z / length} : Vec3{};
}

// Triangles over a grid of `side` x `side` points whose heights `height` gives, two a cell.
template <typename Height>
Points terrain(int side, Height height) {
  Points mesh;
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column)
      mesh.add(static_cast<float>(column), static_cast<float>(row), height(column, row));
  for (int row = 0; row + 1 < side; ++row)
    for (int column = 0; column + 1 < side; ++column) {
      const int a = row * side + column;
      mesh.triangle(a, a + 1, a + side + 1);
      mesh.triangle(a, a + side + 1, a + side);
    }
  return mesh;
}

// Triangles drawn at random among a few points, so that each point is shared by many faces
// turning many ways, with some faces degenerate (a point named twice).
Points crumpled(int points, int triangles) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::uniform_int_distribution<int> any(0, points - 1);
  Points mesh;
  for (int i = 0; i < points; ++i) mesh.add(unit(random), unit(random), unit(random));
  for (int i = 0; i < triangles; ++i) {
    const int a = any(random), b = any(random);
    mesh.triangle(a, b, i % 9 == 0 ? a : any(random));
  }
  return mesh;
}

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

struct Defined {
  const char* name;
  Points mesh;
  float creaseAngle;
  std::optional<NormalBinding> binding;
  // Past this many faces at a point, its corners take their own face's normal: comparing the
  // faces there would cost more than the set's corners allow.
  std::size_t comparedAtMost = kAll;
};

class DefinitionTest : public testing::TestWithParam<Defined> {};

// However many faces share a point, every corner gets the normal its definition gives, save at
// the points where that would cost too much for the set's size.
TEST_P(DefinitionTest, EveryCornerHasTheNormalItsDefinitionGives) {
  const Defined& c = GetParam();
  const auto made = computeFaceNormals(c.mesh.xyz, c.mesh.faces, c.creaseAngle, true);
  ASSERT_TRUE(made);
  if (c.binding) {
    EXPECT_EQ(made->binding, *c.binding);
  }
  std::vector<std::size_t> facesAt(c.mesh.xyz.size() / 3);
  for (const std::int32_t point : c.mesh.faces)
    if (point >= 0) ++facesAt[static_cast<std::size_t>(point)];
  for (std::size_t corner = 0; corner < c.mesh.faces.size(); ++corner) {
    const std::int32_t point = c.mesh.faces[corner];
    if (point < 0) continue;
    const std::size_t which = made->binding == NormalBinding::PerPoint
                                  ? static_cast<std::size_t>(point)
                              : made->binding == NormalBinding::PerFace
                                  ? corner / 4
                                  : static_cast<std::size_t>(made->index.at(corner));
    ASSERT_LT(which, made->normals.size());
    const Vec3 got = made->normals[which];
    const Vec3 expected = facesAt[static_cast<std::size_t>(point)] > c.comparedAtMost
                              ? faceByDefinition(c.mesh, corner - corner % 4)
                              : cornerByDefinition(c.mesh, corner, c.creaseAngle);
    ASSERT_NEAR(got.x, expected.x, 1e-5) << "corner " << corner;
    ASSERT_NEAR(got.y, expected.y, 1e-5) << "corner " << corner;
    ASSERT_NEAR(got.z, expected.z, 1e-5) << "corner " << corner;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, DefinitionTest,
    testing::Values(
        Defined{"GentleHill",
                terrain(12,
                        [](int x, int y) {
                          return 0.3F * std::sin(static_cast<float>(x) * 0.5F) *
                                 std::cos(static_cast<float>(y) * 0.4F);
                        }),
                0.6F, NormalBinding::PerPoint},
        Defined{"Ridge", terrain(12, [](int x, int) { return x < 6 ? 0.0F : x - 6.0F; }), 0.5F,
                NormalBinding::PerFace},
        Defined{"Steps",
                terrain(12, [](int x, int y) { return static_cast<float>((x / 3 + y / 4) % 2); }),
                1.0F, std::nullopt},
        Defined{"CrumpledNarrowAngle", crumpled(40, 60), 0.4F, std::nullopt},
        Defined{"CrumpledWideAngle", crumpled(40, 60), 2.5F, std::nullopt},
        // A point shared by thousands of faces that all lie close around it: one pass over them.
        Defined{"FlatFanOf2000", pole(2000, 0), 1.0F, NormalBinding::PerPoint},
        // The pole of a sphere: its faces lean a little from the axis, all within the angle.
        Defined{"LowConeOf300", pole(300, 0.05F), 0.5F, NormalBinding::PerPoint},
        Defined{"SteepConeOf20", pole(20, 3), 0.5F, NormalBinding::PerCorner},
        // Faces turning all around the tip, each smoothed with its neighbours only: comparing
        // them takes more than the 900 corners allow.
        Defined{"SteepConeOf300", pole(300, 5), 0.5F, NormalBinding::PerCorner, 2},
        Defined{"SteepConeOf300Faceted", pole(300, 5), 0, NormalBinding::PerFace},
        Defined{"FoldedSmall", folded(8, 4), 1.2F, std::nullopt},
        Defined{"FoldedOnItself", folded(64, 32), 0.5F, NormalBinding::PerFace, 63}),
    [](const testing::TestParamInfo<Defined>& row) { return std::string(row.param.name); });

// A world holding one face set large enough to be given normals, with `after` behind it.
std::string world(const std::string& setDef, const std::string& coordDef, const std::string& after,
                  int cells = 40, const std::string& creaseAngle = "1") {
  std::string text = "#VRML V2.0 utf8\nDEF T Transform { children Shape { geometry " + setDef +
                     " IndexedFaceSet { creaseAngle " + creaseAngle + " coord " + coordDef +
                     " Coordinate { point [";
  for (int row = 0; row <= cells; ++row)
    for (int column = 0; column <= cells; ++column)
      text += std::to_string(column) + " " + std::to_string(row) + " " +
              std::to_string((row * column) % 5 * 0.1) + ",";
  text += "] } coordIndex [";
  for (int row = 0; row < cells; ++row)
    for (int column = 0; column < cells; ++column) {
      const int a = row * (cells + 1) + column;
      text += std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + cells + 2) + " " + std::to_string(a + cells + 1) + " -1 ";
    }
  return text + "] } } }\n" + after;
}

struct Candidate {
  const char* name;
  std::string text;
  bool given;
};

class WhichSetsTest : public testing::TestWithParam<Candidate> {
 protected:
  static void SetUpTestSuite() { SoDB::init(); }
};

SoSeparator* read(const std::string& text) {
  SoInput input;
  input.setBuffer(text.data(), text.size());
  SoSeparator* root = SoDB::readAll(&input);
  if (root) root->ref();
  return root;
}

SoVRMLIndexedFaceSet* firstSet(SoNode* root) {
  SoSearchAction search;
  search.setType(SoVRMLShape::getClassTypeId());
  search.apply(root);
  return search.getPath()
             ? static_cast<SoVRMLIndexedFaceSet*>(
                   static_cast<SoVRMLShape*>(search.getPath()->getTail())->geometry.getValue())
             : nullptr;
}

TEST_P(WhichSetsTest, OnlySetsNothingCanChangeAreGivenNormals) {
  SoSeparator* root = read(GetParam().text);
  ASSERT_NE(root, nullptr);
  const SoVRMLIndexedFaceSet* set = firstSet(root);
  ASSERT_NE(set, nullptr);
  const SoNode* before = set->normal.getValue();
  putFaceNormals(root);
  EXPECT_EQ(set->normal.getValue() != before, GetParam().given);
  root->unref();
}

const std::string kInterpolator =
    "DEF I CoordinateInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n";

INSTANTIATE_TEST_SUITE_P(
    Worlds, WhichSetsTest,
    testing::Values(
        Candidate{"Plain", world("", "", ""), true},
        Candidate{"SmallSet", world("", "", "", 10), false},
        Candidate{"NamedSet", world("DEF F", "", ""), false},
        Candidate{"NamedPoints", world("", "DEF C", ""), false},
        Candidate{"PointsRoutedTo",
                  world("", "DEF C", kInterpolator + "ROUTE I.value_changed TO C.set_point"),
                  false},
        Candidate{"WorldWithAScript", world("", "", "Script { url \"javascript: \" }\n"), false},
        Candidate{
            "NormalsOfItsOwn",
            world("", "", "")
                .insert(world("", "", "").find("creaseAngle"), "normal Normal { vector [0 0 1] } "),
            false}),
    [](const testing::TestParamInfo<Candidate>& row) { return std::string(row.param.name); });

// The normals a set is given are Coin's to change as its own: set later to fewer or more values,
// the field's values are freed and made again by Coin, then the scene goes.
struct Change {
  const char* name;
  const char* creaseAngle;  // 0: one normal a face; 3: one a point; 0.3: one a corner
  bool indexed;             // the set gets a normalIndex, one normal a corner
  bool inIndex;             // the field changed is normalIndex rather than the normals
  int count;                // its number of values after the change
};

class ChangedLaterTest : public testing::TestWithParam<Change> {
 protected:
  static void SetUpTestSuite() { SoDB::init(); }
};

TEST_P(ChangedLaterTest, TheFieldsGivenAreCoinsToResize) {
  const Change& change = GetParam();
  SoSeparator* root = read(world("", "", "", 40, change.creaseAngle));
  ASSERT_NE(root, nullptr);
  SoVRMLIndexedFaceSet* set = firstSet(root);
  ASSERT_NE(set, nullptr);
  putFaceNormals(root);
  auto* normal = static_cast<SoVRMLNormal*>(set->normal.getValue());
  ASSERT_NE(normal, nullptr);
  ASSERT_EQ(set->normalIndex.getNum() > 0, change.indexed);
  const SbVec3f firstNormal = normal->vector[0];
  const std::int32_t firstIndex = change.inIndex ? set->normalIndex[0] : 0;
  if (change.inIndex)
    set->normalIndex.setNum(change.count);
  else
    normal->vector.setNum(change.count);
  EXPECT_EQ(change.inIndex ? set->normalIndex.getNum() : normal->vector.getNum(), change.count);
  EXPECT_EQ(normal->vector[0], firstNormal);
  if (change.inIndex) {
    EXPECT_EQ(set->normalIndex[0], firstIndex);
  }
  root->unref();
}

INSTANTIATE_TEST_SUITE_P(Fields, ChangedLaterTest,
                         testing::Values(Change{"FewerFaceNormals", "0", false, false, 3},
                                         Change{"MoreFaceNormals", "0", false, false, 10000},
                                         Change{"FewerPointNormals", "3", false, false, 3},
                                         Change{"FewerCornerNormals", "0.3", true, false, 3},
                                         Change{"FewerNormalIndices", "0.3", true, true, 3},
                                         Change{"MoreNormalIndices", "0.3", true, true, 20000}),
                         [](const testing::TestParamInfo<Change>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace pelorane::coin
