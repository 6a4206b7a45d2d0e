/*
 * Walks the scene depth first and keeps a subtotal for each distinct node, so a shared subtree is
 * walked once and its total added again at each further use. Each subtotal carries the height of
 * its subtree, which lets a later use lower in the scene still be held to the depth limit. A cycle
 * or a chain that is too long sets a flag that makes the remaining calls return at once; the
 * totals are then partial.
 */
#include "scene_count.h"

#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoShape.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace pelorane::coin {
namespace {

std::uint64_t saturated(std::uint64_t a, std::uint64_t b) {
  // Tested by subtraction because a + b could itself wrap: 70 nodes that each hold the next one
  // twice already stand for 2^70 - 1.
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

class Counter {
 public:
  // The count of what `node` holds, itself included, `depth` nodes below the root.
  SceneCount count(SoNode* node, int depth) {
    if (!node || result_.cycle || result_.tooDeep) return {};
    if (const auto known = counted_.find(node); known != counted_.end()) {
      // A node of height 3 used again at depth 999 reaches depth 1001, past the limit, though its
      // children are not walked again.
      if (depth + known->second.height - 1 > kMaxSceneDepth) result_.tooDeep = true;
      return known->second.count;
    }
    if (depth > kMaxSceneDepth) {
      result_.tooDeep = true;
      return {};
    }
    if (!onPath_.insert(node).second) {
      result_.cycle = true;
      return {};
    }
    Counted total{{1, node->isOfType(SoShape::getClassTypeId()) ? 1U : 0U}, 1};
    if (const SoChildList* children = node->getChildren()) {
      for (int i = 0; i < children->getLength(); ++i) {
        SoNode* child = (*children)[i];
        const SceneCount below = count(child, depth + 1);
        total.count.nodes = saturated(total.count.nodes, below.nodes);
        total.count.shapes = saturated(total.count.shapes, below.shapes);
        if (const auto known = counted_.find(child); known != counted_.end())
          total.height = std::max(total.height, known->second.height + 1);
      }
    }
    onPath_.erase(node);
    counted_.emplace(node, total);
    return total.count;
  }

  SceneCount result(const SceneCount& count) const {
    SceneCount whole = count;
    whole.cycle = result_.cycle;
    whole.tooDeep = result_.tooDeep;
    return whole;
  }

 private:
  struct Counted {
    SceneCount count;
    int height;  // the longest chain of nodes from this one down, itself included
  };

  std::unordered_map<const SoNode*, Counted> counted_;
  std::unordered_set<const SoNode*> onPath_;  // the nodes above the one being counted
  SceneCount result_;
};

}  // namespace

SceneCount countScene(SoNode* root) {
  Counter counter;
  return counter.result(counter.count(root, 1));
}

}  // namespace pelorane::coin
