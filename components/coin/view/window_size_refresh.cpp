/*
 * Switches the current GL context to an offscreen surface, made at the first call and kept, and
 * back to the widget.
 */
#include "window_size_refresh.h"

#include <QGLWidget>
#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace pelorane::coin {

// Defined here because unique_ptr needs the full QOffscreenSurface to destroy it.
WindowSizeRefresh::WindowSizeRefresh() = default;

WindowSizeRefresh::~WindowSizeRefresh() = default;

void WindowSizeRefresh::refresh(QGLWidget* widget) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!widget || !context) return;
  if (!elsewhere_) {
    elsewhere_ = std::make_unique<QOffscreenSurface>();
    elsewhere_->setFormat(context->format());
    elsewhere_->create();
  }
  if (elsewhere_->isValid()) context->makeCurrent(elsewhere_.get());
  widget->makeCurrent();
}

}  // namespace pelorane::coin
