// Preloaded into the thumbnailer by its tests: EGL never finishes setting up, as a broken
// driver might hang, so the time bound is what ends the program.
#include <EGL/egl.h>
#include <unistd.h>

extern "C" EGLBoolean eglInitialize(EGLDisplay, EGLint*, EGLint*) {
  for (;;) pause();
}
