/*
 * Computes the normals of large indexed face sets that have none and attaches them to the scene.
 * The graph is walked once in full, and a single Script found anywhere leaves the whole scene as
 * it was. Otherwise each set found is checked for inputs that could still change, and the ones
 * that pass get their normals. Coin's fields are lent the computed arrays instead of copying them,
 * so what is added to `kept` must live at least as long as the nodes that point into it.
 */
#include "scene_normals.h"

#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLNormal.h>
#include <Inventor/VRMLnodes/SoVRMLScript.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoProtoInstance.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "face_normals.h"

namespace pelorane::coin {
namespace {

// Smaller sets keep Coin's own normals: they cost little, and the less the scene is touched
// the better.
constexpr int kMinCoordIndices = 4096;

// Gathers the face sets reachable from a node through child lists, node fields and PROTO
// instances. A node is marked seen before the walk goes below it, so one shared by several parents
// is listed once and a cycle ends.
class FaceSets {
 public:
  void collect(SoNode* node) {
    if (!node || !seen_.insert(node).second) return;
    if (node->isOfType(SoVRMLScript::getClassTypeId())) hasScript = true;
    if (node->isOfType(SoVRMLIndexedFaceSet::getClassTypeId()))
      found.push_back(static_cast<SoVRMLIndexedFaceSet*>(node));
    // A shape holds its geometry in a field, not in a child list, so walking children alone would
    // miss the face sets. A node reached by both ways is stopped by `seen_` the second time.
    collectFields(node);
    // The instance's own interface fields may hold nodes, Scripts included, that the fields of the
    // PROTO's root node do not lead to.
    if (SoProtoInstance* instance = SoProtoInstance::findProtoInstance(node))
      collectFields(instance);
    if (SoChildList* children = node->getChildren())
      for (int i = 0; i < children->getLength(); ++i) collect((*children)[i]);
  }

  std::vector<SoVRMLIndexedFaceSet*> found;
  bool hasScript = false;

 private:
  void collectFields(SoFieldContainer* container) {
    SoFieldList fields;
    container->getFields(fields);
    for (int i = 0; i < fields.getLength(); ++i) {
      SoField* field = fields[i];
      if (field->isOfType(SoSFNode::getClassTypeId())) {
        collect(static_cast<SoSFNode*>(field)->getValue());
      } else if (field->isOfType(SoMFNode::getClassTypeId())) {
        auto* nodes = static_cast<SoMFNode*>(field);
        for (int k = 0; k < nodes->getNum(); ++k) collect((*nodes)[k]);
      }
    }
  }

  std::unordered_set<SoNode*> seen_;
};

bool named(const SoNode* node) { return node->getName().getLength() > 0; }

// The set and the points its normals are made from, when nothing can change either.
SoVRMLCoordinate* fixedPoints(SoVRMLIndexedFaceSet* set) {
  // Sets with normals of their own, or meant to be flat per face, are left alone. The count
  // includes the -1 that ends each face: 820 quads make 4100 entries and pass, 819 make 4095 and
  // do not.
  if (set->normal.getValue() || set->normalIndex.getNum() > 0 || !set->normalPerVertex.getValue() ||
      set->coordIndex.getNum() < kMinCoordIndices)
    return nullptr;
  SoNode* coord = set->coord.getValue();
  if (!coord || !coord->isOfType(SoVRMLCoordinate::getClassTypeId())) return nullptr;
  auto* points = static_cast<SoVRMLCoordinate*>(coord);
  // A name is how a ROUTE or a lookup reaches a node later, and a change made that way would leave
  // the stored normals out of date.
  if (named(set) || named(points)) return nullptr;
  // The first four and the points decide the result; the normal fields are here because a
  // connection could overwrite what putNormals writes into them.
  const std::array<const SoField*, 8> inputs{
      &set->coord,  &set->coordIndex,  &set->creaseAngle,     &set->ccw,
      &set->normal, &set->normalIndex, &set->normalPerVertex, &points->point};
  if (std::any_of(inputs.begin(), inputs.end(), [](const SoField* f) { return f->isConnected(); }))
    return nullptr;
  return points;
}

void putNormals(SoVRMLIndexedFaceSet* set, const SoVRMLCoordinate& points, SceneArrays& kept) {
  const auto* xyz = reinterpret_cast<const float*>(points.point.getValues(0));
  // The points are passed as a flat run of floats, three to a point: 1000 points give a length of
  // 3000.
  auto normals = computeFaceNormals(
      {xyz, static_cast<std::size_t>(points.point.getNum()) * 3},
      {set->coordIndex.getValues(0), static_cast<std::size_t>(set->coordIndex.getNum())},
      set->creaseAngle.getValue(), set->ccw.getValue());
  if (!normals) return;
  // The arrays get their final heap address before any field points at them; the move into `kept`
  // below moves only the handle.
  auto made = std::make_shared<const FaceNormals>(std::move(*normals));
  auto* normal = new SoVRMLNormal;
  // The count is in vectors, not in floats.
  normal->vector.setValuesPointer(static_cast<int>(made->normals.size()),
                                  reinterpret_cast<const float*>(made->normals.data()));
  // With the flag off and no normalIndex, normals are taken one per face in order. A binding that
  // is neither of these two leaves both fields as they were, and coordIndex then picks the normals
  // too.
  if (made->binding == FaceNormals::Binding::PerFace) set->normalPerVertex.setValue(FALSE);
  if (made->binding == FaceNormals::Binding::PerCorner)
    set->normalIndex.setValuesPointer(static_cast<int>(made->index.size()), made->index.data());
  set->normal.setValue(normal);
  kept.push_back(std::move(made));
}

}  // namespace

// Collecting finishes before anything is changed, because a Script may turn up after the last face
// set, and so the walk never meets the normals added here. A null root collects nothing.
void putFaceNormals(SoNode* root, SceneArrays& kept) {
  FaceSets sets;
  sets.collect(root);
  // A script may reach any node through the fields it is given.
  if (sets.hasScript) return;
  for (SoVRMLIndexedFaceSet* set : sets.found)
    if (const SoVRMLCoordinate* points = fixedPoints(set)) putNormals(set, *points, kept);
}

}  // namespace pelorane::coin
