// The binding stacks of a shown world: what is bound at the start, and what set_bind events
// from routes and scripts change, with the isBound events the world's routes receive.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string>
#include <utility>
#include <vector>

#include "view/world_bindings.h"

namespace pelorane::coin {
namespace {

// Each test reads a world from text, builds a `WorldBindings` on the nodes `findBindables` finds
// in it, then sends set_bind events or changes fields. The answers are read in three places: the
// node on top of each stack, the isBound of single nodes, and `heard_`, which keeps the owner's
// callbacks in order.
class WorldBindingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SoDB::init(); }

  void TearDown() override {
    // The bindings go first, while the nodes they were built on still exist.
    bindings_.reset();
    if (world_) world_->unref();
  }

  void show(const std::string& text) {
    const std::string whole = "#VRML V2.0 utf8\n" + text;
    SoInput input;
    // SoInput reads the buffer in place without copying it, so `whole` must live until `readAll`
    // is done.
    input.setBuffer(whole.data(), whole.size());
    world_ = SoDB::readAll(&input);
    ASSERT_NE(world_, nullptr);
    // `readAll` returns a root without a reference; this one keeps the world until `TearDown`.
    world_->ref();
    bindings_ = std::make_unique<WorldBindings>(
        findBindables(world_),
        [this](Bindable kind, SoNode* bound) { heard_.emplace_back(kind, bound); });
  }

  // Names are looked up in Coin's global table, not in `world_`. Tests can reuse B1 or V1 because
  // each world is released at the end of its test.
  static SoNode* named(const char* name) { return SoNode::getByName(name); }
  // Setting the field acts as a route or script sending set_bind would, so the stacks react within
  // this call.
  static void setBind(const char* name, bool value) { setBindField(named(name))->setValue(value); }

  SoSeparator* world_ = nullptr;
  std::unique_ptr<WorldBindings> bindings_;
  std::vector<std::pair<Bindable, SoNode*>> heard_;
};

TEST_F(WorldBindingsTest, TheFirstOfEachKindIsBoundAndSaysSo) {
  show(
      "DEF B1 Background {} DEF B2 Background {} DEF F1 Fog {}\n"
      "DEF N1 NavigationInfo {} DEF V1 Viewpoint {} DEF V2 Viewpoint {}\n");
  EXPECT_EQ(bindings_->bound(Bindable::Background), named("B1"));
  EXPECT_EQ(bindings_->bound(Bindable::Fog), named("F1"));
  EXPECT_EQ(bindings_->bound(Bindable::NavigationInfo), named("N1"));
  EXPECT_EQ(bindings_->bound(Bindable::Viewpoint), named("V1"));
  EXPECT_TRUE(isBound(named("B1")));
  EXPECT_FALSE(isBound(named("B2")));
  EXPECT_FALSE(isBound(named("V2")));
  EXPECT_TRUE(heard_.empty());  // the start is not a change
}

// The top goes from B1 to B2, then B3, and back to B2 when B3 is popped. That makes three calls to
// the owner, the last naming the node uncovered, not the one removed.
TEST_F(WorldBindingsTest, SetBindPushesAndPopsAndTellsTheOwner) {
  show("DEF B1 Background {} DEF B2 Background {} DEF B3 Background {}\n");
  setBind("B2", true);
  EXPECT_EQ(bindings_->bound(Bindable::Background), named("B2"));
  EXPECT_FALSE(isBound(named("B1")));
  EXPECT_TRUE(isBound(named("B2")));
  setBind("B3", true);
  setBind("B3", false);
  EXPECT_EQ(bindings_->bound(Bindable::Background), named("B2"));
  EXPECT_TRUE(isBound(named("B2")));
  EXPECT_FALSE(isBound(named("B3")));
  ASSERT_EQ(heard_.size(), 3U);
  EXPECT_EQ(heard_.back(), std::make_pair(Bindable::Background, named("B2")));
}

TEST_F(WorldBindingsTest, IsBoundReachesTheWorldsRoutes) {
  // Each Background's isBound drives a NavigationInfo's headlight, so what the routes carry can
  // be read back.
  show(
      "DEF B1 Background {} DEF B2 Background {}\n"
      "DEF H1 NavigationInfo { headlight FALSE } DEF H2 NavigationInfo { headlight FALSE }\n"
      "ROUTE B1.isBound TO H1.set_headlight\nROUTE B2.isBound TO H2.set_headlight\n");
  // The name is not checked for its type: it must be that of a NavigationInfo.
  auto headlight = [](const char* name) {
    return static_cast<SoVRMLNavigationInfo*>(named(name))->headlight.getValue() != FALSE;
  };
  // H1 was written with its headlight off, so TRUE can only have come along the route. The binding
  // made at the start is thus sent to the world, though the owner is not told of it.
  EXPECT_TRUE(headlight("H1"));
  EXPECT_FALSE(headlight("H2"));
  setBind("B2", true);
  EXPECT_FALSE(headlight("H1"));
  EXPECT_TRUE(headlight("H2"));
}

TEST_F(WorldBindingsTest, AChangeOfTheBoundNodeIsHeardAndOfAnotherNot) {
  show("DEF N1 NavigationInfo {} DEF N2 NavigationInfo {}\n");
  // N1 came first and is bound, so a change in N2 alters nothing shown.
  static_cast<SoVRMLNavigationInfo*>(named("N2"))->headlight = FALSE;
  EXPECT_TRUE(heard_.empty());
  static_cast<SoVRMLNavigationInfo*>(named("N1"))->headlight = FALSE;
  ASSERT_EQ(heard_.size(), 1U);
  EXPECT_EQ(heard_.front(), std::make_pair(Bindable::NavigationInfo, named("N1")));
}

TEST_F(WorldBindingsTest, AWorldShownAgainStartsFromItsFirstNodes) {
  show("DEF V1 Viewpoint {} DEF V2 Viewpoint {}\n");
  setBind("V2", true);
  // The new bindings are built before the old ones are destroyed. V1 must be bound again although
  // V2 was on top, and the end of the old object must not undo that.
  bindings_ = std::make_unique<WorldBindings>(findBindables(world_), [](Bindable, SoNode*) {});
  EXPECT_TRUE(isBound(named("V1")));
  EXPECT_FALSE(isBound(named("V2")));
}

}  // namespace
}  // namespace pelorane::coin
