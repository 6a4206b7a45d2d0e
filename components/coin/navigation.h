// The four client classes this component serves, each with its own way of moving through the
// world, so that choosing another client changes something the user can feel.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class SoQtViewer;

namespace pelorane::coin {

enum class Navigation {
  Examiner,  // Cosmo Player: turn the world around its centre
  Fly,       // Cortona: fly through the world
  Plane,     // Blaxxun: pan and zoom in the view plane
  Plain,     // Pivoron: examiner without decorations
};

QStringList servedClassIds();

// Nothing when the class identifier (compared without regard to case) is not served here.
std::optional<Navigation> navigationFor(const QString& classId);

QString navigationName(Navigation navigation);

// A new viewer embedded in `parent`. The caller deletes it, then its base widget.
SoQtViewer* createViewer(Navigation navigation, QWidget* parent);

}  // namespace pelorane::coin
