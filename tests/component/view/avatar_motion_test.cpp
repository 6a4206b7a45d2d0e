// The avatar walking and flying through small worlds of floors, steps, drops and walls, one
// step of a sixtieth of a second at a time, as the view's ticks move it.
#include <gtest/gtest.h>

#include <Inventor/VRMLnodes/SoVRMLCollision.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/row_name.h"
#include "view/avatar_motion.h"
#include "view/motion_input.h"
#include "world_text.h"

namespace pelorane::coin {
namespace {

using test::WorldText;

// Writes small worlds as VRML text, moves an avatar through them in fixed ticks and compares where
// it ends with positions worked out by hand. The pose each step returns is the start of the next,
// and one AvatarMotion serves a whole way, because what counts as newly met depends on the steps
// before. The table covers walking and flying in a straight line; the tests after it cover
// sliding, contacts with Collision nodes, and the motion that held arrows give. Boxes are given by
// their centre and full sizes.
std::string box(float x, float y, float z, float width, float height, float depth) {
  return "Transform { translation " + std::to_string(x) + " " + std::to_string(y) + " " +
         std::to_string(z) + " children Shape { geometry Box { size " + std::to_string(width) +
         " " + std::to_string(height) + " " + std::to_string(depth) + " } } }\n";
}

// The ground: its top at y = 0.
const std::string kFloor = box(0, -0.5f, 0, 100, 1, 100);
// A wall across the way, its face at z = 0.
const std::string kWall = box(0, 2, -0.5f, 100, 4, 1);
// A step up at z = 0, of 0.3 and of 1 (higher than the avatar's 0.75).
const std::string kStep = box(0, 0.15f, -5, 100, 0.3f, 10);
// Centre 0.5 and height 1 span y from 0 to 1; centre -5 and depth 10 span z from -10 to 0.
const std::string kHighStep = box(0, 0.5f, -5, 100, 1, 10);
// Ground that ends at z = 0, and more 3 below.
const std::string kLedge = box(0, -0.5f, 50, 100, 1, 100) + box(0, -3.5f, 0, 200, 1, 200);

// In seconds; at speed 1 a tick covers about 17 mm.
constexpr double kTick = 1.0 / 60;

// `seconds` of `motion` from `pose`, in ticks.
Pose run(AvatarMotion& avatar, Pose pose, const Motion& motion, double seconds,
         std::vector<SoNode*>* met = nullptr) {
  // Ending half a tick early keeps the number of steps exact although the sum of ticks is rounded:
  // 2 s makes 120 steps, and t near 2 ends the loop whether it lands just under or just over.
  for (double t = 0; t < seconds - kTick / 2; t += kTick) {
    pose = avatar.step(pose, motion, kTick);
    // Read after every step, so that a contact reported by one step is not missed. Nodes are added
    // to the list without clearing it, which lets a caller gather contacts over several runs.
    if (met) met->insert(met->end(), avatar.newlyMet().begin(), avatar.newlyMet().end());
  }
  return pose;
}

// At `position`, looking down -Z, turned by `yaw` to the left.
Pose at(const SbVec3f& position, float yaw = 0) {
  // The yaw is in radians: 0 looks down -Z, and a quarter turn looks down -X.
  return {position, SbRotation(SbVec3f(0, 1, 0), yaw)};
}

struct MotionCase {
  const char* name;
  // The nodes only, as box() writes them; empty for a world with nothing in it.
  std::string world;
  // True walks and comes down to the ground; false flies and keeps its height.
  bool walking;
  // The position is that of the eyes, not of the feet.
  Pose start;
  // Held unchanged for the whole run.
  Motion motion;
  double seconds;
  // Only the position is compared, not where the avatar looks.
  SbVec3f expected;
};

// The speed is in metres a second, and a negative one backs away; the rest of the motion keeps its
// defaults.
Motion forward(float speed) {
  Motion motion;
  motion.forward = speed;
  return motion;
}

class AvatarMotionTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(AvatarMotionTest, EndsWhereTheWorldLetsItGo) {
  const MotionCase& c = GetParam();
  const WorldText world(c.world);
  ASSERT_NE(world.root(), nullptr);
  // The table's numbers rest on these default sizes: a wall stops the avatar 0.25 away, and its
  // eyes are 1.6 above the ground.
  AvatarMotion avatar(world.root(), Avatar{}, c.walking);
  const Pose end = run(avatar, c.start, c.motion, c.seconds);
  // The play of 2 mm is far below the 17 mm of a tick at speed 1, so ending one step off fails.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(end.position[i], c.expected[i], 2e-3) << "coordinate " << i;
}

// Eye height when standing on kFloor, whose top is at 0; a walk that starts here has nothing to
// fall.
constexpr float kEye = 1.6f;

INSTANTIATE_TEST_SUITE_P(
    Worlds, AvatarMotionTest,
    ::testing::Values(
        MotionCase{"WalksOnTheFloor", kFloor, true, at({0, kEye, 5}), forward(1), 2, {0, kEye, 3}},
        // The walk is along the ground even looking down.
        MotionCase{"WalksLookingDown",
                   kFloor,
                   true,
                   {{0, kEye, 5}, SbRotation(SbVec3f(1, 0, 0), -0.6f)},
                   forward(1),
                   2,
                   {0, kEye, 3}},
        MotionCase{"StopsAtTheWall",
                   kFloor + kWall,
                   true,
                   at({0, kEye, 5}),
                   forward(1),
                   10,
                   {0, kEye, 0.25f}},
        MotionCase{"ClimbsAStep",
                   kFloor + kStep,
                   true,
                   at({0, kEye, 5}),
                   forward(1),
                   8,
                   {0, kEye + 0.3f, -3}},
        MotionCase{"StopsAtAHigherStep",
                   kFloor + kHighStep,
                   true,
                   at({0, kEye, 5}),
                   forward(1),
                   8,
                   {0, kEye, 0.25f}},
        MotionCase{"FallsWhereTheGroundDrops",
                   kLedge,
                   true,
                   at({0, kEye, 5}),
                   forward(1),
                   8,
                   {0, kEye - 3, -3}},
        MotionCase{"ComesDownToTheGround", kFloor, true, at({0, 5, 5}), Motion{}, 3, {0, kEye, 5}},
        MotionCase{"StaysAboveNothing", "", true, at({0, 5, 5}), forward(1), 2, {0, 5, 3}},
        MotionCase{"WalksThroughWhatDoesNotCollide",
                   kFloor + "Collision { collide FALSE children " + kWall + " }",
                   true,
                   at({0, kEye, 5}),
                   forward(1),
                   10,
                   {0, kEye, -5}},
        MotionCase{"StopsAtAProxy",
                   kFloor + "Collision { proxy " + box(0, 2, 2.5f, 100, 4, 1) + " children " +
                       kWall + " }",
                   true,
                   at({0, kEye, 5}),
                   forward(1),
                   10,
                   {0, kEye, 3.25f}},
        MotionCase{"BacksAway",
                   kFloor + kWall,
                   true,
                   at({0, kEye, 0.25f}),
                   forward(-1),
                   2,
                   {0, kEye, 2.25f}},
        MotionCase{"FliesWithoutFalling", kFloor, false, at({0, 5, 5}), forward(1), 2, {0, 5, 3}},
        MotionCase{"FliesUpward",
                   kFloor,
                   false,
                   {{0, 5, 5}, SbRotation(SbVec3f(1, 0, 0), 0.5f)},
                   forward(1),
                   1,
                   {0, 5 + std::sin(0.5f), 5 - std::cos(0.5f)}},
        MotionCase{"FlyingStopsAtTheWall",
                   kFloor + kWall,
                   false,
                   at({0, 3, 5}),
                   forward(1),
                   10,
                   {0, 3, 0.25f}},
        MotionCase{"FliesThroughWhatDoesNotCollide",
                   "Collision { collide FALSE children " + kWall + " }",
                   false,
                   at({0, 3, 5}),
                   forward(1),
                   10,
                   {0, 3, -5}}),
    testing_support::RowName());

TEST(AvatarSlideTest, SlidesAlongTheWallAtItsCollisionDistance) {
  const WorldText world(kFloor + kWall);
  AvatarMotion avatar(world.root(), Avatar{}, true);
  // Aslant at 45 degrees to the left: 1.75 m to the wall's distance, then along it.
  const Pose end = run(avatar, at({0, kEye, 2}, 0.7853982f), forward(1), 4);
  EXPECT_NEAR(end.position[2], 0.25f, 2e-3);
  // The wall's distance is reached at x = -1.75, after about 2.5 of the 4 s, so passing -2 takes a
  // slide. The bound leaves open how fast the slide is.
  EXPECT_LT(end.position[0], -2.0f);  // it went on, to the left, after meeting the wall
  EXPECT_NEAR(end.position[1], kEye, 2e-3);
}

TEST(AvatarCollisionTest, ACollisionNodeIsMetOncePerContact) {
  const WorldText world(kFloor + "DEF C Collision { children " + kWall + " }");
  AvatarMotion avatar(world.root(), Avatar{}, true);
  std::vector<SoNode*> met;
  // The wall's distance, 0.25, is reached after 1.75 s; the remaining steps push on without adding
  // to the list.
  Pose pose = run(avatar, at({0, kEye, 2}), forward(1), 4, &met);
  EXPECT_EQ(met, std::vector<SoNode*>{WorldText::named("C")});  // pressed on it for 2 s
  // Backing off for 1 s ends the contact, 1 m further away, and the next run has time to come
  // back. The same avatar must be used throughout, as it remembers the contact.
  pose = run(avatar, pose, forward(-1), 1, &met);
  run(avatar, pose, forward(1), 3, &met);
  // The list still holds the first contact, so a second makes two entries of the same node.
  EXPECT_EQ(met, std::vector<SoNode*>(2, WorldText::named("C")));  // met again
}

TEST(AvatarCollisionTest, GroundUnderfootIsNoCollision) {
  const WorldText world("DEF C Collision { children " + kFloor + " }");
  AvatarMotion avatar(world.root(), Avatar{}, true);
  std::vector<SoNode*> met;
  // Starts 1.4 above standing height, so the floor is met by coming down on it as well as by
  // walking over it.
  run(avatar, at({0, 3, 5}), forward(1), 2, &met);
  EXPECT_TRUE(met.empty());
}

// The arrow held walks the NavigationInfo's speed: the same second goes twice as far at twice
// the speed, whatever the ticks.
struct SpeedCase {
  const char* name;
  float speed;
  double tick;
  // What one second at `speed` covers, whatever `tick` is.
  float distance;
};

class WalkSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(WalkSpeedTest, OneSecondOfTheUpArrowWalksTheSpeed) {
  const SpeedCase& c = GetParam();
  const WorldText world(kFloor);
  Avatar avatar;
  avatar.speed = c.speed;
  AvatarMotion motion(world.root(), avatar, true);
  MotionInput input;
  // Pressed once and never released, so the motion asked for at every tick below is that of a held
  // arrow.
  input.setArrow(Arrow::Up, true);
  Pose pose = at({0, kEye, 5});
  // The half tick matters here: ten ticks of 0.1 add up to slightly less than 1, and a plain t < 1
  // would take an eleventh step.
  for (double t = 0; t < 1 - c.tick / 2; t += c.tick)
    pose = motion.step(pose, input.motion(Way::Walk, avatar, SbVec2s(400, 300)), c.tick);
  // The walk goes down -Z, so the distance is the start's 5 less the end's z.
  EXPECT_NEAR(5 - pose.position[2], c.distance, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Speeds, WalkSpeedTest,
                         ::testing::Values(SpeedCase{"One", 1, 1.0 / 60, 1},
                                           SpeedCase{"Two", 2, 1.0 / 60, 2},
                                           SpeedCase{"TwoInSlowTicks", 2, 0.1, 2},
                                           SpeedCase{"Standing", 0, 1.0 / 60, 0}),
                         testing_support::RowName());

TEST(WalkTurnTest, TheSideArrowsTurnEvenStanding) {
  Avatar avatar;
  avatar.speed = 0;
  MotionInput input;
  input.setArrow(Arrow::Left, true);
  const Motion motion = input.motion(Way::Walk, avatar, SbVec2s(400, 300));
  // Positive is to the left; how fast it turns is left open.
  EXPECT_GT(motion.turn, 0);
  EXPECT_EQ(motion.forward, 0);
}

}  // namespace
}  // namespace pelorane::coin
