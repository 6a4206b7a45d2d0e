// The avatar a NavigationInfo sizes: its values where they make sense, the defaults where they
// are missing or do not, all scaled by the bound Viewpoint's coordinate system.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string>

#include "support/row_name.h"
#include "view/avatar.h"

namespace pelorane::coin {
namespace {

// Reads a NavigationInfo from a line of VRML, has avatarOf size an avatar from it, and compares
// the five values with those expected. Each row gives the node's fields and a scale; the fixture
// holds the world read for as long as the test needs the node. The up direction is tested apart,
// without any node.
struct AvatarCase {
  const char* name;
  // An empty text still makes a node, with every field at its default.
  const char* fields;  // of the NavigationInfo; nullptr: the world has none
  // Multiplies lengths and speed alike: at 0.5, a height of 2 becomes 1 and a speed of 4 becomes
  // 2.
  float scale;
  // In order: collision distance, height, step height, speed, visibility limit.
  Avatar expected;
};

class AvatarTest : public ::testing::TestWithParam<AvatarCase> {
 protected:
  // Coin must be initialized before it reads a world.
  static void SetUpTestSuite() { SoDB::init(); }
  void TearDown() override {
    // Null when the row has no NavigationInfo or its text could not be read.
    if (world_) world_->unref();
  }

  // The node returned belongs to world_ and lasts until TearDown.
  SoNode* navigationInfo(const char* fields) {
    if (!fields) return nullptr;
    const std::string text =
        std::string("#VRML V2.0 utf8\nDEF N NavigationInfo { ") + fields + " }\n";
    SoInput input;
    input.setBuffer(text.data(), text.size());
    world_ = SoDB::readAll(&input);
    EXPECT_NE(world_, nullptr);
    if (!world_) return nullptr;
    // Coin returns the world with no reference counted; this one keeps it alive until TearDown
    // gives it back.
    world_->ref();
    return SoNode::getByName("N");
  }

  SoSeparator* world_ = nullptr;
};

TEST_P(AvatarTest, TakesTheWorldsSizesAndPace) {
  const AvatarCase& c = GetParam();
  const Avatar avatar = avatarOf(navigationInfo(c.fields), c.scale);
  EXPECT_FLOAT_EQ(avatar.collisionDistance, c.expected.collisionDistance);
  EXPECT_FLOAT_EQ(avatar.height, c.expected.height);
  EXPECT_FLOAT_EQ(avatar.stepHeight, c.expected.stepHeight);
  EXPECT_FLOAT_EQ(avatar.speed, c.expected.speed);
  EXPECT_FLOAT_EQ(avatar.visibilityLimit, c.expected.visibilityLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, AvatarTest,
    ::testing::Values(
        AvatarCase{"NoNavigationInfo", nullptr, 1, {0.25f, 1.6f, 0.75f, 1, 0}},
        AvatarCase{"Defaults", "", 1, {0.25f, 1.6f, 0.75f, 1, 0}},
        AvatarCase{"Given",
                   "avatarSize [0.5 2 0.3] speed 4 visibilityLimit 50",
                   1,
                   {0.5f, 2, 0.3f, 4, 50}},
        AvatarCase{"OnlyTheFirstSize", "avatarSize [0.1]", 1, {0.1f, 1.6f, 0.75f, 1, 0}},
        AvatarCase{"NoStepsToClimb", "avatarSize [0.25 1.6 0]", 1, {0.25f, 1.6f, 0, 1, 0}},
        // Sizes that make no sense are the defaults; a speed of 0 only turns.
        AvatarCase{"Nonsense",
                   "avatarSize [-1 0 -2] speed -3 visibilityLimit -5",
                   1,
                   {0.25f, 1.6f, 0.75f, 1, 0}},
        AvatarCase{"Standing", "speed 0", 1, {0.25f, 1.6f, 0.75f, 0, 0}},
        AvatarCase{"Scaled",
                   "avatarSize [0.5 2 0.3] speed 4 visibilityLimit 50",
                   0.5f,
                   {0.25f, 1, 0.15f, 2, 25}}),
    testing_support::RowName());

TEST(AvatarUpTest, FollowsTheViewpointsUpAndStaysUpright) {
  // Only the direction counts: a length of 3 is brought to 1.
  EXPECT_EQ(avatarOf(nullptr, 1, SbVec3f(0, 0, 3)).up, SbVec3f(0, 0, 1));
  // A zero vector has no direction, so up falls back to +Y.
  EXPECT_EQ(avatarOf(nullptr, 1, SbVec3f(0, 0, 0)).up, SbVec3f(0, 1, 0));
}

}  // namespace
}  // namespace pelorane::coin
