// Software OpenGL (Mesa's llvmpipe, the renderer of virtual machines and of machines without
// a graphics card) bins every triangle of a frame before it draws any: the first frame of a
// large world then holds tens of megabytes of binned triangles while the drawing threads wait.
// A flush every so many faces draws each batch while the next one is binned, and bounds what
// is held; on a graphics card a few flushes a frame cost nothing.
#pragma once

#include <functional>

class QObject;
class SoGLRenderAction;
class SoNode;

namespace pelorane::coin {

// The coordIndex entries of an indexed shape, 0 for any other node.
int coordIndicesOf(const SoNode* node);

// Counts the face sets a frame draws and says before which one to flush: when those drawn since
// the last flush hold 32,768 coordIndex entries or more.
class DrawBatches {
 public:
  void frameStarts() { held_ = 0; }
  // Whether to flush before drawing `node`, which is then counted.
  bool flushBefore(const SoNode* node);

 private:
  int held_ = 0;
};

// Makes `action` flush its drawing (`flush`, glFlush unless told) as DrawBatches says. It takes
// the action's abort callback. `owner` must go after the action.
void drawInBatches(SoGLRenderAction* action, QObject* owner, std::function<void()> flush = nullptr);

}  // namespace pelorane::coin
