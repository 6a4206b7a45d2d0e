#include "pointer_target.h"

#include <Inventor/SoFullPath.h>
#include <Inventor/VRMLnodes/SoVRMLAnchor.h>
#include <Inventor/VRMLnodes/SoVRMLDragSensor.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLTouchSensor.h>
#include <Inventor/misc/SoChildList.h>

#include <QFileInfo>
#include <unordered_set>

#include "reading/world_files.h"

namespace pelorane::coin {
namespace {

bool isSensor(const SoNode* node) {
  return node->isOfType(SoVRMLTouchSensor::getClassTypeId()) ||
         node->isOfType(SoVRMLDragSensor::getClassTypeId());
}

// Sensors enabled now: a ROUTE may switch them on and off.
bool isEnabledSensor(const SoNode* node) {
  if (node->isOfType(SoVRMLTouchSensor::getClassTypeId()))
    return static_cast<const SoVRMLTouchSensor*>(node)->enabled.getValue();
  if (node->isOfType(SoVRMLDragSensor::getClassTypeId()))
    return static_cast<const SoVRMLDragSensor*>(node)->enabled.getValue();
  return false;
}

bool hasSensorChild(const SoNode* group) {
  const SoChildList* children = group->getChildren();
  if (!children) return false;
  for (int i = 0; i < children->getLength(); ++i) {
    if (isEnabledSensor((*children)[i])) return true;
  }
  return false;
}

// Each node once, however often it is used; done once both kinds are found.
void find(SoNode* node, std::unordered_set<const SoNode*>& seen, PointerNodes& found) {
  if (!node || !seen.insert(node).second) return;
  found.anchors = found.anchors || node->isOfType(SoVRMLAnchor::getClassTypeId());
  found.sensors = found.sensors || isSensor(node);
  const SoChildList* children = node->getChildren();
  if (!children) return;
  for (int i = 0; i < children->getLength() && !(found.anchors && found.sensors); ++i)
    find((*children)[i], seen, found);
}

// An Inline's part is the first of its urls that names an existing file, as when it was read.
QString partOf(const SoVRMLInline* node, const QString& namingFile) {
  for (int i = 0; i < node->url.getNum(); ++i) {
    QString path = resolveUrl(QString::fromUtf8(node->url[i].getString()), namingFile);
    if (!path.isEmpty() && QFileInfo::exists(path)) return path;
  }
  return namingFile;
}

// The length of `path` with the nodes below an Inline (hidden children) included. Coin gives it
// through SoFullPath, a view of the same object that adds no data; the sanitizer's check of the
// object's type does not know that idiom.
__attribute__((no_sanitize("vptr"))) int fullLength(const SoPath* path) {
  return static_cast<const SoFullPath*>(path)->getLength();
}

PointerTarget anchorTarget(const SoPath* path, int index, const QString& worldFile) {
  const auto* anchor = static_cast<const SoVRMLAnchor*>(path->getNode(index));
  PointerTarget target;
  target.kind = PointerTarget::Kind::Anchor;
  for (int i = 0; i < anchor->url.getNum(); ++i)
    target.urls << QString::fromUtf8(anchor->url[i].getString());
  target.description = QString::fromUtf8(anchor->description.getValue().getString());
  target.namingFile = worldFile;
  for (int i = 0; i < index; ++i) {
    const SoNode* node = path->getNode(i);
    if (node->isOfType(SoVRMLInline::getClassTypeId()))
      target.namingFile = partOf(static_cast<const SoVRMLInline*>(node), target.namingFile);
  }
  return target;
}

}  // namespace

PointerNodes findPointerNodes(SoNode* scene) {
  std::unordered_set<const SoNode*> seen;
  PointerNodes found;
  find(scene, seen, found);
  return found;
}

PointerTarget pointerTargetOf(const SoPath* picked, const QString& worldFile) {
  if (!picked) return {};
  // From the geometry up: the innermost wins, as a sensor inside an Anchor takes the press.
  for (int i = fullLength(picked) - 2; i >= 0; --i) {
    const SoNode* node = picked->getNode(i);
    if (node->isOfType(SoVRMLAnchor::getClassTypeId())) return anchorTarget(picked, i, worldFile);
    if (hasSensorChild(node)) {
      PointerTarget target;
      target.kind = PointerTarget::Kind::Sensor;
      return target;
    }
  }
  return {};
}

}  // namespace pelorane::coin
