// The way a world's NavigationInfo starts with and the ways it offers, for each client.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "support/row_name.h"
#include "view/way_of_moving.h"

namespace pelorane::coin {
namespace {

// One row: the NavigationInfo's types and the client's own navigation go in, and the last three
// fields are what `waysOf` must answer. `clientsOwn` is true where no known type names a way, so
// that the start comes from the client.
struct WaysCase {
  const char* name;
  QStringList types;
  Navigation client;
  Way start;
  std::vector<Way> offered;
  bool clientsOwn;
};

// This is an initializer list, which converts to the vector in `offered`. At namespace scope its
// elements live as long as the program, so the rows can use it freely.
constexpr auto kAll = {Way::Examine, Way::Walk, Way::Fly, Way::Plane};

class WaysOfTest : public ::testing::TestWithParam<WaysCase> {};

TEST_P(WaysOfTest, StartsWithTheFirstKnownTypeAndOffersWhatItAllows) {
  const WaysCase& c = GetParam();
  // For {"NONE", "ANY"} with an Examiner client, the first type gives the start, None, and ANY
  // adds the four ways of `kAll` in front of it, so five are offered.
  const Ways ways = waysOf(c.types, c.client);
  EXPECT_EQ(ways.start, c.start);
  // Vectors compare in order: {"FLY", "WALK"} must give Walk before Fly, the fixed order of the
  // ways and not the world's.
  EXPECT_EQ(ways.offered, c.offered);
  EXPECT_EQ(ways.clientsOwn, c.clientsOwn);
}

INSTANTIATE_TEST_SUITE_P(
    Types, WaysOfTest,
    ::testing::Values(
        // A world that says nothing keeps each client's own way, and lets the user choose.
        WaysCase{"NoneSaidCosmo", {}, Navigation::Examiner, Way::Examine, kAll, true},
        WaysCase{"NoneSaidCortona", {}, Navigation::Fly, Way::Fly, kAll, true},
        WaysCase{"NoneSaidBlaxxun", {}, Navigation::Plane, Way::Plane, kAll, true},
        WaysCase{"NoneSaidPivoron", {}, Navigation::Bare, Way::Examine, kAll, true},
        WaysCase{"OnlyAny", {"ANY"}, Navigation::Plane, Way::Plane, kAll, true},
        WaysCase{"WalkFirst", {"WALK", "ANY"}, Navigation::Examiner, Way::Walk, kAll, false},
        WaysCase{"WalkOnly", {"WALK"}, Navigation::Examiner, Way::Walk, {Way::Walk}, false},
        WaysCase{"ExamineOnly", {"EXAMINE"}, Navigation::Fly, Way::Examine, {Way::Examine}, false},
        WaysCase{"FlyThenWalk",
                 {"FLY", "WALK"},
                 Navigation::Plane,
                 Way::Fly,
                 {Way::Walk, Way::Fly},
                 false},
        WaysCase{"NoMoving", {"NONE"}, Navigation::Examiner, Way::None, {Way::None}, false},
        WaysCase{"NoMovingOrAny",
                 {"NONE", "ANY"},
                 Navigation::Examiner,
                 Way::None,
                 {Way::Examine, Way::Walk, Way::Fly, Way::Plane, Way::None},
                 false},
        // Unknown types are passed over: the first known one wins.
        WaysCase{
            "UnknownFirst", {"LOOKAT", "FLY"}, Navigation::Examiner, Way::Fly, {Way::Fly}, false},
        WaysCase{"OnlyUnknown", {"LOOKAT"}, Navigation::Fly, Way::Fly, {Way::Fly}, true},
        WaysCase{"LowerCase", {" walk "}, Navigation::Examiner, Way::Walk, {Way::Walk}, false}),
    testing_support::RowName());

// These are the bare words. The check mark and the state shown in a menu are no part of the label,
// and None has a word of its own because a world can ask for it.
TEST(WayLabelTest, TheMenuSaysEachWayInFrench) {
  const std::vector<std::pair<Way, const char*>> labels{{Way::Examine, "Examiner"},
                                                        {Way::Walk, "Marcher"},
                                                        {Way::Fly, "Voler"},
                                                        {Way::Plane, "Plan"},
                                                        {Way::None, "Aucune"}};
  for (const auto& [way, label] : labels) EXPECT_EQ(wayLabel(way), QString::fromUtf8(label));
}

}  // namespace
}  // namespace pelorane::coin
