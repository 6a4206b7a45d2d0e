// Level of detail while the view moves: software OpenGL cannot draw millions of triangles many
// times a second, the coarse copies of the large face sets (CoarseSets) it can. While the view
// moves each frame draws a copy instead of its set; at rest a frame draws the world as it is,
// node for node what the plain action draws. Nothing else changes: time, sensors and scripts go
// on as ever, and the copies stand under the same transforms and appearances as their sets.
// Above a large set Coin makes no display list of its own accord. A view held still while it
// counts as moving (the button down, the pointer at rest) is drawn in full after a moment.
#pragma once

#include <Inventor/actions/SoGLRenderAction.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "draw_batches.h"
#include "frame_pieces.h"

class SoNode;

namespace pelorane::coin {

class CoarseSets;

// What a piece of a frame at rest may take before it stops, about: half the time between two
// events the user would notice waiting for.
inline constexpr qint64 kFramePieceMs = 50;

class MovingDetail : public QObject, public FramePieces {
 public:
  // Takes `action`'s abort callback and flushes as drawInBatches does. `owner` must go after
  // the action.
  MovingDetail(SoGLRenderAction* action, QObject* owner);

  // The copies drawn while moving from now on; nullptr for none. They must outlive their use
  // here or be replaced first.
  void setCoarseSets(const CoarseSets* coarse) { coarse_ = coarse; }
  void setMoving(bool moving);
  // Asks for the frame in full once the view, still moving, has drawn nothing for a moment.
  void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }
  // Whether the last frame drew a copy: only then does the view need a frame once it rests.
  bool drewCopies() const { return drewCopies_; }
  // Frames at rest drawn from now on in pieces of `pieceMs` or a little more (FramePieces; 0
  // for a shape each), by an action whose transparent shapes wait for the end of the
  // traversal; whoever draws must then continue them. Nothing for frames in one piece.
  void setPieces(std::optional<qint64> pieceMs) { pieceMs_ = pieceMs; }

  bool unfinished() const override { return unfinished_; }
  void continueFrame() override { continuing_ = true; }
  bool moving() const override { return moving_ && !still_; }

 private:
  static void frameStarts(void* self, SoGLRenderAction*);
  static SoGLRenderAction::AbortCode beforeNode(void* data);
  SoGLRenderAction::AbortCode beforeShape(const SoNode* node);
  SoGLRenderAction::AbortCode inPiece(const SoNode* node);
  bool inBackground() const;  // the node met belongs to the sky a Background draws
  std::vector<int> place() const;

  SoGLRenderAction* action_;
  DrawBatches batches_;
  const CoarseSets* coarse_ = nullptr;
  bool moving_ = false;
  bool still_ = false;        // the next frame, though moving, is drawn in full
  bool drawsCopies_ = false;  // this frame's choice
  QTimer stillTimer_;
  std::function<void()> redraw_;
  bool substituting_ = false;  // a copy is being drawn
  bool drewCopies_ = false;
  std::optional<qint64> pieceMs_;
  bool inPieces_ = false;    // this frame may stop before its end
  bool continuing_ = false;  // this drawing goes on with the unfinished frame
  bool unfinished_ = false;
  int shapes_ = 0;             // the shapes this drawing has drawn so far
  std::vector<int> resumeAt_;  // the place of the first shape this piece draws; empty: none
  QElapsedTimer pieceClock_;
};

}  // namespace pelorane::coin
