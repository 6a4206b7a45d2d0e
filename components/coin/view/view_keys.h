// The keys of the view, taken before the viewer's own handling of them so that the two never
// fight: the arrows move through the world for as long as they are held, the other keys run
// the view's commands.
#pragma once

#include <QObject>
#include <functional>

#include "view_commands.h"

class QWidget;

namespace pelorane::coin {

class WorldNavigation;

class ViewKeys : public QObject {
 public:
  // Watches the keys of `view`, a child of which it becomes.
  ViewKeys(QWidget* view, WorldNavigation* navigation, std::function<void(Command)> run);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WorldNavigation* navigation_;
  std::function<void(Command)> run_;
};

}  // namespace pelorane::coin
