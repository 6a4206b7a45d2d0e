// How large a scene is as Coin's actions traverse it: a node used N times counts N times. Each
// distinct node is visited once, so a scene that shares nodes deeply (USE of USE, the same
// Inline named many times) is counted in time linear in its distinct nodes. A node that holds
// itself counts as many as the counts can say.
#pragma once

#include <cstdint>

class SoNode;

namespace pelorane::coin {

struct SceneCount {
  std::uint64_t nodes = 0;   // saturates rather than wrapping
  std::uint64_t shapes = 0;  // likewise
};

SceneCount countScene(SoNode* root);

}  // namespace pelorane::coin
