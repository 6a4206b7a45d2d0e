// The ways of moving through a world, one for each client class the component serves, so that
// choosing another client changes something the user can feel; and the viewers that give them.
#pragma once

#include <QSize>
#include <QString>

class QWidget;
class SoQtViewer;

namespace pelorane::coin {

class PointerRouter;

enum class Navigation {
  Examiner,  // Cosmo Player: turn the world around its centre
  Fly,       // Cortona: fly through the world
  Plane,     // Blaxxun: pan and zoom in the view plane
  Bare,      // Pivoron: examiner without decorations
};

QString navigationName(Navigation navigation);

// What a viewer last drew: the size of its GL window then, or an invalid size while a frame
// at the current size may still be missing.
class DrawnSize {
 public:
  virtual ~DrawnSize() = default;
  virtual QSize drawnSize() const = 0;
};

struct Viewer {
  SoQtViewer* viewer;
  const DrawnSize* drawn;  // the same object
  PointerRouter* pointer;  // owned by the viewer: where its mouse events go
};

// A new viewer embedded in `parent`. The caller deletes it, then its base widget.
Viewer createViewer(Navigation navigation, QWidget* parent);

}  // namespace pelorane::coin
