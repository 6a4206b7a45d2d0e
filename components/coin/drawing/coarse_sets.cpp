#include "coarse_sets.h"

#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLNormal.h>
#include <Inventor/VRMLnodes/SoVRMLScript.h>

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "coarse_mesh.h"
#include "face_normals.h"
#include "scene_walk.h"

namespace pelorane::coin {
namespace {

// Smaller sets cost little to draw.
constexpr int kMinCoordIndices = 4096;
// What the copies of a world hold together, about, and the share of each set's triangles
// they keep: enough to see the shapes turn, few enough for software OpenGL.
constexpr double kWorldTriangles = 100'000;
constexpr double kLeastShare = 0.01;
constexpr double kMostShare = 0.05;
constexpr std::size_t kFewestPoints = 8;
// The thread's niceness: about a tenth of a core that the drawing keeps busy.
constexpr int kNice = 10;

bool named(const SoNode* node) { return node->getName().getLength() > 0; }

// The set's points, when nothing can change the set or them and the set has nothing a copy
// would lose besides detail.
SoVRMLCoordinate* unchangingPoints(SoVRMLIndexedFaceSet* set) {
  if (set->coordIndex.getNum() < kMinCoordIndices || named(set) || set->color.getValue() ||
      set->texCoord.getValue())
    return nullptr;
  SoNode* coord = set->coord.getValue();
  if (!coord || !coord->isOfType(SoVRMLCoordinate::getClassTypeId()) || named(coord))
    return nullptr;
  auto* points = static_cast<SoVRMLCoordinate*>(coord);
  const std::array<const SoField*, 15> inputs{
      &set->coord,          &set->coordIndex,    &set->creaseAngle, &set->ccw,
      &set->solid,          &set->convex,        &set->color,       &set->colorIndex,
      &set->colorPerVertex, &set->normal,        &set->normalIndex, &set->normalPerVertex,
      &set->texCoord,       &set->texCoordIndex, &points->point};
  if (std::any_of(inputs.begin(), inputs.end(), [](const SoField* f) { return f->isConnected(); }))
    return nullptr;
  return points;
}

SoNode* copyNode(const CoarseMesh& mesh, const std::optional<FaceNormals>& normals,
                 const SoVRMLIndexedFaceSet& set) {
  auto* coord = new SoVRMLCoordinate;
  coord->point.setValues(0, static_cast<int>(mesh.points.size() / 3),
                         reinterpret_cast<const SbVec3f*>(mesh.points.data()));
  auto* copy = new SoVRMLIndexedFaceSet;
  copy->ref();
  copy->coord.setValue(coord);
  copy->coordIndex.setValues(0, static_cast<int>(mesh.coordIndex.size()), mesh.coordIndex.data());
  copy->ccw.setValue(set.ccw.getValue());
  copy->solid.setValue(set.solid.getValue());
  copy->creaseAngle.setValue(set.creaseAngle.getValue());
  if (normals) {
    auto* normal = new SoVRMLNormal;
    normal->vector.setValues(0, static_cast<int>(normals->normals.size()),
                             reinterpret_cast<const SbVec3f*>(normals->normals.data()));
    copy->normal.setValue(normal);
    if (normals->binding == NormalBinding::PerFace) copy->normalPerVertex.setValue(FALSE);
    if (normals->binding == NormalBinding::PerCorner)
      copy->normalIndex.setValues(0, static_cast<int>(normals->index.size()),
                                  normals->index.data());
  }
  return copy;
}

}  // namespace

struct CoarseSets::Source {
  SoVRMLIndexedFaceSet* set;
  std::span<const float> points;
  std::span<const std::int32_t> coordIndex;
  float creaseAngle;
  bool ccw;
  std::size_t targetPoints;
};

struct CoarseSets::Made {
  std::optional<CoarseMesh> mesh;
  std::optional<FaceNormals> normals;
};

CoarseSets::CoarseSets(SoNode* root, std::function<void()> ready)
    : receiver_(std::make_unique<QObject>()) {
  std::vector<SoVRMLIndexedFaceSet*> sets;
  bool hasScript = false;
  walkScene(root, [&](SoNode* node) {
    if (node->isOfType(SoVRMLScript::getClassTypeId())) hasScript = true;
    if (node->isOfType(SoVRMLIndexedFaceSet::getClassTypeId()))
      sets.push_back(static_cast<SoVRMLIndexedFaceSet*>(node));
  });
  // A script may reach any node through the fields it is given.
  if (hasScript) sets.clear();
  double entries = 0;
  for (SoVRMLIndexedFaceSet* set : sets) {
    const SoVRMLCoordinate* points = unchangingPoints(set);
    if (!points) continue;
    sources_.push_back(
        {set,
         {reinterpret_cast<const float*>(points->point.getValues(0)),
          static_cast<std::size_t>(points->point.getNum()) * 3},
         {set->coordIndex.getValues(0), static_cast<std::size_t>(set->coordIndex.getNum())},
         set->creaseAngle.getValue(),
         set->ccw.getValue() != FALSE,
         static_cast<std::size_t>(points->point.getNum())});
    entries += set->coordIndex.getNum();
  }
  // About two triangles for each five entries of a set of quads.
  const double share =
      std::clamp(kWorldTriangles / std::max(entries * 0.4, 1.0), kLeastShare, kMostShare);
  for (Source& source : sources_)
    source.targetPoints = std::max(
        kFewestPoints, static_cast<std::size_t>(static_cast<double>(source.targetPoints) * share));
  made_.resize(sources_.size());
  thread_ = std::thread([this, ready = std::move(ready)] {
    pthread_setname_np(pthread_self(), "pelorane-coarse");
    // Behind the drawing and the event loop, the world's first frames first, yet not starved
    // by an animated world that keeps every core busy.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice);
    make();
    // The receiver goes after this thread is joined; Qt drops the call if it went first.
    QMetaObject::invokeMethod(receiver_.get(), ready, Qt::QueuedConnection);
  });
}

CoarseSets::~CoarseSets() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (auto& [node, copy] : copies_) copy->unref();
}

void CoarseSets::make() {
  for (std::size_t i = 0; i < sources_.size() && !stop_; ++i) {
    const Source& source = sources_[i];
    Made& made = made_[i];
    made.mesh = coarsenMesh(source.points, source.coordIndex, source.targetPoints);
    if (made.mesh)
      made.normals = computeFaceNormals(made.mesh->points, made.mesh->coordIndex,
                                        source.creaseAngle, source.ccw);
  }
}

void CoarseSets::finish() {
  if (!thread_.joinable()) return;
  thread_.join();  // it ended with `ready`
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const Made& made = made_[i];
    if (made.mesh) copies_[sources_[i].set] = copyNode(*made.mesh, made.normals, *sources_[i].set);
  }
  made_.clear();
}

SoNode* CoarseSets::copyOf(const SoNode* node) const {
  const auto found = copies_.find(node);
  return found == copies_.end() ? nullptr : found->second;
}

}  // namespace pelorane::coin
