// The frames the test program shows, each checked on its way to the screen by the program's
// own glXSwapBuffers (the executable exports it, so the GL integration's calls land there).
#pragma once

#include <vector>

namespace pelorane::coin::test {

struct FrameShown {
  int width = 0;  // the window's, when the frame was shown
  int height = 0;
  bool filled = false;  // whether the frame covered the whole window
};

// The frames shown so far, the first first.
const std::vector<FrameShown>& framesShown();

}  // namespace pelorane::coin::test
