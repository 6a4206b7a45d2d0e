#include "scene_count.h"

#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoShape.h>

#include <limits>
#include <unordered_map>

namespace pelorane::coin {
namespace {

std::uint64_t saturated(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

class Counter {
 public:
  SceneCount count(SoNode* node) {
    if (!node) return {};
    if (const auto known = counted_.find(node); known != counted_.end()) return known->second;
    // A node met again while its own count is under way holds itself (DEF A Group { USE A }):
    // it unfolds without end.
    constexpr auto kEndless = std::numeric_limits<std::uint64_t>::max();
    counted_.emplace(node, SceneCount{kEndless, kEndless});
    SceneCount total{1, node->isOfType(SoShape::getClassTypeId()) ? 1U : 0U};
    if (const SoChildList* children = node->getChildren()) {
      for (int i = 0; i < children->getLength(); ++i) {
        const SceneCount child = count((*children)[i]);
        total.nodes = saturated(total.nodes, child.nodes);
        total.shapes = saturated(total.shapes, child.shapes);
      }
    }
    counted_[node] = total;
    return total;
  }

 private:
  std::unordered_map<const SoNode*, SceneCount> counted_;
};

}  // namespace

SceneCount countScene(SoNode* root) { return Counter().count(root); }

}  // namespace pelorane::coin
