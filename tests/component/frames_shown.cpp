#include "frames_shown.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstddef>

namespace pelorane::coin::test {
namespace {

std::vector<FrameShown> shown;

// The back buffer read over the whole window, each byte `fill` where the buffer holds none.
std::vector<unsigned char> backBuffer(unsigned width, unsigned height, unsigned char fill) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, fill);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
               GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

}  // namespace

const std::vector<FrameShown>& framesShown() { return shown; }

}  // namespace pelorane::coin::test

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  using Real = void (*)(Display*, GLXDrawable);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  using pelorane::coin::test::backBuffer;
  unsigned width = 0;
  unsigned height = 0;
  glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
  glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
  // A buffer smaller than the window leaves the rest as each fill was.
  pelorane::coin::test::shown.push_back(
      {static_cast<int>(width), static_cast<int>(height),
       backBuffer(width, height, 0) == backBuffer(width, height, 0xff)});
  real(display, drawable);
}
