#include "bindables.h"

#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLFog.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoEnvironmentElement.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoSubNode.h>

#include <cstring>

#include "scene_walk.h"

namespace pelorane::coin {
namespace {

// Set while the bound environment draws: Background and Fog nodes act then and only then.
bool drawingBound = false;

class BoundOnlyBackground : public SoVRMLBackground {
 public:
  void GLRender(SoGLRenderAction* action) override {
    if (drawingBound) SoVRMLBackground::GLRender(action);
  }
};

class BoundOnlyFog : public SoVRMLFog {
 public:
  void GLRender(SoGLRenderAction* action) override {
    // A visibilityRange of 0 turns the fog off; Coin would draw one anyway.
    if (drawingBound && visibilityRange.getValue() > 0) SoVRMLFog::GLRender(action);
  }
};

void* newBackground() { return new BoundOnlyBackground; }
void* newFog() { return new BoundOnlyFog; }

}  // namespace

// Stands before the world and acts for its bound Background and Fog. Outside the unnamed
// namespace: Coin's macros give it members that only its type system calls.
class BoundEnvironment : public SoNode {
  SO_NODE_HEADER(BoundEnvironment);

 public:
  static void initClass() { SO_NODE_INIT_CLASS(BoundEnvironment, SoNode, "Node"); }

  BoundEnvironment() {
    SO_NODE_CONSTRUCTOR(BoundEnvironment);
    SO_NODE_ADD_FIELD(candidates, (nullptr));
    SO_NODE_ADD_FIELD(lightsOnly, (FALSE));
    candidates.setNum(0);
  }

  SoMFNode candidates;  // every Background and Fog of the world
  SoSFBool lightsOnly;  // no light but the world's own and the headlight, as VRML97 lights

  void GLRender(SoGLRenderAction* action) override {
    // What is set here holds for all that follows, this node having no group of its own.
    if (lightsOnly.getValue()) withoutGlobalAmbient(action->getState());
    // The Background first, so that it is behind everything.
    drawingBound = true;
    for (const Bindable kind : {Bindable::Background, Bindable::Fog}) {
      for (int i = 0; i < candidates.getNum(); ++i) {
        SoNode* node = candidates[i];
        if (bindableKind(node) != kind || !isBound(node)) continue;
        node->GLRender(action);
        break;
      }
    }
    drawingBound = false;
  }

 private:
  ~BoundEnvironment() override = default;

  // Coin lights every surface with a fifth of its colour even where no light reaches it; in
  // VRML97 only lights do, and their ambientIntensity.
  void withoutGlobalAmbient(SoState* state) {
    float ambient = 0;
    SbColor ambientColor;
    SbVec3f attenuation;
    int32_t fogType = 0;
    SbColor fogColor;
    float visibility = 0;
    float fogStart = 0;
    SoEnvironmentElement::get(state, ambient, ambientColor, attenuation, fogType, fogColor,
                              visibility, fogStart);
    SoEnvironmentElement::set(state, this, 0.0f, ambientColor, attenuation, fogType, fogColor,
                              visibility, fogStart);
  }
};

SO_NODE_SOURCE(BoundEnvironment)

namespace {

// Coin names its VRML97 node types "VRMLTransform", "VRMLShape"...; a VRML97 file holds nothing
// else at its top.
bool isVrml97(SoNode* world) {
  const SoChildList* children = world ? world->getChildren() : nullptr;
  if (!children) return false;
  for (int i = 0; i < children->getLength(); ++i) {
    const SbName name = (*children)[i]->getTypeId().getName();
    if (std::strncmp(name.getString(), "VRML", 4) == 0) return true;
  }
  return false;
}

SoSFBool* boolField(SoNode* node, const char* name) {
  SoField* field = node ? node->getField(name) : nullptr;
  return field && field->isOfType(SoSFBool::getClassTypeId()) ? static_cast<SoSFBool*>(field)
                                                              : nullptr;
}

}  // namespace

std::optional<Bindable> bindableKind(const SoNode* node) {
  if (!node) return std::nullopt;
  const SoType type = node->getTypeId();
  if (type.isDerivedFrom(SoVRMLBackground::getClassTypeId())) return Bindable::Background;
  if (type.isDerivedFrom(SoVRMLFog::getClassTypeId())) return Bindable::Fog;
  if (type.isDerivedFrom(SoVRMLNavigationInfo::getClassTypeId())) return Bindable::NavigationInfo;
  if (type.isDerivedFrom(SoVRMLViewpoint::getClassTypeId())) return Bindable::Viewpoint;
  return std::nullopt;
}

std::vector<BindableNode> findBindables(SoNode* root) {
  std::vector<BindableNode> found;
  std::vector<SoNode*> inlines;
  const auto isInline = [](SoNode* node) { return node->isOfType(SoVRMLInline::getClassTypeId()); };
  walkScene(
      root,
      [&](SoNode* node) {
        if (const auto kind = bindableKind(node)) found.push_back({node, *kind, false});
        if (isInline(node)) inlines.push_back(node);
      },
      {}, [&](SoNode* node) { return !isInline(node); });
  for (SoNode* part : inlines) {
    walkScene(part, [&](SoNode* node) {
      if (const auto kind = bindableKind(node)) found.push_back({node, *kind, true});
    });
  }
  return found;
}

SoSFBool* isBoundField(SoNode* node) { return boolField(node, "isBound"); }

SoSFBool* setBindField(SoNode* node) { return boolField(node, "set_bind"); }

bool isBound(SoNode* node) {
  const SoSFBool* field = isBoundField(node);
  return field && field->getValue();
}

SoNode* firstOf(const std::vector<BindableNode>& found, Bindable kind) {
  for (const BindableNode& bindable : found) {
    if (bindable.kind == kind && !bindable.inInline) return bindable.node;
  }
  return nullptr;
}

void bindFirst(const std::vector<BindableNode>& found) {
  for (const BindableNode& bindable : found) {
    SoSFBool* bound = isBoundField(bindable.node);
    const bool first = firstOf(found, bindable.kind) == bindable.node;
    if (bound && bound->getValue() != first) bound->setValue(first);
  }
}

SoNode* boundOf(const std::vector<BindableNode>& found, Bindable kind) {
  for (const BindableNode& bindable : found) {
    if (bindable.kind == kind && isBound(bindable.node)) return bindable.node;
  }
  return nullptr;
}

bool headlightWanted(const std::vector<BindableNode>& found) {
  const auto* navigation =
      static_cast<SoVRMLNavigationInfo*>(boundOf(found, Bindable::NavigationInfo));
  return !navigation || navigation->headlight.getValue();
}

void installBindableNodes() {
  static bool done = false;
  if (done) return;
  done = true;
  BoundEnvironment::initClass();
  SoType::overrideType(SoVRMLBackground::getClassTypeId(), newBackground);
  SoType::overrideType(SoVRMLFog::getClassTypeId(), newFog);
}

SoNode* newBoundEnvironment(SoNode* world, const std::vector<BindableNode>& found) {
  installBindableNodes();
  auto* environment = new BoundEnvironment;
  environment->lightsOnly = isVrml97(world);
  for (const BindableNode& bindable : found) {
    if (bindable.kind == Bindable::Background || bindable.kind == Bindable::Fog)
      environment->candidates.set1Value(environment->candidates.getNum(), bindable.node);
  }
  return environment;
}

}  // namespace pelorane::coin
