// An OpenGL context with no window and no display server: Mesa's surfaceless EGL platform.
// Drawing goes to a framebuffer object, since the context has no surface of its own.
#pragma once

#include <EGL/egl.h>

#include <QString>
#include <memory>

namespace pelorane::thumbnailer {

class EglContext {
 public:
  // A desktop OpenGL context, current on the calling thread; nullptr and `error` set when the
  // system offers none.
  static std::unique_ptr<EglContext> create(QString* error);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

 private:
  EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace pelorane::thumbnailer
