// A frame at rest drawn in pieces: under software OpenGL a large world's full frame holds the
// thread that draws it for a quarter of a second or more, and the window would not answer
// meanwhile. Its drawing stops after about 50 ms at the next shape, the event loop runs, and the
// next piece goes on from there without clearing; the frame is shown once whole. Transparent
// shapes are drawn at the end of the last piece, after every opaque one, as in a frame of one
// piece.
#pragma once

namespace pelorane::coin {

class FramePieces {
 public:
  virtual ~FramePieces() = default;
  // Whether the last drawing stopped before the end of its frame.
  virtual bool unfinished() const = 0;
  // The next drawing goes on with the unfinished frame rather than starting a new one.
  virtual void continueFrame() = 0;
  // Whether the view moves: a new frame is then due at once, the unfinished one dropped.
  virtual bool moving() const = 0;
};

}  // namespace pelorane::coin
