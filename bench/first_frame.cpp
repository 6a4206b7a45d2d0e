// LD_PRELOAD library of the benchmark: ends the program right after it has shown the world.
// It watches the window title (set through xcb_change_property) until it names the world
// (PELORANE_BENCH_TITLE), then each swap of the GL buffers, and exits at the first swap whose
// frame holds more than the background colour. Nothing of Pelorane itself changes.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool titleSeen = false;

bool frameShowsSomething() {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int width = viewport[2];
  const int height = viewport[3];
  if (width <= 0 || height <= 0) return false;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The background fills the corners; the world is anything else, over a few pixels.
  std::size_t other = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    if (std::memcmp(&pixels[i], pixels.data(), 3) != 0) ++other;
  }
  return other > 16;
}

}  // namespace

extern "C" {

xcb_void_cookie_t xcb_change_property(xcb_connection_t* connection, uint8_t mode,
                                      xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                      uint8_t format, uint32_t length, const void* data) {
  using Real = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t,
                                     xcb_atom_t, uint8_t, uint32_t, const void*);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "xcb_change_property"));
  const char* wanted = std::getenv("PELORANE_BENCH_TITLE");
  if (wanted && format == 8 && data) {
    const std::string_view value(static_cast<const char*>(data), length);
    if (value.find(wanted) != std::string_view::npos) titleSeen = true;
  }
  return real(connection, mode, window, property, type, format, length, data);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  using Real = void (*)(Display*, GLXDrawable);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  const bool shown = titleSeen && frameShowsSomething();
  real(display, drawable);
  if (shown) {
    glFinish();
    _exit(0);
  }
}

}  // extern "C"
