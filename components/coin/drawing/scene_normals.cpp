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

// The normals are written into fields of Coin's own making, which Coin frees and reallocates
// as its own when they are later set to fewer or more values.
class FieldsOut final : public NormalsOut {
 public:
  FieldsOut(SoVRMLIndexedFaceSet& set, SoVRMLNormal& normal) : set_(set), normal_(normal) {}
  std::span<Vec3> normals(NormalBinding binding, std::size_t count) override {
    if (binding == NormalBinding::PerFace) set_.normalPerVertex.setValue(FALSE);
    normal_.vector.setNum(static_cast<int>(count));
    return {reinterpret_cast<Vec3*>(normal_.vector.startEditing()), count};
  }
  std::span<std::int32_t> index(std::size_t count) override {
    set_.normalIndex.setNum(static_cast<int>(count));
    indexed_ = true;
    return {set_.normalIndex.startEditing(), count};
  }
  // Once the normals are written: the set takes them.
  void finish() {
    normal_.vector.finishEditing();
    if (indexed_) set_.normalIndex.finishEditing();
    set_.normal.setValue(&normal_);
  }

 private:
  SoVRMLIndexedFaceSet& set_;
  SoVRMLNormal& normal_;
  bool indexed_ = false;
};

void putNormals(SoVRMLIndexedFaceSet* set, const SoVRMLCoordinate& points) {
  const auto* xyz = reinterpret_cast<const float*>(points.point.getValues(0));
  auto* normal = new SoVRMLNormal;
  normal->ref();
  FieldsOut out(*set, *normal);
  if (computeFaceNormals(
          {xyz, static_cast<std::size_t>(points.point.getNum()) * 3},
          {set->coordIndex.getValues(0), static_cast<std::size_t>(set->coordIndex.getNum())},
          set->creaseAngle.getValue(), set->ccw.getValue(), out))
    out.finish();
  normal->unref();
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
