// How large a scene is as Coin's actions traverse it: a node used N times counts N times. Each
// distinct node is visited once, so a scene that shares nodes deeply (USE of USE, the same
// Inline named many times) is counted in time linear in its distinct nodes. A node that holds
// itself, or chains of nodes deeper than any traversal should go, stop the count.
#pragma once

#include <cstdint>

class SoNode;

namespace pelorane::coin {

// Far deeper than a world's text may nest (PROTO instances unfold below where they are used),
// well within what the stack of a traversal holds.
inline constexpr int kMaxSceneDepth = 1000;

struct SceneCount {
  std::uint64_t nodes = 0;   // saturates rather than wrapping
  std::uint64_t shapes = 0;  // likewise
  bool cycle = false;        // a node holds itself: nothing could traverse the scene
  bool tooDeep = false;      // a chain of more than kMaxSceneDepth nodes
};

SceneCount countScene(SoNode* root);

}  // namespace pelorane::coin
