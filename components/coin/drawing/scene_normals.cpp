#include "scene_normals.h"

#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLNormal.h>
#include <Inventor/VRMLnodes/SoVRMLScript.h>

#include <algorithm>
#include <array>
#include <vector>

#include "face_normals.h"
#include "scene_walk.h"

namespace pelorane::coin {
namespace {

// Smaller sets keep Coin's own normals: they cost little, and the less the scene is touched
// the better.
constexpr int kMinCoordIndices = 4096;

bool named(const SoNode* node) { return node->getName().getLength() > 0; }

// The set and the points its normals are made from, when nothing can change either.
SoVRMLCoordinate* fixedPoints(SoVRMLIndexedFaceSet* set) {
  if (set->normal.getValue() || set->normalIndex.getNum() > 0 || !set->normalPerVertex.getValue() ||
      set->coordIndex.getNum() < kMinCoordIndices)
    return nullptr;
  SoNode* coord = set->coord.getValue();
  if (!coord || !coord->isOfType(SoVRMLCoordinate::getClassTypeId())) return nullptr;
  auto* points = static_cast<SoVRMLCoordinate*>(coord);
  if (named(set) || named(points)) return nullptr;
  const std::array<const SoField*, 8> inputs{
      &set->coord,  &set->coordIndex,  &set->creaseAngle,     &set->ccw,
      &set->normal, &set->normalIndex, &set->normalPerVertex, &points->point};
  if (std::any_of(inputs.begin(), inputs.end(), [](const SoField* f) { return f->isConnected(); }))
    return nullptr;
  return points;
}

// The normals go into fields of Coin's own making: Coin frees and reallocates a field's values
// as its own when the field is later set to fewer or more values.
void putNormals(SoVRMLIndexedFaceSet* set, const SoVRMLCoordinate& points) {
  const auto* xyz = reinterpret_cast<const float*>(points.point.getValues(0));
  auto made = computeFaceNormals(
      {xyz, static_cast<std::size_t>(points.point.getNum()) * 3},
      {set->coordIndex.getValues(0), static_cast<std::size_t>(set->coordIndex.getNum())},
      set->creaseAngle.getValue(), set->ccw.getValue());
  if (!made) return;
  auto* normal = new SoVRMLNormal;
  normal->vector.setNum(static_cast<int>(made->normals.size()));
  SbVec3f* vectors = normal->vector.startEditing();
  for (const Vec3& n : made->normals) (vectors++)->setValue(n.x, n.y, n.z);
  normal->vector.finishEditing();
  if (made->binding == FaceNormals::Binding::PerFace) set->normalPerVertex.setValue(FALSE);
  if (made->binding == FaceNormals::Binding::PerCorner) {
    set->normalIndex.setNum(static_cast<int>(made->index.size()));
    std::copy(made->index.begin(), made->index.end(), set->normalIndex.startEditing());
    set->normalIndex.finishEditing();
  }
  set->normal.setValue(normal);
}

}  // namespace

void putFaceNormals(SoNode* root) {
  std::vector<SoVRMLIndexedFaceSet*> sets;
  bool hasScript = false;
  walkScene(root, [&](SoNode* node) {
    if (node->isOfType(SoVRMLScript::getClassTypeId())) hasScript = true;
    if (node->isOfType(SoVRMLIndexedFaceSet::getClassTypeId()))
      sets.push_back(static_cast<SoVRMLIndexedFaceSet*>(node));
  });
  // A script may reach any node through the fields it is given.
  if (hasScript) return;
  for (SoVRMLIndexedFaceSet* set : sets)
    if (const SoVRMLCoordinate* points = fixedPoints(set)) putNormals(set, *points);
}

}  // namespace pelorane::coin
