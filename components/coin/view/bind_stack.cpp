#include "bind_stack.h"

#include <algorithm>

namespace pelorane::coin {

std::vector<BindStack::Change> BindStack::start(SoNode* node) {
  nodes_.clear();
  if (!node) return {};
  nodes_.push_back(node);
  return {{node, true}};
}

std::vector<BindStack::Change> BindStack::bind(SoNode* node, bool value) {
  const auto at = std::find(nodes_.begin(), nodes_.end(), node);
  if (value) {
    // A node already on top stays; any other moves to the top, the one it covers unbound.
    if (node == top()) return {};
    std::vector<Change> changes;
    if (SoNode* covered = top()) changes.push_back({covered, false});
    if (at != nodes_.end()) nodes_.erase(at);
    nodes_.push_back(node);
    changes.push_back({node, true});
    return changes;
  }
  if (at == nodes_.end()) return {};  // not on the stack: ignored
  const bool wasTop = node == top();
  nodes_.erase(at);
  if (!wasTop) return {};
  std::vector<Change> changes{{node, false}};
  if (SoNode* next = top()) changes.push_back({next, true});
  return changes;
}

}  // namespace pelorane::coin
