/*
 * Walks a scene depth first: visit reports a node and hands its fields to visitFields, which calls
 * visit again for the nodes they hold; the node's children come last. Both work on one set of
 * nodes already seen, which lasts for a single call of walkScene.
 */
#include "scene_walk.h"

#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoProtoInstance.h>
#include <Inventor/nodes/SoNode.h>

#include <unordered_set>

namespace pelorane::coin {
namespace {

class SceneWalk {
 public:
  SceneWalk(const std::function<void(SoNode*)>& onNode,
            const std::function<void(SoField*)>& onField, const std::function<bool(SoNode*)>& enter,
            WalkScope scope)
      : onNode_(onNode), onField_(onField), enter_(enter), ownText_(scope == WalkScope::OwnText) {}

  void visit(SoNode* node) {
    // Marked before its contents are walked, so a cycle ends here, as does a child met first in a
    // node field and again through getChildren.
    if (!node || !seen_.insert(node).second) return;
    onNode_(node);
    // A node refused here has been reported and stays in seen_, so reaching it through another
    // parent does not ask again.
    if (enter_ && !enter_(node)) return;
    // A PROTO instance's own fields live beside the node that stands for it in the graph, the
    // first node of its body.
    SoProtoInstance* instance = SoProtoInstance::findProtoInstance(node);
    if (instance && ownText_) {
      visitFields(instance);
      return;
    }
    visitFields(node);
    if (instance) visitFields(instance);
    // The Inline's own fields have been walked by now; only its children are left out.
    if (ownText_ && node->isOfType(SoVRMLInline::getClassTypeId())) return;
    if (SoChildList* children = node->getChildren()) {
      for (int i = 0; i < children->getLength(); ++i) visit((*children)[i]);
    }
  }

 private:
  void visitFields(SoFieldContainer* container) {
    SoFieldList fields;
    container->getFields(fields);
    for (int i = 0; i < fields.getLength(); ++i) {
      SoField* field = fields[i];
      if (field->isOfType(SoSFNode::getClassTypeId())) {
        visit(static_cast<SoSFNode*>(field)->getValue());
      } else if (field->isOfType(SoMFNode::getClassTypeId())) {
        auto* nodes = static_cast<SoMFNode*>(field);
        for (int k = 0; k < nodes->getNum(); ++k) visit((*nodes)[k]);
      } else if (onField_) {
        onField_(field);
      }
    }
  }

  // References, not copies: they hold because walkScene builds and uses the walk in one
  // expression.
  const std::function<void(SoNode*)>& onNode_;
  const std::function<void(SoField*)>& onField_;
  const std::function<bool(SoNode*)>& enter_;
  bool ownText_;
  std::unordered_set<const SoNode*> seen_;
};

}  // namespace

void walkScene(SoNode* root, const std::function<void(SoNode*)>& onNode,
               const std::function<void(SoField*)>& onField,
               const std::function<bool(SoNode*)>& enter, WalkScope scope) {
  SceneWalk(onNode, onField, enter, scope).visit(root);
}

}  // namespace pelorane::coin
