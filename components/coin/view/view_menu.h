// The view's own menu, opened by a right click where nothing of the world answers the pointer:
// the Viewpoints by their descriptions, the ways of moving the world allows, the headlight,
// and the view's commands with their keys.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "view_commands.h"
#include "way_of_moving.h"

class QMenu;
class QWidget;

namespace pelorane::coin {

// What the menu shows checked, offered or not.
struct ViewMenuState {
  QStringList viewpoints;  // the descriptions, in file order
  int boundViewpoint = -1;
  std::vector<Way> ways;  // those the world allows
  Way way = Way::Examine;
  bool headlight = true;
  bool canGoBack = false;
};

struct ViewMenuChoices {
  std::function<void(int)> viewpoint;  // its index among the descriptions
  std::function<void(Way)> way;
  std::function<void(Command)> command;
};

// A new menu, deleted once closed; its top titles are "Points de vue", "Navigation"...
QMenu* createViewMenu(QWidget* parent, const ViewMenuState& state, const ViewMenuChoices& choices);

// The title of a menu item: its caption, then its key after a tab, as Qt's menus show keys.
QString itemText(const QString& caption, const QKeySequence& keys);

}  // namespace pelorane::coin
