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

#include <cmath>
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
  ASSERT_EQ(made->binding, FaceNormals::Binding::PerFace);
  ASSERT_EQ(made->normals.size(), 6U);
  EXPECT_FLOAT_EQ(made->normals[0].z, -1.0F);  // the bottom looks down
  EXPECT_FLOAT_EQ(made->normals[1].z, 1.0F);
}

TEST(FaceNormalsTest, ACubeSmoothedWholeHasOneNormalAPointAlongItsDiagonal) {
  const auto made = computeFaceNormals(kCube, kCubeFaces, 3.0F, true);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->binding, FaceNormals::Binding::PerPoint);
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
  ASSERT_EQ(made->binding, FaceNormals::Binding::PerCorner);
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

TEST(FaceNormalsTest, APointUnderTooManyFacesIsLeftToCoin) {
  // A fan of 300 triangles around point 0.
  std::vector<float> points = {0, 0, 0};
  std::vector<std::int32_t> faces;
  for (int i = 0; i <= 300; ++i) {
    const float angle = static_cast<float>(i) * 0.02F;
    points.insert(points.end(), {std::cos(angle), std::sin(angle), 0});
    if (i > 0) faces.insert(faces.end(), {0, i, i + 1, -1});
  }
  EXPECT_FALSE(computeFaceNormals(points, faces, 1.0F, true));
  EXPECT_TRUE(computeFaceNormals(points, faces, 0.0F, true));  // no smoothing, no limit
}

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
