// What the user holds down to move the avatar: the arrow keys, and a drag in the view, which
// move it for as long as they are held, faster the further the pointer is dragged.
#pragma once

#include <Inventor/SbVec2s.h>

#include "avatar.h"
#include "avatar_motion.h"
#include "way_of_moving.h"

namespace pelorane::coin {

enum class Arrow { Up, Down, Left, Right };

enum class Drag {
  Move,   // forward and back, turning (the first button)
  Look,   // turning and looking up and down (the middle button, or Shift)
  Slide,  // sideways, and up and down when flying (Ctrl)
};

class MotionInput {
 public:
  void setArrow(Arrow arrow, bool down);
  void press(Drag drag, const SbVec2s& at);
  void moveTo(const SbVec2s& at) { at_ = at; }
  void release() { dragging_ = false; }
  void clear();

  bool active() const { return dragging_ || held_ != 0; }
  bool held(Arrow arrow) const;
  bool dragging() const { return dragging_; }

  // The motion asked for in `way` (walking or flying) of `avatar`, in a view of `viewSize`
  // pixels.
  Motion motion(Way way, const Avatar& avatar, const SbVec2s& viewSize) const;
  // The turn of the world asked by the arrows when examining: radians a second to the left
  // and up.
  SbVec2f examineTurn() const;

 private:
  unsigned held_ = 0;  // one bit per Arrow
  bool dragging_ = false;
  Drag drag_ = Drag::Move;
  SbVec2s from_;
  SbVec2s at_;
};

}  // namespace pelorane::coin
