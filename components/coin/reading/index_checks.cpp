#include "index_checks.h"

#include <Inventor/VRMLnodes/SoVRMLColor.h>
#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedLineSet.h>
#include <Inventor/VRMLnodes/SoVRMLPointSet.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoShape.h>

#include <algorithm>
#include <vector>

#include "checked_shapes.h"
#include "drawing/scene_walk.h"
#include "shape_indices.h"

namespace pelorane::coin {
namespace {

// Each repair removes one array; a shape has no more than these to lose.
constexpr int kMaxRepairs = 3;

const char* lost(ShapePart part) {
  switch (part) {
    case ShapePart::Colors:
      return "couleurs ignorées";
    case ShapePart::Normals:
      return "normales ignorées";
    default:
      return "coordonnées de texture ignorées";
  }
}

// A grid coloured per face is drawn by rows of quads that take one colour per point: the
// colours it has, then its last one again, are as many as that.
bool lengthenGridColors(SoNode* shape) {
  if (!shape->isOfType(SoVRMLElevationGrid::getClassTypeId())) return false;
  auto* grid = static_cast<SoVRMLElevationGrid*>(shape);
  SoNode* node = grid->color.getValue();
  if (grid->colorPerVertex.getValue() || !node || !node->isOfType(SoVRMLColor::getClassTypeId()))
    return false;
  auto& colors = static_cast<SoVRMLColor*>(node)->color;
  const std::int64_t x = grid->xDimension.getValue();
  const std::int64_t z = grid->zDimension.getValue();
  // The heights already bound the grid, and with them its size.
  if (colors.getNum() < (x - 1) * (z - 1) || colors.getNum() == 0 || grid->height.getNum() < x * z)
    return false;
  const SbColor last = colors[colors.getNum() - 1];
  const int have = colors.getNum();
  colors.setNum(static_cast<int>(x * z));
  SbColor* values = colors.startEditing();
  std::fill(values + have, values + x * z, last);
  colors.finishEditing();
  return true;
}

// Takes away the array `part` names from a VRML97 shape.
void dropArray(SoNode* shape, ShapePart part) {
  if (shape->isOfType(SoVRMLIndexedFaceSet::getClassTypeId())) {
    auto* set = static_cast<SoVRMLIndexedFaceSet*>(shape);
    if (part == ShapePart::Colors) {
      set->color = nullptr;
      set->colorIndex.setNum(0);
    } else if (part == ShapePart::Normals) {
      set->normal = nullptr;
      set->normalIndex.setNum(0);
    } else {
      set->texCoord = nullptr;
      set->texCoordIndex.setNum(0);
    }
  } else if (shape->isOfType(SoVRMLIndexedLineSet::getClassTypeId())) {
    auto* set = static_cast<SoVRMLIndexedLineSet*>(shape);
    set->color = nullptr;
    set->colorIndex.setNum(0);
  } else if (shape->isOfType(SoVRMLPointSet::getClassTypeId())) {
    static_cast<SoVRMLPointSet*>(shape)->color = nullptr;
  } else if (shape->isOfType(SoVRMLElevationGrid::getClassTypeId())) {
    auto* grid = static_cast<SoVRMLElevationGrid*>(shape);
    if (part == ShapePart::Colors) grid->color = nullptr;
    if (part == ShapePart::Normals) grid->normal = nullptr;
    if (part == ShapePart::TexCoords) grid->texCoord = nullptr;
  }
}

// A VRML97 shape holds all it reads: its arrays are repaired while they can be.
void repair(SoNode* shape, QStringList& warnings) {
  for (int attempt = 0; attempt < kMaxRepairs; ++attempt) {
    const std::optional<ShapeFault> fault = checkShape(shape, drawnInputs(shape));
    if (!fault || fault->quiet) return;
    if (fault->part != ShapePart::Colors && fault->part != ShapePart::Normals &&
        fault->part != ShapePart::TexCoords)
      return;  // the points: the shape is left out as it meets a traversal
    if (fault->part == ShapePart::Colors && lengthenGridColors(shape)) continue;
    dropArray(shape, fault->part);
    warnings << QStringLiteral("%1 : %2 (%3)")
                    .arg(shapeName(shape), QString::fromUtf8(lost(fault->part)), fault->reason);
  }
}

SoCallbackAction::Response checkInPlace(void*, SoCallbackAction* action, const SoNode* node) {
  // As a frame will meet it, colours and materials included.
  shapeAllowed(const_cast<SoNode*>(node), action, true);
  return SoCallbackAction::CONTINUE;
}

}  // namespace

void checkIndices(SoNode* root, QStringList& warnings) {
  std::vector<SoNode*> shapes;
  walkScene(root, [&](SoNode* node) {
    if (isCheckedShape(node)) shapes.push_back(node);
  });
  if (shapes.empty()) return;
  for (SoNode* shape : shapes) repair(shape, warnings);
  // What is still faulty is told once here, as it is met where the scene holds it.
  const ShapeReport previous =
      setShapeReport([&warnings](const QString& text) { warnings << text; });
  SoCallbackAction traversal;
  traversal.addPreCallback(SoShape::getClassTypeId(), checkInPlace, nullptr);
  traversal.apply(root);
  setShapeReport(previous);
}

}  // namespace pelorane::coin
