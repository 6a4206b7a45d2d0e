// How fast the view moves and is drawn, which scripts ask the Browser for: the camera's speed
// over its last move, and the frames drawn a second over the last frames.
#pragma once

#include <Inventor/SbVec3f.h>

#include <QElapsedTimer>
#include <array>
#include <cstddef>

class SoGLRenderAction;
class SoQtViewer;

namespace pelorane::coin {

class ViewRates {
 public:
  // Watches the frames `viewer` draws, from now until this goes (before the viewer).
  explicit ViewRates(SoQtViewer* viewer);
  ~ViewRates();
  ViewRates(const ViewRates&) = delete;
  ViewRates& operator=(const ViewRates&) = delete;

  // Metres a second between the last two frames, or 0 when the view has not moved lately.
  double speed() const;
  // Frames a second over the last frames drawn; 0 before two frames.
  double frameRate() const;

 private:
  static void drawing(void* rates, SoGLRenderAction* action);
  void frame();

  static constexpr std::size_t kFrames = 16;
  SoQtViewer* viewer_;
  QElapsedTimer clock_;
  std::array<qint64, kFrames> frames_{};  // when the last frames began, in ms, round
  std::size_t count_ = 0;
  SbVec3f lastPosition_{0, 0, 0};
  qint64 lastMoveMs_ = -1;
  double lastSpeed_ = 0;
};

}  // namespace pelorane::coin
