/*
 * Checks when the program plans to restart itself so that glibc's heap asks for huge pages, and
 * what the new start does to its environment. The table drives PlanHugePageRestart, which turns
 * the kernel's setting and the current tunables into a plan or none. The other tests begin with
 * the mark and the extended tunables in place and check that RestartWithHugePageHeap undoes both.
 */
#include "platform/huge_page_heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The brackets mark the active choice, here the one where a program has to ask for huge pages.
constexpr const char* kMadvise = "always [madvise] never\n";

struct PlanCase {
  const char* name;
  std::string thpSetting;
  // Null stands for a variable that is not set, as getenv would report it.
  const char* tunables;
  bool restarts;
  std::string newTunables;
};

class PlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, RestartsOnlyWhenHeapsWaitToBeAsked) {
  const PlanCase& c = GetParam();
  const auto plan = platform::PlanHugePageRestart(c.thpSetting, c.tunables);
  ASSERT_EQ(plan.has_value(), c.restarts);
  // Rows without a restart stop here, so their newTunables is not compared.
  if (!plan) return;
  EXPECT_EQ(plan->tunables, c.newTunables);
  // Unset and empty tunables both leave an empty mark.
  EXPECT_EQ(plan->previousMark, c.tunables ? c.tunables : "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PlanTest,
    testing::Values(PlanCase{"MadviseNoTunables", kMadvise, nullptr, true,
                             "glibc.malloc.hugetlb=1"},
                    PlanCase{"MadviseEmptyTunables", kMadvise, "", true, "glibc.malloc.hugetlb=1"},
                    PlanCase{"MadviseOtherTunables", kMadvise, "glibc.malloc.arena_max=2", true,
                             "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
                    PlanCase{"UserChoseHugeHeap", kMadvise, "glibc.malloc.hugetlb=0", false, ""},
                    PlanCase{"KernelAlways", "[always] madvise never\n", nullptr, false, ""},
                    PlanCase{"KernelNever", "always madvise [never]\n", nullptr, false, ""},
                    PlanCase{"NoSuchSetting", "", nullptr, false, ""}),
    [](const testing::TestParamInfo<PlanCase>& row) { return std::string(row.param.name); });

// The new start gives the programs it launches the environment the user gave.
class NewStartTest : public testing::Test {
 protected:
  // The environment belongs to the whole process, so a variable left set would leak into later
  // tests.
  void TearDown() override {
    unsetenv(platform::kRestartMark);
    unsetenv("GLIBC_TUNABLES");
  }
};

TEST_F(NewStartTest, PutsTheUsersTunablesBack) {
  setenv(platform::kRestartMark, "glibc.malloc.arena_max=2", 1);
  setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", 1);
  char program[] = "pelorane";
  char* argv[] = {program, nullptr};
  // With the mark set, the call has to return instead of starting the program again; otherwise the
  // checks below would not be reached.
  platform::RestartWithHugePageHeap(argv);
  EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.arena_max=2");
  EXPECT_EQ(std::getenv(platform::kRestartMark), nullptr);
}

TEST_F(NewStartTest, RemovesTunablesTheUserDidNotSet) {
  // An empty mark means there was nothing to put back, so the variable must be gone, not empty.
  setenv(platform::kRestartMark, "", 1);
  setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
  char program[] = "pelorane";
  char* argv[] = {program, nullptr};
  platform::RestartWithHugePageHeap(argv);
  EXPECT_EQ(std::getenv("GLIBC_TUNABLES"), nullptr);
  EXPECT_EQ(std::getenv(platform::kRestartMark), nullptr);
}

}  // namespace
