// What the geometry under the pointer responds to: an Anchor, a pointing-device sensor of its
// group or one above, or nothing (the press then moves the view).
#pragma once

#include <QString>
#include <QStringList>

class SoNode;
class SoPath;

namespace pelorane::coin {

struct PointerTarget {
  enum class Kind { None, Sensor, Anchor };
  Kind kind = Kind::None;
  QStringList urls;     // Anchor: its url field, as written
  QString description;  // Anchor
  QString namingFile;   // Anchor: the file that names it (the world's, or an Inline part's)

  bool operator==(const PointerTarget& other) const {
    return kind == other.kind && urls == other.urls && description == other.description &&
           namingFile == other.namingFile;
  }
  bool operator!=(const PointerTarget& other) const { return !(*this == other); }
};

// Whether a scene holds a TouchSensor, PlaneSensor, CylinderSensor or SphereSensor, or an
// Anchor: only then is anything under the pointer worth a pick.
struct PointerNodes {
  bool sensors = false;
  bool anchors = false;
  bool any() const { return sensors || anchors; }
};
PointerNodes findPointerNodes(SoNode* scene);

// The innermost Anchor or enabled sensor that the geometry at the end of `picked` (a path
// from a pick, Inline parts included) answers to; `worldFile` is the file of the scene's root.
PointerTarget pointerTargetOf(const SoPath* picked, const QString& worldFile);

}  // namespace pelorane::coin
