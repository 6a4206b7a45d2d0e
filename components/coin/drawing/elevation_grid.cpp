/*
 * Draws an elevation grid with per-face colours through an indexed face set kept inside the node.
 * Changes to the grid's heights, dimensions or spacing only mark the points stale; the next
 * request for the face set rebuilds them, then carries over the remaining fields. Grids without
 * per-face colours go to the base class. The override must be installed before a grid is created
 * for that grid to take this path.
 */
#include "elevation_grid.h"

#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLTextureCoordinate.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/misc/SoNotification.h>

#include <cstdint>

namespace pelorane::coin {
namespace {

// Setting a field notifies the node even when the value is the same, so an unchanged grid leaves
// its face set untouched from frame to frame.
template <class Field, class Value>
void setIfOther(Field& field, const Value& value) {
  if (field.getValue() != value) field.setValue(value);
}

void* newElevationGrid() { return new FaceColouredGrid; }

}  // namespace

void FaceColouredGrid::GLRender(SoGLRenderAction* action) {
  if (colorPerVertex.getValue() || !color.getValue()) {
    SoVRMLElevationGrid::GLRender(action);
    return;
  }
  if (SoVRMLIndexedFaceSet* faces = faceSet()) faces->GLRender(action);
}

void FaceColouredGrid::notify(SoNotList* list) {
  // A change within the Color, Normal or TextureCoordinate node reaches the face set itself.
  const SoField* changed = list->getLastField();
  // A notification that names no field counts as a change of the points. Colours, normals and
  // flags need no mark, since faceSet() compares them at each call.
  if (!changed || changed == &height || changed == &xDimension || changed == &zDimension ||
      changed == &xSpacing || changed == &zSpacing)
    pointsStale_ = true;
  SoVRMLElevationGrid::notify(list);
}

FaceColouredGrid::FaceColouredGrid() : faces_(new SoVRMLIndexedFaceSet) {
  // Nodes start with a count of zero; this reference keeps the face set alive, as it has no parent
  // in the scene.
  faces_->ref();
  faces_->colorPerVertex = FALSE;
}

FaceColouredGrid::~FaceColouredGrid() {
  faces_->unref();
  if (coordinate_) coordinate_->unref();
  if (ownTexCoord_) ownTexCoord_->unref();
}

SoVRMLIndexedFaceSet* FaceColouredGrid::faceSet() {
  if (pointsStale_) makePoints();
  if (!coordinate_) return nullptr;
  setIfOther(faces_->color, color.getValue());
  setIfOther(faces_->normal, normal.getValue());
  setIfOther(faces_->texCoord, texCoord.getValue() ? texCoord.getValue() : ownTexCoord_);
  setIfOther(faces_->normalPerVertex, normalPerVertex.getValue());
  setIfOther(faces_->ccw, ccw.getValue());
  setIfOther(faces_->solid, solid.getValue());
  setIfOther(faces_->creaseAngle, creaseAngle.getValue());
  return faces_;
}

// The grid's points, its cells as quadrilaterals in the grid's order, and the texture
// coordinates a grid has when it names none: from 0 at the first point to 1 at the last, s along
// x and t along z.
void FaceColouredGrid::makePoints() {
  // Cleared before the size check, so a grid without faces is not tried again at each frame, only
  // after a relevant change.
  pointsStale_ = false;
  if (coordinate_) coordinate_->unref();
  if (ownTexCoord_) ownTexCoord_->unref();
  coordinate_ = nullptr;
  ownTexCoord_ = nullptr;
  faces_->coordIndex.setNum(0);
  // In 64 bits the product cannot wrap: 65,536 by 65,536 would be 0 in 32 bits and pass the check.
  const std::int64_t columns = xDimension.getValue();
  const std::int64_t rows = zDimension.getValue();
  // Fewer heights than points: Coin draws nothing of such a grid, and neither does this.
  if (columns < 2 || rows < 2 || columns * rows > height.getNum()) return;
  const int across = static_cast<int>(columns);
  const int down = static_cast<int>(rows);
  coordinate_ = new SoVRMLCoordinate;
  coordinate_->ref();
  ownTexCoord_ = new SoVRMLTextureCoordinate;
  ownTexCoord_->ref();
  coordinate_->point.setNum(across * down);
  ownTexCoord_->point.setNum(across * down);
  SbVec3f* points = coordinate_->point.startEditing();
  SbVec2f* texture = ownTexCoord_->point.startEditing();
  const float* heights = height.getValues(0);
  for (int z = 0; z < down; ++z) {
    for (int x = 0; x < across; ++x) {
      const int i = z * across + x;
      points[i].setValue(static_cast<float>(x) * xSpacing.getValue(), heights[i],
                         static_cast<float>(z) * zSpacing.getValue());
      // Both divisors are at least 1, as grids with fewer than two columns or rows have already
      // returned.
      texture[i].setValue(static_cast<float>(x) / static_cast<float>(across - 1),
                          static_cast<float>(z) / static_cast<float>(down - 1));
    }
  }
  coordinate_->point.finishEditing();
  ownTexCoord_->point.finishEditing();
  // Counterclockwise seen from above, as the grid's own faces.
  constexpr int kPerCell = 5;
  faces_->coordIndex.setNum((across - 1) * (down - 1) * kPerCell);
  int32_t* index = faces_->coordIndex.startEditing();
  for (int z = 0; z + 1 < down; ++z) {
    for (int x = 0; x + 1 < across; ++x) {
      // A grid of 3 by 2 points gives ten entries: 0, 3, 4, 1, -1 and 1, 4, 5, 2, -1.
      const int32_t corner = z * across + x;
      *index++ = corner;
      *index++ = corner + across;
      *index++ = corner + across + 1;
      *index++ = corner + 1;
      *index++ = -1;
    }
  }
  faces_->coordIndex.finishEditing();
  faces_->coord = coordinate_;
}

void installElevationGrid() {
  static bool done = false;
  if (done) return;
  done = true;
  SoType::overrideType(SoVRMLElevationGrid::getClassTypeId(), newElevationGrid);
}

SoNode* faceSetOf(SoNode* grid) {
  if (!grid || !grid->isOfType(SoVRMLElevationGrid::getClassTypeId())) return nullptr;
  // The override keeps Coin's type id, so only the C++ type tells this class from a plain grid.
  auto* faceColoured = dynamic_cast<FaceColouredGrid*>(grid);
  if (!faceColoured || faceColoured->colorPerVertex.getValue() || !faceColoured->color.getValue())
    return nullptr;
  return faceColoured->faceSet();
}

}  // namespace pelorane::coin
