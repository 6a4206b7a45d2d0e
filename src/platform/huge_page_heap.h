// Huge pages for the heap: a large world fills hundreds of megabytes, and where each first
// touch of a 4 KiB page is costly (virtual machines above all), the faults take longer than
// the reading itself. glibc backs its heap with transparent huge pages when its tunable
// `glibc.malloc.hugetlb=1` is set, and reads its tunables only when a program starts.
#pragma once

#include <optional>
#include <string>

namespace platform {

// What the environment must become before the program starts again, or nothing when it
// needs no new start: the kernel gives huge pages to every heap already ("always") or to
// none ("never", or no such setting), or the user chose the tunable himself. `thpSetting`
// is the text of the kernel's
// /sys/kernel/mm/transparent_hugepage/enabled, the mode in force between brackets.
struct HeapRestart {
  std::string tunables;      // the new GLIBC_TUNABLES
  std::string previousMark;  // the value for kRestartMark: the user's own tunables
};
std::optional<HeapRestart> PlanHugePageRestart(const std::string& thpSetting, const char* tunables);

// The variable that tells the new start from the first one; it carries the user's own
// GLIBC_TUNABLES, given back to the environment of the new start so that the programs it
// launches see the environment the user gave.
inline constexpr const char* kRestartMark = "PELORANE_HEAP_TUNABLES_WERE";

// Starts the program again with huge pages for its heap when that helps (above); returns
// when it does not, or when the new start fails, and the program goes on as it is. In the
// new start, puts the user's own GLIBC_TUNABLES back.
void RestartWithHugePageHeap(char** argv);

}  // namespace platform
