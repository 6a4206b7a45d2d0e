// Which bindable nodes a world holds, in the order of its files, and which one of each kind is
// in force at the start.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string>
#include <vector>

#include "drawing/bindables.h"

namespace pelorane::coin {
namespace {

// Parses short VRML texts with Coin and checks which bindable nodes findBindables lists and which
// of them bindFirst puts in force. The fixture's read takes a reference on each root and keeps it
// in read_, and TearDown gives those references back, so a test may stop at a failed ASSERT
// without losing a world. Tests find nodes again by their DEF names, and fill an Inline by parsing
// its contents as a second world and hanging that in. The binding tests rely on an order:
// findBindables first, bindFirst on its result, then the questions about what is bound.
class BindablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SoDB::init(); }

  void TearDown() override {
    for (SoSeparator* root : read_) root->unref();
  }

  SoSeparator* read(const std::string& text) {
    // The header goes in front here because Coin picks its VRML97 reader by it; the tests give
    // only the nodes.
    const std::string whole = "#VRML V2.0 utf8\n" + text;
    SoInput input;
    input.setBuffer(whole.data(), whole.size());
    SoSeparator* root = SoDB::readAll(&input);
    if (root) {
      // readAll hands back a root nobody holds yet, so it is referenced before anything else can
      // take and drop it.
      root->ref();
      read_.push_back(root);
    }
    return root;
  }

  // Node name and origin become one string, such as "V0 (inline)", so a single comparison of
  // vectors checks identity, order and inInline together.
  static std::vector<std::string> names(const std::vector<BindableNode>& found) {
    std::vector<std::string> result;
    for (const BindableNode& bindable : found)
      result.push_back(std::string(bindable.node->getName().getString()) +
                       (bindable.inInline ? " (inline)" : ""));
    return result;
  }

  std::vector<SoSeparator*> read_;
};

TEST_F(BindablesTest, FoundInTheOrderOfTheFileThoseOfInlinesLast) {
  SoSeparator* world = read(
      "DEF B1 Background {}\n"
      "DEF I Inline {}\n"
      "Transform { children [ DEF V1 Viewpoint {} DEF F1 Fog {} ] }\n"
      "Switch { choice [ DEF N1 NavigationInfo {} DEF B2 Background {} ] }\n");
  ASSERT_NE(world, nullptr);
  SoSeparator* part = read("DEF V0 Viewpoint {} DEF B0 Background {}\n");
  ASSERT_NE(part, nullptr);
  // The Inline has no url, so its contents are set by hand. It stands second in the file, yet V0
  // and B0 must come after B2, the last node outside it.
  static_cast<SoVRMLInline*>(SoNode::getByName("I"))->setChildData(part);
  EXPECT_EQ(names(findBindables(world)),
            (std::vector<std::string>{"B1", "V1", "F1", "N1", "B2", "V0 (inline)", "B0 (inline)"}));
}

TEST_F(BindablesTest, TheFirstOfEachKindOutsideInlinesIsBound) {
  SoSeparator* world = read(
      "DEF I Inline {}\n"
      "DEF B1 Background {} DEF B2 Background {}\n"
      "DEF N1 NavigationInfo { headlight FALSE } DEF N2 NavigationInfo {}\n");
  ASSERT_NE(world, nullptr);
  SoSeparator* part = read("DEF V0 Viewpoint {}\n");
  ASSERT_NE(part, nullptr);
  static_cast<SoVRMLInline*>(SoNode::getByName("I"))->setChildData(part);
  const std::vector<BindableNode> found = findBindables(world);
  bindFirst(found);
  EXPECT_TRUE(isBound(SoNode::getByName("B1")));
  EXPECT_FALSE(isBound(SoNode::getByName("B2")));
  EXPECT_EQ(boundOf(found, Bindable::Background), SoNode::getByName("B1"));
  EXPECT_EQ(boundOf(found, Bindable::NavigationInfo), SoNode::getByName("N1"));
  // An Inline's Viewpoint is never bound at the start, even when it is the only one.
  EXPECT_EQ(boundOf(found, Bindable::Viewpoint), nullptr);
  // N1 turns the headlight off while N2 leaves it at its default of TRUE, so FALSE here shows that
  // the bound node decides.
  EXPECT_FALSE(headlightWanted(found));
}

TEST_F(BindablesTest, TheHeadlightIsOnWithoutANavigationInfo) {
  SoSeparator* world = read("Background {}\n");
  ASSERT_NE(world, nullptr);
  const std::vector<BindableNode> found = findBindables(world);
  bindFirst(found);
  EXPECT_TRUE(headlightWanted(found));
}

TEST_F(BindablesTest, EveryKindHasItsEvents) {
  SoSeparator* world =
      read("DEF B Background {} DEF F Fog {} DEF N NavigationInfo {} DEF V Viewpoint {}\n");
  ASSERT_NE(world, nullptr);
  // The names match the four DEFs above; each node must offer both an isBound and a set_bind
  // field.
  for (const char* name : {"B", "F", "N", "V"}) {
    SoNode* node = SoNode::getByName(name);
    EXPECT_NE(isBoundField(node), nullptr) << name;
    EXPECT_NE(setBindField(node), nullptr) << name;
  }
}

}  // namespace
}  // namespace pelorane::coin
