// The binding stack of one kind of node, event by event, as VRML97 orders it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/row_name.h"
#include "view/bind_stack.h"

namespace pelorane::coin {
namespace {

// Nodes are only compared, never used: four distinct addresses stand for them.
std::array<char, 4> storage;
SoNode* node(char name) { return reinterpret_cast<SoNode*>(&storage[name - 'A']); }

struct Event {
  char node;
  bool value;  // set_bind
};

struct Case {
  const char* name;
  std::vector<Event> events;
  // The isBound events of the last set_bind, as "A+" (TRUE) and "B-" (FALSE), in order.
  std::string lastChanges;
  char top;  // '-' for none
};

std::string written(const std::vector<BindStack::Change>& changes) {
  std::string text;
  for (const BindStack::Change& change : changes) {
    for (char name = 'A'; name <= 'D'; ++name) {
      if (node(name) == change.node) text += name;
    }
    text += change.bound ? '+' : '-';
  }
  return text;
}

class BindStackTest : public ::testing::TestWithParam<Case> {};

TEST_P(BindStackTest, SendsTheStandardsEvents) {
  BindStack stack;
  EXPECT_EQ(written(stack.start(node('A'))), "A+");
  std::vector<BindStack::Change> last;
  for (const Event& event : GetParam().events) last = stack.bind(node(event.node), event.value);
  EXPECT_EQ(written(last), GetParam().lastChanges);
  EXPECT_EQ(stack.top(), GetParam().top == '-' ? nullptr : node(GetParam().top));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BindStackTest,
    ::testing::Values(
        Case{"ANewNodeCoversTheBoundOne", {{'B', true}}, "A-B+", 'B'},
        Case{"BindingTheTopAgainChangesNothing", {{'A', true}}, "", 'A'},
        Case{"UnbindingTheTopBindsTheOneBelow", {{'B', true}, {'B', false}}, "B-A+", 'A'},
        Case{"UnbindingOneBelowTheTopSendsNothing", {{'B', true}, {'A', false}}, "", 'B'},
        Case{"ThenPoppingTheTopLeavesNone", {{'B', true}, {'A', false}, {'B', false}}, "B-", '-'},
        Case{"UnbindingANodeOffTheStackIsIgnored", {{'C', false}}, "", 'A'},
        Case{"ANodeBelowMovesBackToTheTop", {{'B', true}, {'C', true}, {'A', true}}, "C-A+", 'A'},
        Case{"AMovedNodeLeavesItsOldPlace", {{'B', true}, {'A', true}, {'A', false}}, "A-B+", 'B'},
        Case{"TheLastNodePoppedLeavesNoneBound", {{'A', false}}, "A-", '-'},
        Case{"ANodeBoundOnAnEmptyStackIsAlone", {{'A', false}, {'C', true}}, "C+", 'C'}),
    testing_support::RowName());

}  // namespace
}  // namespace pelorane::coin
