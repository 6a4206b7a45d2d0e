// VRML.INI on any bytes: put in a real file and read back as the program does at start-up,
// which must give what the text reader gives for the part of the file that is read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/settings_file.h"

namespace {

// A file in memory, reached by name as any other: the disk would slow each run down.
int settingsFd = -1;
std::string settingsPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  settingsFd = memfd_create("VRML.INI", MFD_CLOEXEC);
  if (settingsFd < 0) {
    std::perror("pelorane fuzz: memfd_create");
    std::abort();
  }
  settingsPath = "/proc/self/fd/" + std::to_string(settingsFd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ftruncate(settingsFd, 0) != 0 ||
      pwrite(settingsFd, data, size, 0) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (base::ReadSavedClient(settingsPath) !=
      base::SavedClientFromText(text.substr(0, base::kSettingsReadLimit))) {
    std::abort();
  }
  return 0;
}
