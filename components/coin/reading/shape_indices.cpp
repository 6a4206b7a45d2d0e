/*
 * Gathers what a shape would read at one point of a traversal and hands it to the check for its
 * kind. shapeInputs() takes array sizes and bindings from the action's state, then lets a
 * vertexProperty replace them; a VRML97 shape takes only a texture coordinate count from there.
 * checkShape() is not given the state, so whatever it needs from it has to be in ShapeInputs.
 * drawnInputs() fills the same struct without a traversal and leaves the array counts at -1.
 */
#include "shape_indices.h"

#include <Inventor/actions/SoAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoMaterialBindingElement.h>
#include <Inventor/elements/SoMultiTextureCoordinateElement.h>
#include <Inventor/elements/SoMultiTextureEnabledElement.h>
#include <Inventor/elements/SoNormalBindingElement.h>
#include <Inventor/elements/SoNormalElement.h>
#include <Inventor/elements/SoTextureCoordinateBindingElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/nodes/SoVertexShape.h>

#include <algorithm>

#include "checked_shapes.h"
#include "shape_reads.h"
#include "state_shape_checks.h"
#include "vrml_shape_checks.h"

namespace pelorane::coin {
namespace {

template <typename Element>
bool enabled(const SoState* state) {
  // Asked before an element is read: an action enables only some elements, and its state holds no
  // instance of the others.
  return state->isElementEnabled(Element::getClassStackIndex());
}

// Explicit texture coordinates on the units that are textured: the fewest of them, or -1 when
// no textured unit reads explicit ones. `firstUnit`, when not negative, is what unit 0 has.
std::int32_t texturedCoordinates(SoState* state, std::int32_t firstUnit = -1) {
  if (!enabled<SoMultiTextureEnabledElement>(state) ||
      !enabled<SoMultiTextureCoordinateElement>(state))
    return -1;
  int last = -1;
  const SbBool* units = SoMultiTextureEnabledElement::getEnabledUnits(state, last);
  const SoMultiTextureCoordinateElement* coords =
      SoMultiTextureCoordinateElement::getInstance(state);
  std::int32_t fewest = -1;
  for (int unit = 0; units && unit <= last; ++unit) {
    if (!units[unit]) continue;
    std::int32_t n = -1;
    if (unit == 0 && firstUnit >= 0)
      n = firstUnit;
    else if (coords->getType(unit) == SoMultiTextureCoordinateElement::EXPLICIT)
      n = coords->getNum(unit);
    // A single count stands for all the units, so the smallest decides: 8 on unit 0 and 5 on unit
    // 2 give 5. A unit whose coordinates are not explicit leaves n at -1 and has no say.
    if (n >= 0) fewest = fewest < 0 ? n : std::min(fewest, n);
  }
  return fewest;
}

void readState(SoState* state, ShapeInputs& inputs) {
  if (enabled<SoCoordinateElement>(state))
    inputs.coords = SoCoordinateElement::getInstance(state)->getNum();
  if (enabled<SoLazyElement>(state))
    inputs.materials = SoLazyElement::getInstance(state)->getNumDiffuse();
  if (enabled<SoNormalElement>(state))
    inputs.normals = SoNormalElement::getInstance(state)->getNum();
  // Only a frame reads the materials: the other actions just number them.
  if (inputs.rendering && enabled<SoMaterialBindingElement>(state))
    inputs.materialBinding = SoMaterialBindingElement::get(state);
  if (enabled<SoNormalBindingElement>(state))
    inputs.normalBinding = SoNormalBindingElement::get(state);
  if (enabled<SoTextureCoordinateBindingElement>(state))
    inputs.texCoordBinding = SoTextureCoordinateBindingElement::get(state);
}

// What a vertexProperty puts in place of the state's arrays, as it does when the shape applies
// it: each of its arrays that is not empty, with its binding.
void applyProperties(const SoVertexProperty& properties, SoState* state, ShapeInputs& inputs) {
  // An empty array leaves the state's count in force, and for normals and colours the state's
  // binding with it.
  if (properties.vertex.getNum() > 0) inputs.coords = properties.vertex.getNum();
  if (properties.normal.getNum() > 0) {
    inputs.normals = properties.normal.getNum();
    inputs.normalBinding = properties.normalBinding.getValue();
  }
  if (properties.orderedRGBA.getNum() > 0) {
    inputs.materials = properties.orderedRGBA.getNum();
    if (inputs.rendering) inputs.materialBinding = properties.materialBinding.getValue();
  }
  // Whichever of the two fields is filled serves unit 0; when both are empty, -1 sends that unit
  // back to the state's own coordinates.
  const int texCoords = std::max(properties.texCoord.getNum(), properties.texCoord3.getNum());
  inputs.texCoords = texturedCoordinates(state, texCoords > 0 ? texCoords : -1);
}

}  // namespace

bool isCheckedShape(const SoNode* shape) { return isVrmlCheckedShape(shape) || readsState(shape); }

ShapeInputs shapeInputs(SoNode* shape, SoAction* action, bool drawn) {
  ShapeInputs inputs;
  // Set ahead of the early returns, so that even inputs with nothing else in them change when the
  // shape does.
  inputs.nodeId = shape->getNodeId();
  inputs.rendering = drawn;
  inputs.bounding = action->isOfType(SoGetBoundingBoxAction::getClassTypeId());
  SoState* state = action->getState();
  if (!state) return inputs;
  if (!readsState(shape)) {
    // A VRML97 set without texture coordinates of its own may read the state's.
    inputs.texCoords = texturedCoordinates(state);
    return inputs;
  }
  SoNode* properties = is<SoVertexShape>(shape)
                           ? static_cast<SoVertexShape*>(shape)->vertexProperty.getValue()
                           : nullptr;
  // Tested before the cast to SoVertexProperty further down. coords is still -1 on this return, so
  // the check has to look at this flag before it takes -1 for a shape without points.
  if (properties && !is<SoVertexProperty>(properties)) {
    inputs.vertexPropertyWrong = true;
    return inputs;
  }
  // The state comes first, since applyProperties() overwrites only what the property fills.
  readState(state, inputs);
  if (properties) {
    applyProperties(*static_cast<SoVertexProperty*>(properties), state, inputs);
  } else {
    inputs.texCoords = texturedCoordinates(state);
  }
  return inputs;
}

// With coords left at -1, a shape that reads the state would be judged to have no points, so these
// inputs suit VRML97 shapes alone.
ShapeInputs drawnInputs(SoNode* shape) {
  ShapeInputs inputs;
  inputs.nodeId = shape->getNodeId();
  inputs.rendering = true;
  return inputs;
}

std::optional<ShapeFault> checkShape(SoNode* shape, const ShapeInputs& inputs) {
  if (isVrmlCheckedShape(shape)) return checkVrmlShape(shape, inputs);
  if (readsState(shape)) return checkStateShape(*shape, inputs);
  // A type without a check gets the same answer as a sound shape; isCheckedShape() tells the two
  // apart.
  return std::nullopt;
}

QString shapeName(const SoNode* shape) {
  QString type = QString::fromLatin1(fileType(shape).getName().getString());
  // VRMLIndexedFaceSet is shown as IndexedFaceSet, followed by its DEF name in guillemets if it
  // has one.
  if (type.startsWith(QLatin1String("VRML"))) type.remove(0, 4);
  const SbName name = shape->getName();
  if (name.getLength() == 0) return type;
  return QStringLiteral("%1 « %2 »").arg(type, QString::fromUtf8(name.getString()));
}

}  // namespace pelorane::coin
