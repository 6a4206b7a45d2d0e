// Rays cast against a world as the avatar meets it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/row_name.h"
#include "view/collision_pick.h"
#include "world_text.h"

namespace pelorane::coin {
namespace {

using test::WorldText;

// A wall whose near face stands at z = -2.
const std::string kWall =
    "Transform { translation 0 0 -2.5 children Shape { geometry Box { size 10 10 1 } } }";

struct RayCase {
  const char* name;
  std::string world;
  std::optional<float> distance;  // from (0 0 0) looking down -Z; nothing: no hit
  const char* collision;          // the DEF name of the Collision node reported, or ""
};

class CastRayTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(CastRayTest, MeetsWhatTheAvatarMeets) {
  const RayCase& c = GetParam();
  const WorldText world(c.world);
  ASSERT_NE(world.root(), nullptr);
  const auto hit = castRay(world.root(), SbVec3f(0, 0, 0), SbVec3f(0, 0, -1), 10);
  ASSERT_EQ(hit.has_value(), c.distance.has_value());
  if (!hit) return;
  EXPECT_NEAR(hit->distance, *c.distance, 1e-4);
  EXPECT_NEAR(hit->normal[2], 1, 1e-4);  // the face turned to the ray
  EXPECT_EQ(hit->collision, *c.collision ? WorldText::named(c.collision) : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, CastRayTest,
    ::testing::Values(
        RayCase{"PlainWall", kWall, 2, ""},
        RayCase{"BeyondReach",
                "Transform { translation 0 0 -20 children Shape { geometry Box {} } }",
                std::nullopt, ""},
        RayCase{"Behind", "Transform { translation 0 0 5 children Shape { geometry Box {} } }",
                std::nullopt, ""},
        RayCase{"InACollisionNode", "DEF C Collision { children " + kWall + " }", 2, "C"},
        RayCase{"NotCollided", "Collision { collide FALSE children " + kWall + " }", std::nullopt,
                ""},
        RayCase{"NotCollidedDeepDown",
                "Collision { collide FALSE children Group { children DEF Inner Collision { "
                "children " +
                    kWall + " } } }",
                std::nullopt, ""},
        // The proxy stands for the children: its box is met, the wall it replaces is not.
        RayCase{"Proxy",
                "DEF C Collision { proxy Transform { translation 0 0 -1 children Shape { "
                "geometry Box { size 1 1 1 } } } children " +
                    kWall + " }",
                0.5f, "C"},
        RayCase{"ProxyElsewhere",
                "DEF C Collision { proxy Transform { translation 0 50 0 children Shape { "
                "geometry Box {} } } children " +
                    kWall + " }",
                std::nullopt, ""},
        RayCase{"ProxyInAMovedGroup",
                "Transform { translation 0 0 -3 children DEF C Collision { proxy Shape { "
                "geometry Box { size 1 1 1 } } } }",
                2.5f, "C"},
        // Lines and points have no body.
        RayCase{"Lines",
                "Shape { geometry IndexedLineSet { coord Coordinate { point [ -1 0 -2, 1 0 -2, "
                "0 -1 -2, 0 1 -2 ] } coordIndex [ 0 1 -1 2 3 ] } }",
                std::nullopt, ""},
        RayCase{"Points", "Shape { geometry PointSet { coord Coordinate { point [ 0 0 -2 ] } } }",
                std::nullopt, ""}),
    testing_support::RowName());

TEST(CastRayProxyTest, AProxyHoldingItsOwnCollisionNodeEnds) {
  // Named before its body is read, the node can hold itself through its proxy.
  const WorldText world("DEF C Collision { proxy Group { children USE C } }\n");
  ASSERT_NE(world.root(), nullptr);
  EXPECT_FALSE(castRay(world.root(), SbVec3f(0, 0, 0), SbVec3f(0, 0, -1), 10).has_value());
}

}  // namespace
}  // namespace pelorane::coin
