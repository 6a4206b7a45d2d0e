// LD_PRELOAD library of the benchmark: watches the frames a program shows, at each swap of its
// GL buffers. Nothing of the program itself changes. Two uses, by environment variable:
// - PELORANE_BENCH_TITLE: ends the program right after the first frame of the world, that is
//   the first swap after the window's title named the world (set through xcb_change_property)
//   whose frame was drawn at the window's size and holds more than the background colour;
// - PELORANE_BENCH_SWAPS: appends the time of each swap (CLOCK_MONOTONIC, in seconds) to the
//   file it names, one line each; the line of the first frame that holds more than its
//   background colour ends in " shown".
// Programs that look glXSwapBuffers up at run time (dlsym, glXGetProcAddress) get the counted
// one too.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

using Swap = void (*)(Display*, GLXDrawable);
using Lookup = void* (*)(void*, const char*);
using ProcLookup = void (*(*)(const GLubyte*))();

// The C library's own dlsym, found by version so that this library's dlsym is not found again.
Lookup realDlsym() {
  static const auto real = [] {
    for (const char* version : {"GLIBC_2.34", "GLIBC_2.2.5"}) {
      if (void* found = dlvsym(RTLD_NEXT, "dlsym", version)) return reinterpret_cast<Lookup>(found);
    }
    std::abort();
  }();
  return real;
}

Swap realSwap() {
  static const auto real = reinterpret_cast<Swap>(realDlsym()(RTLD_NEXT, "glXSwapBuffers"));
  return real;
}

bool titleSeen = false;

bool shownSeen = false;

void logSwap(bool shown) {
  static const int file = [] {
    const char* path = std::getenv("PELORANE_BENCH_SWAPS");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  if (file < 0) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[40];
  const int length =
      std::snprintf(line, sizeof line, "%lld.%09ld%s\n", static_cast<long long>(now.tv_sec),
                    now.tv_nsec, shown ? " shown" : "");
  if (write(file, line, static_cast<std::size_t>(length)) != length) return;
}

// The back buffer's pixels over the whole window, each byte `fill` where the buffer holds none.
std::vector<unsigned char> windowPixels(unsigned width, unsigned height, unsigned char fill) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, fill);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
               GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Whether the frame about to be shown fills the window and holds more than the background. A
// frame drawn into a buffer of the window's former size (Mesa may draw the first frame after a
// resize so) leaves part of the window unwritten: read twice over different fills, it differs.
bool frameShowsWorld(Display* display, GLXDrawable drawable) {
  unsigned width = 0;
  unsigned height = 0;
  glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
  glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
  if (width == 0 || height == 0) return false;
  const std::vector<unsigned char> pixels = windowPixels(width, height, 0);
  if (windowPixels(width, height, 0xff) != pixels) return false;
  // The background fills the corners; the world is anything else, over a few pixels.
  std::size_t other = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    if (std::memcmp(&pixels[i], pixels.data(), 3) != 0) ++other;
  }
  return other > 16;
}

void countedSwap(Display* display, GLXDrawable drawable) {
  static const bool logging = std::getenv("PELORANE_BENCH_SWAPS") != nullptr;
  const bool firstShown = logging && !shownSeen && frameShowsWorld(display, drawable);
  shownSeen = shownSeen || firstShown;
  const bool shown = titleSeen && frameShowsWorld(display, drawable);
  realSwap()(display, drawable);
  logSwap(firstShown);
  if (shown) {
    glFinish();
    _exit(0);
  }
}

}  // namespace

extern "C" {

xcb_void_cookie_t xcb_change_property(xcb_connection_t* connection, uint8_t mode,
                                      xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                      uint8_t format, uint32_t length, const void* data) {
  using Real = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t,
                                     xcb_atom_t, uint8_t, uint32_t, const void*);
  static const auto real = reinterpret_cast<Real>(realDlsym()(RTLD_NEXT, "xcb_change_property"));
  const char* wanted = std::getenv("PELORANE_BENCH_TITLE");
  if (wanted && format == 8 && data) {
    const std::string_view value(static_cast<const char*>(data), length);
    if (value.find(wanted) != std::string_view::npos) titleSeen = true;
  }
  return real(connection, mode, window, property, type, format, length, data);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) { countedSwap(display, drawable); }

void* dlsym(void* handle, const char* name) {
  void* found = realDlsym()(handle, name);
  if (found && std::strcmp(name, "glXSwapBuffers") == 0)
    return reinterpret_cast<void*>(&countedSwap);
  return found;
}

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
  static const auto real =
      reinterpret_cast<ProcLookup>(realDlsym()(RTLD_NEXT, "glXGetProcAddressARB"));
  if (name && std::strcmp(reinterpret_cast<const char*>(name), "glXSwapBuffers") == 0)
    return reinterpret_cast<__GLXextFuncPtr>(&countedSwap);
  return real(name);
}

__GLXextFuncPtr glXGetProcAddress(const GLubyte* name) { return glXGetProcAddressARB(name); }

}  // extern "C"
