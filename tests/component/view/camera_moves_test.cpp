// The camera's moves: turning, looking up, turning the world around a point, levelling, and the
// glide to a Viewpoint.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "view/camera_moves.h"
#include "view/viewpoint_glide.h"

namespace pelorane::coin {
namespace {

const SbVec3f kUp(0, 1, 0);
constexpr float kQuarter = std::numbers::pi_v<float> / 2;

void expectNear(const SbVec3f& actual, const SbVec3f& expected) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << "component " << i;
}

TEST(CameraMovesTest, TurningLeftLooksLeft) {
  const Pose pose = turned({{1, 2, 3}, SbRotation::identity()}, kUp, kQuarter);
  expectNear(pose.direction(), {-1, 0, 0});
  expectNear(pose.position, {1, 2, 3});
}

TEST(CameraMovesTest, LookingUpStopsShortOfTheVertical) {
  Pose pose{{0, 0, 0}, SbRotation::identity()};
  for (int i = 0; i < 40; ++i) pose = pitched(pose, kUp, 0.1f);
  EXPECT_GT(pose.direction()[1], 0.9f);
  EXPECT_LT(pose.direction()[1], 1.0f);
  EXPECT_LT(pose.direction()[2], 0.0f);  // still looking ahead, not turned over
}

TEST(CameraMovesTest, TurningTheWorldKeepsItsCentreInView) {
  const Pose start{{0, 0, 10}, SbRotation::identity()};
  const Pose pose = orbited(start, kUp, 10, kQuarter, 0);
  // Turned a quarter to the left around the origin: now at its right, looking at it.
  expectNear(pose.position, {10, 0, 0});
  expectNear(pose.direction(), {-1, 0, 0});
  const Pose up = orbited(start, kUp, 10, 0, 0.5f);
  expectNear(up.position + up.direction() * 10, {0, 0, 0});
  EXPECT_LT(up.position[1], 0.0f);  // the world turned up: seen from below
}

TEST(CameraMovesTest, LevellingKeepsTheHeadingAndStandsUpright) {
  // Looking down and ahead to the left, rolled over on one side.
  const SbRotation tilted = SbRotation(SbVec3f(0, 0, 1), 0.8f) *
                            SbRotation(SbVec3f(1, 0, 0), -0.5f) * SbRotation(kUp, 0.6f);
  const Pose start{{1, 2, 3}, tilted};
  const Pose level = levelled(start, kUp);
  expectNear(level.cameraUp(), kUp);
  expectNear(level.direction(), heading(start, kUp));
  EXPECT_NEAR(level.direction()[1], 0, 1e-4);
  expectNear(level.position, start.position);
}

TEST(CameraMovesTest, LevellingUpsideDownTurnsTheViewOver) {
  const Pose start{{0, 0, 0}, SbRotation(SbVec3f(0, 0, 1), std::numbers::pi_v<float>)};
  expectNear(levelled(start, kUp).cameraUp(), kUp);
  expectNear(levelled(start, kUp).direction(), {0, 0, -1});
}

TEST(ViewpointGlideTest, GoesFromTheViewToTheViewpointThroughTheWayBetween) {
  const Pose from{{0, 0, 10}, SbRotation::identity()};
  const Pose to{{10, 0, 0}, SbRotation(kUp, kQuarter)};
  const ViewpointGlide glide(from, to, 0.8f, 0.4f);
  expectNear(glide.poseAt(0).position, from.position);
  EXPECT_FLOAT_EQ(glide.heightAngleAt(0), 0.8f);
  const Pose middle = glide.poseAt(ViewpointGlide::kSeconds / 2);
  expectNear(middle.position, {5, 0, 5});
  expectNear(middle.direction(), SbVec3f(-1, 0, -1) / std::sqrt(2.0f));
  EXPECT_FALSE(glide.over(ViewpointGlide::kSeconds / 2));
  // Slow at the start: a tenth of the time covers less than a tenth of the way.
  EXPECT_LT(glide.poseAt(ViewpointGlide::kSeconds / 10).position[0], 1.0f);
  EXPECT_TRUE(glide.over(ViewpointGlide::kSeconds));
  expectNear(glide.poseAt(ViewpointGlide::kSeconds * 2).position, to.position);
  EXPECT_FLOAT_EQ(glide.heightAngleAt(ViewpointGlide::kSeconds), 0.4f);
}

}  // namespace
}  // namespace pelorane::coin
