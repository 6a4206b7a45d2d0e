// The binding stack of one kind of bindable node: which node is in force and what each
// set_bind event changes, as VRML97 orders it (4.6.10).
#pragma once

#include <vector>

class SoNode;

namespace pelorane::coin {

class BindStack {
 public:
  struct Change {
    SoNode* node;
    bool bound;  // the isBound value the node sends
    bool operator==(const Change&) const = default;
  };

  // The node bound at the start, pushed on the empty stack.
  std::vector<Change> start(SoNode* node);
  // A set_bind event received by `node`: the isBound events to send, in order.
  std::vector<Change> bind(SoNode* node, bool value);
  // The bound node, or nullptr.
  SoNode* top() const { return nodes_.empty() ? nullptr : nodes_.back(); }

 private:
  std::vector<SoNode*> nodes_;  // the top last
};

}  // namespace pelorane::coin
