// The program's start: a new start with huge pages for the heap where that helps, then the
// viewer, a library loaded only now, so that the first start has loaded nothing to throw away.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/huge_page_heap.h"
#include "platform/program_file.h"

namespace {

// The viewer's module, beside the program's own file as installed.
std::string ViewerModulePath() {
  const std::string program = platform::ProgramFile();
  if (program.empty()) return {};
  return program.substr(0, program.rfind('/') + 1) + PELORANE_VIEWER_MODULE;
}

}  // namespace

int main(int argc, char** argv) {
  platform::RestartWithHugePageHeap(argv);
  const std::string path = ViewerModulePath();
  void* viewer = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  using Run = int (*)(int, char**);
  const auto run = viewer ? reinterpret_cast<Run>(dlsym(viewer, "pelorane_run")) : nullptr;
  if (!run) {
    std::fprintf(stderr, "pelorane : le module du visualiseur est introuvable ou illisible : %s\n",
                 path.c_str());
    return 1;
  }
  return run(argc, argv);
}
