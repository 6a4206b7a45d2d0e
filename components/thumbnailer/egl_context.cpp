/*
 * Opens Mesa's surfaceless EGL display and makes a desktop OpenGL context current on it without
 * any surface. The steps depend on each other in order: display, config, context, activation. A
 * step that fails releases what the earlier ones acquired and returns nullptr with the error set.
 * On success the object owns both handles until its destructor.
 */
#include "egl_context.h"

#include <EGL/eglext.h>

namespace pelorane::thumbnailer {
namespace {

// The surfaceless platform needs neither X nor Wayland nor a GPU: Mesa renders in software
// when no render node is there.
EGLDisplay surfacelessDisplay() {
  // This is an extension function, so it is looked up at run time; a null pointer becomes
  // EGL_NO_DISPLAY, which create() reports as a missing platform.
  const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create(QString* error) {
  EGLDisplay display = surfacelessDisplay();
  EGLint major = 0;
  EGLint minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    *error = QStringLiteral("EGL n'offre pas de rendu hors écran (plate-forme « surfaceless »)");
    return nullptr;
  }
  // Both types are spelled out because EGL's defaults ask for window surfaces and OpenGL ES. No
  // pbuffer is ever made.
  const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  EGLContext context = EGL_NO_CONTEXT;
  // Coin draws with the fixed-function pipeline: a compatibility context of desktop OpenGL.
  if (eglBindAPI(EGL_OPENGL_API) && eglChooseConfig(display, attributes, &config, 1, &count) &&
      count == 1) {
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  }
  // One test covers a refused API, no matching config and a failed creation, since each leaves the
  // context at its initial value.
  if (context == EGL_NO_CONTEXT) {
    *error = QStringLiteral("EGL ne peut pas créer de contexte OpenGL");
    eglTerminate(display);
    return nullptr;
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    *error = QStringLiteral("EGL ne peut pas activer un contexte OpenGL sans surface");
    eglDestroyContext(display, context);
    eglTerminate(display);
    return nullptr;
  }
  return std::unique_ptr<EglContext>(new EglContext(display, context));
}

EglContext::~EglContext() {
  // A context that is still current is only marked for deletion, so it is released first. That
  // works on the calling thread alone: destroy the object where it is current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

}  // namespace pelorane::thumbnailer
