// The binding stacks of one shown world: Background, Fog, NavigationInfo and Viewpoint. The
// first of each kind in the world's own files is bound at the start; set_bind events from
// routes and scripts push and pop, and each node's isBound is sent as the stacks change.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "bind_stack.h"
#include "drawing/bindables.h"

class SoNodeSensor;
class SoSensor;

namespace pelorane::coin {

class WorldBindings {
 public:
  // Told when another node of a kind is bound (nullptr: none now), or when a field of the bound
  // node changes (the headlight switched off, the bound Viewpoint moved).
  using Changed = std::function<void(Bindable kind, SoNode* bound)>;

  // Binds the first node of each kind, sending their isBound, then watches every one; `changed`
  // hears of what changes after that.
  WorldBindings(std::vector<BindableNode> nodes, Changed changed);
  ~WorldBindings();
  WorldBindings(const WorldBindings&) = delete;
  WorldBindings& operator=(const WorldBindings&) = delete;

  const std::vector<BindableNode>& nodes() const { return nodes_; }
  SoNode* bound(Bindable kind) const;

 private:
  struct Watch;
  static void fieldChanged(void* data, SoSensor* sensor);
  // Sends the isBound events of `changes`; true when there were any.
  static bool send(const std::vector<BindStack::Change>& changes);

  std::vector<BindableNode> nodes_;  // each referenced while watched
  Changed changed_;
  std::array<BindStack, 4> stacks_;
  std::vector<std::unique_ptr<Watch>> watches_;
};

}  // namespace pelorane::coin
