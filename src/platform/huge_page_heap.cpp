#include "huge_page_heap.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "program_file.h"

namespace platform {
namespace {

constexpr const char* kHugeHeapTunable = "glibc.malloc.hugetlb";

std::string ReadThpSetting() {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

std::optional<HeapRestart> PlanHugePageRestart(const std::string& thpSetting,
                                               const char* tunables) {
  // Only in "madvise" mode do heaps wait to be asked for huge pages.
  if (thpSetting.find("[madvise]") == std::string::npos) return std::nullopt;
  const std::string own = tunables ? tunables : "";
  if (own.find(kHugeHeapTunable) != std::string::npos) return std::nullopt;
  HeapRestart restart;
  restart.tunables =
      own.empty() ? std::string(kHugeHeapTunable) + "=1" : own + ":" + kHugeHeapTunable + "=1";
  restart.previousMark = own;
  return restart;
}

void RestartWithHugePageHeap(char** argv) {
  if (const char* previous = std::getenv(kRestartMark)) {
    // The new start: glibc has read its tunables; programs launched from here get the
    // user's own.
    if (*previous)
      setenv("GLIBC_TUNABLES", previous, 1);
    else
      unsetenv("GLIBC_TUNABLES");
    unsetenv(kRestartMark);
    return;
  }
  const auto restart = PlanHugePageRestart(ReadThpSetting(), std::getenv("GLIBC_TUNABLES"));
  if (!restart) return;
  // The program's own file by its real name, which the process is then known by.
  const std::string self = ProgramFile();
  if (self.empty()) return;
  setenv(kRestartMark, restart->previousMark.c_str(), 1);
  setenv("GLIBC_TUNABLES", restart->tunables.c_str(), 1);
  execv(self.c_str(), argv);
  // Not started again: the program goes on with 4 KiB pages and the user's environment.
  if (restart->previousMark.empty())
    unsetenv("GLIBC_TUNABLES");
  else
    setenv("GLIBC_TUNABLES", restart->previousMark.c_str(), 1);
  unsetenv(kRestartMark);
}

}  // namespace platform
