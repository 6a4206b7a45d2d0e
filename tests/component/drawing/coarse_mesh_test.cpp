// The coarse copy of a face set drawn while the view moves: what it keeps of the set, and the
// sets it refuses to copy.
#include "drawing/coarse_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace pelorane::coin {
namespace {

// Feeds generated meshes to coarsenMesh and checks the copy it returns, or that it returns none.
// Points are flat x, y, z triples, and a face is a run of point indices closed by -1. The sheet
// builder makes a sound mesh, which the accepting tests use as it is or with its index list
// altered; most refused cases spoil a copy of it in one place, through the helpers with and
// indexed.
struct Mesh {
  std::vector<float> points;
  std::vector<std::int32_t> coordIndex;
};

// A wavy sheet of `side` x `side` points in quads.
Mesh sheet(int side) {
  Mesh mesh;
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) {
      const auto x = static_cast<float>(column);
      // Steps of 0.1 and a wave of height 0.2 fix the bounds tested later: 201 points a side span
      // 0 to 20 in x, and z stays within 0.2 of zero.
      mesh.points.insert(mesh.points.end(),
                         {x * 0.1F, static_cast<float>(row) * 0.1F, 0.2F * std::sin(x * 0.3F)});
    }
  for (int row = 0; row + 1 < side; ++row)
    for (int column = 0; column + 1 < side; ++column) {
      // The quad's first corner. With side 3, row 1 and column 0 give a = 3 and the face 3, 4, 7,
      // 6.
      const int a = row * side + column;
      mesh.coordIndex.insert(mesh.coordIndex.end(), {a, a + 1, a + side + 1, a + side, -1});
    }
  return mesh;
}

TEST(CoarseMeshTest, ASheetKeepsAFewPercentOfItsTrianglesWithinItsBounds) {
  const Mesh full = sheet(201);  // 40,000 quads, 80,000 triangles
  const auto coarse = coarsenMesh(full.points, full.coordIndex, 1200);
  ASSERT_TRUE(coarse);
  // The target of 1200 counts points and is only aimed at: anything from 600 to 2000 passes.
  const std::size_t points = coarse->points.size() / 3;
  EXPECT_GE(points, 600U);
  EXPECT_LE(points, 2000U);
  ASSERT_EQ(coarse->coordIndex.size() % 4, 0U);
  const std::size_t triangles = coarse->coordIndex.size() / 4;
  EXPECT_GT(triangles, 600U);
  // Eight percent of 80,000 is 6,400 triangles.
  EXPECT_LT(triangles, 80'000U * 8 / 100);
  // Whole triangles of three different points, each once whatever its turn.
  std::set<std::array<std::int32_t, 3>> seen;
  for (std::size_t t = 0; t < triangles; ++t) {
    std::array<std::int32_t, 3> corners{coarse->coordIndex[t * 4], coarse->coordIndex[t * 4 + 1],
                                        coarse->coordIndex[t * 4 + 2]};
    EXPECT_EQ(coarse->coordIndex[t * 4 + 3], -1);
    for (const std::int32_t c : corners) {
      EXPECT_GE(c, 0);
      EXPECT_LT(static_cast<std::size_t>(c), points);
    }
    // Sorting gives one key to a triangle whichever corner it starts from and whichever way it
    // turns, so a repeat fails the insert below. It also brings equal corners side by side, so two
    // comparisons cover all three pairs.
    std::sort(corners.begin(), corners.end());
    EXPECT_TRUE(corners[0] != corners[1] && corners[1] != corners[2]);
    EXPECT_TRUE(seen.insert(corners).second);
  }
  // Each point is a mean of the sheet's points: within its bounds.
  for (std::size_t p = 0; p < points; ++p) {
    EXPECT_GE(coarse->points[p * 3], 0.0F);
    EXPECT_LE(coarse->points[p * 3], 20.0F + 1e-4F);
    EXPECT_LE(std::abs(coarse->points[p * 3 + 2]), 0.2F + 1e-4F);
  }
}

TEST(CoarseMeshTest, TheLastFaceNeedsNoEndAndFacesOfTwoCornersAreLeftOut) {
  Mesh ended = sheet(60);
  Mesh open = ended;
  open.coordIndex.pop_back();  // the last -1
  // A face of two corners at the front must leave no trace: the result has to equal that of the
  // ended sheet value for value.
  open.coordIndex.insert(open.coordIndex.begin(), {0, 1, -1});
  const auto fromEnded = coarsenMesh(ended.points, ended.coordIndex, 100);
  const auto fromOpen = coarsenMesh(open.points, open.coordIndex, 100);
  ASSERT_TRUE(fromEnded);
  ASSERT_TRUE(fromOpen);
  EXPECT_EQ(fromOpen->points, fromEnded->points);
  EXPECT_EQ(fromOpen->coordIndex, fromEnded->coordIndex);
}

struct Refused {
  const char* name;
  Mesh mesh;
  std::size_t target;
};

// Here `at` counts floats, not points: 7 is the y of point 2, since 7 = 2 * 3 + 1. The mesh is
// taken by value, so the caller's stays whole.
Mesh with(Mesh mesh, std::size_t at, float value) {
  mesh.points[at] = value;
  return mesh;
}

// Appends a triangle 0, 1, index. A sheet of 30 has points 0 to 899, so 900 is the first index out
// of range, and -2 is negative without being the mark that ends a face.
Mesh indexed(Mesh mesh, std::int32_t index) {
  mesh.coordIndex.insert(mesh.coordIndex.end(), {0, 1, index, -1});
  return mesh;
}

class CoarseMeshRefusedTest : public testing::TestWithParam<Refused> {};

TEST_P(CoarseMeshRefusedTest, NothingIsMade) {
  EXPECT_FALSE(coarsenMesh(GetParam().mesh.points, GetParam().mesh.coordIndex, GetParam().target));
}

// AllPointsOne has ten points in one place, so its bounds have no extent. NoFaces has end marks
// but no corners. The last row's target equals the 30 x 30 points of its sheet.
INSTANTIATE_TEST_SUITE_P(
    Meshes, CoarseMeshRefusedTest,
    testing::Values(
        Refused{"IndexPastThePoints", indexed(sheet(30), 900), 50},
        Refused{"IndexBelowMinusOne", indexed(sheet(30), -2), 50},
        Refused{"PointNotANumber", with(sheet(30), 7, std::numeric_limits<float>::quiet_NaN()), 50},
        Refused{"PointAtInfinity", with(sheet(30), 7, std::numeric_limits<float>::infinity()), 50},
        Refused{"AllPointsOne", Mesh{std::vector<float>(30, 1.0F), {0, 1, 2, -1, 3, 4, 5, -1}}, 2},
        Refused{"NoFaces", Mesh{sheet(30).points, {-1, -1}}, 50},
        // A copy of as many points as the set is no copy.
        Refused{"NotWorthIt", sheet(30), 900}),
    [](const testing::TestParamInfo<Refused>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pelorane::coin
