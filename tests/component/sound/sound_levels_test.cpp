// Where a Sound is heard and how loud, and when its AudioClip plays.
#include "sound/sound_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "support/row_name.h"

namespace pelorane::coin {
namespace {

// Checks the gain a listener gets from a sound's shape, and a clip's phase at a given moment. A
// table row holds the inputs and the expected answer, and one parameterised test body runs each
// table, so a new case is a new row. Times are plain numbers passed in, so no test waits.
struct GainCase {
  const char* name;
  SoundShape shape;
  SbVec3f listener;
  float gain;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row prints its name instead of
// the struct's raw bytes.
void PrintTo(const GainCase& c, std::ostream* out) { *out << c.name; }

class EllipsoidGainTest : public testing::TestWithParam<GainCase> {};

TEST_P(EllipsoidGainTest, FollowsTheTwoEllipsoids) {
  EXPECT_NEAR(ellipsoidGain(GetParam().shape, GetParam().listener), GetParam().gain, 1e-4);
}

// Ahead 1 to 11, behind 1 to 3, along +x, from (1, 0, 0).
const SoundShape kAlongX{{1, 0, 0}, {2, 0, 0}, 1, 1, 11, 3};
// Equal reaches ahead and behind make both ellipsoids spheres, so the direction must not matter.
const SoundShape kRound{{0, 0, 0}, {0, 0, 1}, 2, 2, 4, 4};

INSTANTIATE_TEST_SUITE_P(
    Places, EllipsoidGainTest,
    testing::Values(
        GainCase{"AtTheLocation", kAlongX, {1, 0, 0}, 1},
        GainCase{"WithinTheInnerEllipsoid", kAlongX, {1.5F, 0.5F, 0}, 1},
        GainCase{"HalfwayAheadIsMinusTenDecibels", kAlongX, {7, 0, 0}, std::pow(10.0F, -0.5F)},
        GainCase{"OnTheOuterEllipsoidAheadIsMinusTwentyDecibels", kAlongX, {11.999F, 0, 0}, 0.1F},
        GainCase{"BeyondItAheadIsSilent", kAlongX, {12.5F, 0, 0}, 0},
        GainCase{"BehindTheOuterEllipsoidIsNearer", kAlongX, {-2.5F, 0, 0}, 0},
        GainCase{"HalfwayBehind", kAlongX, {-1, 0, 0}, std::pow(10.0F, -0.5F)},
        // Across the axis at the focus the outer ellipsoid reaches 2*11*3/14.
        GainCase{"AcrossTheAxis", kAlongX, {1, 0, 33.0F / 7 - 0.001F}, 0.1F},
        GainCase{"ARoundSoundTurnsNothing", kRound, {0, 3, 0}, std::pow(10.0F, -0.5F)},
        GainCase{"NoDirectionIsTakenAsAlongZ",
                 SoundShape{{0, 0, 0}, {0, 0, 0}, 2, 2, 4, 4},
                 {3, 0, 0},
                 std::pow(10.0F, -0.5F)},
        GainCase{"NoInnerEllipsoid",
                 SoundShape{{0, 0, 0}, {0, 0, 1}, 0, 0, 4, 4},
                 {0, 0, 2},
                 std::pow(10.0F, -0.5F)}),
    testing_support::RowName());

struct PhaseCase {
  const char* name;
  double now;
  double start;
  double stop;
  bool loop;
  double pitch;
  ClipPhase phase;  // of a clip of 2 s
};

void PrintTo(const PhaseCase& c, std::ostream* out) { *out << c.name; }

class ClipPhaseTest : public testing::TestWithParam<PhaseCase> {};

TEST_P(ClipPhaseTest, PlaysWhenATimeDependentNodeIsActive) {
  const PhaseCase& c = GetParam();
  const ClipPhase phase = clipPhase(c.now, c.start, c.stop, c.loop, 2, c.pitch);
  EXPECT_EQ(phase.active, c.phase.active);
  if (c.phase.active) {
    EXPECT_NEAR(phase.offset, c.phase.offset, 1e-9);
  }
}

// Offsets are in seconds of the clip: 0.75 s at pitch 2 gives 1.5, and 5.5 s looping over 2 s also
// leaves 1.5. The clip is already inactive at the very instant of its stop or end.
INSTANTIATE_TEST_SUITE_P(
    Times, ClipPhaseTest,
    testing::Values(PhaseCase{"BeforeItsStart", 9, 10, 0, true, 1, {false, 0}},
                    PhaseCase{"FromItsStart", 10.5, 10, 0, false, 1, {true, 0.5}},
                    PhaseCase{"OnceThrough", 12, 10, 0, false, 1, {false, 0}},
                    PhaseCase{"LoopingGoesRound", 15.5, 10, 0, true, 1, {true, 1.5}},
                    PhaseCase{"UntilItsStop", 11, 10, 11, true, 1, {false, 0}},
                    PhaseCase{"AStopBeforeTheStartIsIgnored", 13, 10, 5, true, 1, {true, 1}},
                    PhaseCase{"TwiceThePitchIsTwiceAsQuick", 10.75, 10, 0, false, 2, {true, 1.5}},
                    PhaseCase{"AndEndsTwiceAsSoon", 11.1, 10, 0, false, 2, {false, 0}}),
    testing_support::RowName());

// Even a loop has nothing to wrap round when the length is 0.
TEST(ClipPhase, ASoundOfNoLengthNeverPlays) { EXPECT_FALSE(clipPhase(5, 0, 0, true, 0, 1).active); }

}  // namespace
}  // namespace pelorane::coin
