// Preloaded into the thumbnailer by its tests: EGL never finishes setting up, as a broken
// driver might hang, so the time bound is what ends the program.
#include <EGL/egl.h>
#include <unistd.h>

extern "C" EGLBoolean eglInitialize(EGLDisplay, EGLint*, EGLint*) {
  // Said on the error output, so that the tests see the stall came before the bound.
  static const char kStalled[] = "stalled-egl: eglInitialize never returns\n";
  [[maybe_unused]] const auto written = write(STDERR_FILENO, kStalled, sizeof kStalled - 1);
  for (;;) pause();
}
