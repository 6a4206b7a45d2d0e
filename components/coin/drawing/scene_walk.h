// A walk over every node of a read scene, each once however often the scene uses it.
#pragma once

#include <functional>

class SoField;
class SoNode;

namespace pelorane::coin {

enum class WalkScope {
  Everything,
  // What the text holding `root` made: the parts its Inline nodes hold and the bodies of PROTO
  // instances (made from the PROTO's own text) are left out, the instances' fields walked.
  OwnText,
};

// Calls `onNode` for each node reached from `root` through children and node fields (a PROTO
// instance's own fields included), once per node and before what the node holds; and
// `onField`, when given, for each of their fields that holds no node. `enter`, when given, says
// whether to walk into what a node holds.
void walkScene(SoNode* root, const std::function<void(SoNode*)>& onNode,
               const std::function<void(SoField*)>& onField = {},
               const std::function<bool(SoNode*)>& enter = {},
               WalkScope scope = WalkScope::Everything);

}  // namespace pelorane::coin
