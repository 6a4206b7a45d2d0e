#include "world_bindings.h"

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/sensors/SoNodeSensor.h>

namespace pelorane::coin {
namespace {

constexpr std::array kKinds{Bindable::Background, Bindable::Fog, Bindable::NavigationInfo,
                            Bindable::Viewpoint};

std::size_t indexOf(Bindable kind) { return static_cast<std::size_t>(kind); }

}  // namespace

struct WorldBindings::Watch {
  Watch(WorldBindings* watcher, const BindableNode& watched)
      : owner(watcher), bindable(watched), sensor(fieldChanged, this) {
    // At once, not from the idle queue: a script that binds a node and then asks which node
    // is bound sees the new one, and a route's events keep their order.
    sensor.setPriority(0);
    sensor.attach(bindable.node);
  }
  WorldBindings* owner;
  BindableNode bindable;
  SoNodeSensor sensor;
};

WorldBindings::WorldBindings(std::vector<BindableNode> nodes, Changed changed)
    : nodes_(std::move(nodes)), changed_(std::move(changed)) {
  for (const BindableNode& bindable : nodes_) {
    bindable.node->ref();
    // A world shown again starts from its first nodes, whatever was bound before.
    if (SoSFBool* bound = isBoundField(bindable.node); bound && bound->getValue())
      bound->setValue(FALSE);
  }
  for (const Bindable kind : kKinds) send(stacks_[indexOf(kind)].start(firstOf(nodes_, kind)));
  for (const BindableNode& bindable : nodes_)
    watches_.push_back(std::make_unique<Watch>(this, bindable));
}

WorldBindings::~WorldBindings() {
  watches_.clear();  // detached before the nodes may go
  for (const BindableNode& bindable : nodes_) bindable.node->unref();
}

SoNode* WorldBindings::bound(Bindable kind) const { return stacks_[indexOf(kind)].top(); }

void WorldBindings::fieldChanged(void* data, SoSensor* sensor) {
  auto* watch = static_cast<Watch*>(data);
  WorldBindings& self = *watch->owner;
  const SoField* field = static_cast<SoNodeSensor*>(sensor)->getTriggerField();
  SoNode* node = watch->bindable.node;
  if (!field) return;
  if (field == setBindField(node)) {
    const bool value = static_cast<const SoSFBool*>(field)->getValue();
    const Bindable kind = watch->bindable.kind;
    if (self.send(self.stacks_[indexOf(kind)].bind(node, value)))
      self.changed_(kind, self.bound(kind));
  } else if (field != isBoundField(node) && self.bound(watch->bindable.kind) == node) {
    self.changed_(watch->bindable.kind, node);
  }
}

bool WorldBindings::send(const std::vector<BindStack::Change>& changes) {
  // The unbound node's FALSE and the bound one's TRUE go out together, the stack already set.
  for (const BindStack::Change& change : changes) {
    if (SoSFBool* bound = isBoundField(change.node)) bound->setValue(change.bound);
  }
  return !changes.empty();
}

}  // namespace pelorane::coin
