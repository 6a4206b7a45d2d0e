// The ways of moving through a world, one for each client class the component serves, so that
// choosing another client changes something the user can feel; and the viewers that give them.
#pragma once

#include <QSize>
#include <QString>
#include <functional>

#include "drawing/frame_pieces.h"

class QWidget;
class SoEvent;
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

// What the control asks of a viewer beyond SoQt's own.
class ViewerHooks {
 public:
  // Where an event goes: on to the viewer's own navigation, nowhere more, or to the scene.
  enum class Use { Viewer, Taken, Scene };
  virtual ~ViewerHooks() = default;
  // `handler` hears each event that the pointer did not send to the scene, before the viewer.
  virtual void setEventHandler(std::function<Use(const SoEvent&)> handler) = 0;
  // The view moves under the control's hand, or no longer: the viewer's start and finish
  // callbacks are called as when its own navigation moves it.
  virtual void setInteracting(bool interacting) = 0;
  // The viewer's frames at rest may come in pieces (FramePieces): it shows a frame once whole
  // and continues an unfinished one from the event loop. nullptr for frames in one piece.
  virtual void drawInPieces(FramePieces* pieces) = 0;
};

struct Viewer {
  SoQtViewer* viewer;
  const DrawnSize* drawn;  // the same object
  PointerRouter* pointer;  // owned by the viewer: where its mouse events go
  ViewerHooks* hooks;      // the same object
};

// A new viewer embedded in `parent`. The caller deletes it, then its base widget.
Viewer createViewer(Navigation navigation, QWidget* parent);

}  // namespace pelorane::coin
