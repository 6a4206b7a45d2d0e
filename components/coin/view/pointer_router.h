// Sends each mouse event of a viewer either to the scene or to the viewer's own navigation: a
// press on geometry under an Anchor or a pointing-device sensor goes to the scene, with what
// follows it up to the release; any other press moves the view. Picks cost a traversal of the
// scene, so a scene without such nodes is never picked, a press picks once, and the pointer
// moving with no button down is picked at a bounded rate to show the hand and the description.
#pragma once

#include <Inventor/SbVec2s.h>

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>

#include "pointer_target.h"

class SoEvent;

namespace pelorane::coin {

// What the control hears of the pointer.
struct PointerEvents {
  std::function<void(const PointerTarget&)> over;     // the target under the pointer changed
  std::function<void(const PointerTarget&)> clicked;  // pressed and released on one Anchor
};

class PointerRouter {
 public:
  enum class Route { Scene, Viewer };

  // `pick` says what is under a point of the view of the scene of `worldFile`; `showHand` puts
  // the hand on the view or gives the viewer its own cursor back.
  PointerRouter(std::function<PointerTarget(const SbVec2s&, const QString&)> pick,
                std::function<void(bool)> showHand);

  void setEvents(PointerEvents events) { events_ = std::move(events); }

  // A new scene was shown, read from `worldFile`.
  void setScene(bool holdsPointerNodes, const QString& worldFile);

  Route route(const SoEvent& event);

  // The pointer left the view: nothing is under it any more.
  void left();

  // Whether an Anchor or a sensor answers at `position`; a scene without them is not picked.
  bool overTarget(const SbVec2s& position);

  // The picks made so far.
  int picks() const { return picks_; }

 private:
  PointerTarget pickAt(const SbVec2s& position);
  Route press(const SbVec2s& position);
  Route release(const SbVec2s& position);
  void hoverLater(const SbVec2s& position);
  void setHover(const PointerTarget& target);

  std::function<PointerTarget(const SbVec2s&, const QString&)> pick_;
  std::function<void(bool)> showHand_;
  PointerEvents events_;
  bool active_ = false;  // the scene holds nodes worth a pick
  QString worldFile_;
  bool grabbed_ = false;  // a press went to the scene; its release has not come
  PointerTarget pressed_;
  PointerTarget hover_;
  int buttonsDown_ = 0;
  SbVec2s hoverPosition_;
  QTimer hoverTimer_;
  int picks_ = 0;
};

}  // namespace pelorane::coin
