// The rules an index field must follow for Coin to read only inside its arrays, each on the
// fields that just keep it and the fields that just break it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reading/index_rules.h"
#include "support/row_name.h"

namespace pelorane::coin {
namespace {

using Kind = IndexFault::Kind;
using Indices = std::vector<std::int32_t>;

// Expected and found faults are compared as text, so a mismatch reads like "short run at 4: 2 /
// 3". An empty fault has a word of its own, which lets a sound row go through the same comparison.
std::string shown(const std::optional<IndexFault>& fault) {
  if (!fault) return "sound";
  // Looked up by the enumerator's number, so the words must keep the order of IndexFault::Kind; a
  // kind added there without a word here would read past the array.
  const char* kinds[] = {"out of range", "short run", "too few"};
  return std::string(kinds[static_cast<int>(fault->kind)]) + " at " +
         std::to_string(fault->position) + ": " + std::to_string(fault->value) + " / " +
         std::to_string(fault->count);
}

// An empty fault marks a row that must be sound, and runs is compared only for such a row.
struct RunsCase {
  const char* name;
  Indices coordIndex;
  std::int64_t points;
  int minRun;
  std::optional<IndexFault> fault;
  IndexRuns runs{};  // when sound
};

void PrintTo(const RunsCase& c, std::ostream* out) { *out << c.name; }

class RunsTest : public testing::TestWithParam<RunsCase> {};

TEST_P(RunsTest, FindsTheFirstFaultOrCountsTheRuns) {
  const RunsCase& c = GetParam();
  // No real count is negative, so a field left unset by checkRuns fails even where 0 is expected,
  // as in the Empty row.
  IndexRuns runs{-1, -1, -1, -1};
  const std::optional<IndexFault> fault = checkRuns(c.coordIndex, c.points, c.minRun, &runs);
  EXPECT_EQ(shown(fault), shown(c.fault));
  if (!c.fault) {
    EXPECT_EQ(runs.vertices, c.runs.vertices);
    EXPECT_EQ(runs.runs, c.runs.runs);
    EXPECT_EQ(runs.segments, c.runs.segments);
    EXPECT_EQ(runs.triangles, c.runs.triangles);
  }
}

// A run of n vertices adds n - 1 segments and n - 2 triangles, so TwoFacesEnded, with runs of 3
// and 4, gives 2 + 3 = 5 and 1 + 2 = 3. A ShortRun fault carries the position where the run
// starts, its length and the minimum: in FaceOfTwo the second run starts at 4 and has 2 of 3. The
// last run needs no -1 but is held to the same minimum. With a minimum of 1 each index is a run by
// itself, and -1 is then out of range.
INSTANTIATE_TEST_SUITE_P(
    CoordIndex, RunsTest,
    testing::Values(
        RunsCase{"TwoFacesEnded", {0, 1, 2, -1, 2, 3, 0, 1, -1}, 4, 3, {}, {7, 2, 5, 3}},
        RunsCase{"LastFaceUnended", {0, 1, 2, -1, 1, 2, 3}, 4, 3, {}, {6, 2, 4, 2}},
        RunsCase{"Empty", {}, 0, 3, {}, {0, 0, 0, 0}},
        RunsCase{
            "IndexOnePastThePoints", {0, 1, 4, -1}, 4, 3, IndexFault{Kind::OutOfRange, 2, 4, 4}},
        RunsCase{
            "HugeIndex", {0, 1, 900000000}, 3, 3, IndexFault{Kind::OutOfRange, 2, 900000000, 3}},
        RunsCase{
            "NegativeBelowTheEnd", {0, -2, 1, -1}, 3, 3, IndexFault{Kind::OutOfRange, 1, -2, 3}},
        RunsCase{"NoPointsAtAll", {0, 0, 0, -1}, 0, 3, IndexFault{Kind::OutOfRange, 0, 0, 0}},
        RunsCase{"FaceOfTwo", {0, 1, 2, -1, 0, 1, -1}, 3, 3, IndexFault{Kind::ShortRun, 4, 2, 3}},
        RunsCase{
            "LastFaceOfTwoUnended", {0, 1, 2, -1, 0, 1}, 3, 3, IndexFault{Kind::ShortRun, 4, 2, 3}},
        RunsCase{"EndedTwice", {0, 1, 2, -1, -1}, 3, 3, IndexFault{Kind::ShortRun, 4, 0, 3}},
        RunsCase{"StartsWithTheEnd", {-1, 0, 1, 2}, 3, 3, IndexFault{Kind::ShortRun, 0, 0, 3}},
        RunsCase{"LineOfTwo", {0, 1, -1, 1, 2, 0}, 3, 2, {}, {5, 2, 3, 1}},
        RunsCase{"LineOfOne", {0, 1, -1, 2, -1}, 3, 2, IndexFault{Kind::ShortRun, 3, 1, 2}},
        RunsCase{"Points", {2, 0, 1}, 3, 1, {}, {3, 3, 0, 0}},
        RunsCase{"PointsHaveNoEnd", {2, -1, 1}, 3, 1, IndexFault{Kind::OutOfRange, 1, -1, 3}}),
    testing_support::RowName());

// The rows call the checks themselves, so fault is already computed when the test body runs and
// the body only compares.
struct UseCase {
  const char* name;
  std::optional<IndexFault> fault;
  std::optional<IndexFault> expected;
};

void PrintTo(const UseCase& c, std::ostream* out) { *out << c.name; }

class UseTest : public testing::TestWithParam<UseCase> {};

TEST_P(UseTest, FindsTheFirstFault) {
  EXPECT_EQ(shown(GetParam().fault), shown(GetParam().expected));
}

// Two triangles with their ends at positions 3 and 7. The largest index, 3, stands at position 6,
// so four values are enough and three fail there.
const Indices kFaces{0, 1, 2, -1, 2, 1, 3, -1};

// A TooFew fault has position 0, then the number given and the number needed: InStepShorter has 7
// entries for the 8 of kFaces, although the missing one would only stand beside an end.
// PerPartSound passes with 99 in third place because only the first two entries belong to parts.
// In a per-part list -1 ends nothing and is out of range.
INSTANTIATE_TEST_SUITE_P(
    Arrays, UseTest,
    testing::Values(
        UseCase{"InStepSound", checkInStep(kFaces, Indices{0, 0, 1, -1, 1, 1, 0, -1}, 2), {}},
        // What stands beside a -1 of coordIndex is never read as an index.
        UseCase{"InStepAnythingAtTheEnds",
                checkInStep(kFaces, Indices{0, 0, 1, 99, 1, 1, 0, -7}, 2),
                {}},
        UseCase{"InStepPastTheValues", checkInStep(kFaces, Indices{0, 0, 1, -1, 1, 2, 0, -1}, 2),
                IndexFault{Kind::OutOfRange, 5, 2, 2}},
        UseCase{"InStepNegative", checkInStep(kFaces, Indices{0, -1, 1, -1, 1, 1, 0, -1}, 2),
                IndexFault{Kind::OutOfRange, 1, -1, 2}},
        UseCase{"InStepShorter", checkInStep(kFaces, Indices{0, 0, 1, -1, 1, 1, 0}, 2),
                IndexFault{Kind::TooFew, 0, 7, 8}},
        UseCase{"ThroughCoordIndexSound", checkThroughCoordIndex(kFaces, 4), {}},
        UseCase{"ThroughCoordIndexShort", checkThroughCoordIndex(kFaces, 3),
                IndexFault{Kind::OutOfRange, 6, 3, 3}},
        UseCase{"PerPartSound", checkPerPart(Indices{1, 0, 99}, 2, 2), {}},
        UseCase{"PerPartFewerThanParts", checkPerPart(Indices{1}, 2, 2),
                IndexFault{Kind::TooFew, 0, 1, 2}},
        UseCase{"PerPartPastTheValues", checkPerPart(Indices{1, 2}, 2, 2),
                IndexFault{Kind::OutOfRange, 1, 2, 2}},
        UseCase{"PerPartNegative", checkPerPart(Indices{-1, 0}, 2, 2),
                IndexFault{Kind::OutOfRange, 0, -1, 2}},
        UseCase{"CountEnough", checkCount(5, 5), {}},
        UseCase{"CountShort", checkCount(6, 5), IndexFault{Kind::TooFew, 0, 5, 6}}),
    testing_support::RowName());

// Only the start decides: a -1 after the first index still leaves the field given. checkRuns calls
// the same leading -1 a short run, so the two functions answer differently for it.
TEST(IndexGivenTest, AnIndexStartingWithTheEndIsNone) {
  EXPECT_FALSE(indexGiven(Indices{}));
  EXPECT_FALSE(indexGiven(Indices{-1, 0, 1}));
  EXPECT_TRUE(indexGiven(Indices{0, -1}));
}

}  // namespace
}  // namespace pelorane::coin
