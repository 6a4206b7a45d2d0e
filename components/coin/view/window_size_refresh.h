// The GL buffers of a view made to take its window's size before a frame is drawn at a new
// size. Mesa's software driver under X reads a window's size again only after a buffer swap or
// when its context comes back to the window from another surface: without this, the first
// frame after a resize (the window's first frame too, when it is maximised while its driver
// loads) would be drawn into buffers of the old size and shown cut.
#pragma once

#include <memory>

class QGLWidget;
class QOffscreenSurface;

namespace pelorane::coin {

class WindowSizeRefresh {
 public:
  WindowSizeRefresh();
  ~WindowSizeRefresh();
  WindowSizeRefresh(const WindowSizeRefresh&) = delete;
  WindowSizeRefresh& operator=(const WindowSizeRefresh&) = delete;

  // With `widget`'s context current on its window: makes it current on a small surface of its
  // own, then on the window again.
  void refresh(QGLWidget* widget);

 private:
  std::unique_ptr<QOffscreenSurface> elsewhere_;
};

}  // namespace pelorane::coin
