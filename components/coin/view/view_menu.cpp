/*
 * Builds the view's popup menu from one picture of the view's state and a set of callbacks. Each
 * item's connection copies the callback it needs, with the command, index or way it stands for, so
 * both structs may go once the menu is built. Check marks and enabled items are worked out here
 * once: a later change of state shows only in a new menu.
 */
#include "view_menu.h"

#include <QActionGroup>
#include <QMenu>

namespace pelorane::coin {
namespace {

constexpr int kLongestDescription = 60;  // characters shown of a Viewpoint's description

// Hands back the action so that the caller can disable it or make it checkable. With the menu as
// the connection's context, the connection ends with the menu.
QAction* addCommand(QMenu* menu, Command command, const ViewMenuChoices& choices) {
  QAction* action = menu->addAction(itemText(commandLabel(command), commandKeys(command)));
  QObject::connect(action, &QAction::triggered, menu,
                   [run = choices.command, command] { run(command); });
  return action;
}

// Line breaks and runs of spaces become single spaces first, so that the caption stays on one
// line. A text of 60 characters is left whole; one of 61 keeps its first 59 and gets the ellipsis,
// 60 again.
QString shortened(const QString& description) {
  const QString line = description.simplified();
  return line.size() > kLongestDescription ? line.left(kLongestDescription - 1) + QChar(0x2026)
                                           : line;
}

void addViewpoints(QMenu* menu, const ViewMenuState& state, const ViewMenuChoices& choices) {
  QMenu* viewpoints = menu->addMenu(QStringLiteral("Points de vue"));
  viewpoints->setWindowTitle(viewpoints->title());
  auto* group = new QActionGroup(viewpoints);
  for (int i = 0; i < state.viewpoints.size(); ++i) {
    // An ampersand in a description is shown, not taken for a mnemonic.
    QString caption = shortened(state.viewpoints[i]);
    // Doubled only after the cut, which could otherwise split a pair or count the added
    // characters.
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    QAction* action = viewpoints->addAction(caption);
    action->setCheckable(true);
    // An index of -1 matches no item, so nothing is checked.
    action->setChecked(i == state.boundViewpoint);
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, menu,
                     [choose = choices.viewpoint, i] { choose(i); });
  }
  if (state.viewpoints.isEmpty())
    viewpoints->addAction(QStringLiteral("Aucun point de vue décrit"))->setEnabled(false);
  viewpoints->addSeparator();
  const bool moves = state.way != Way::None;
  // A single Viewpoint is still worth stepping to when it is not the bound one: one description
  // with -1 bound gives true, with 0 bound false.
  const bool several =
      state.viewpoints.size() > 1 || (state.viewpoints.size() == 1 && state.boundViewpoint != 0);
  addCommand(viewpoints, Command::NextViewpoint, choices)->setEnabled(moves && several);
  addCommand(viewpoints, Command::PreviousViewpoint, choices)->setEnabled(moves && several);
  addCommand(viewpoints, Command::ViewpointHome, choices)->setEnabled(moves);
}

void addWays(QMenu* menu, const ViewMenuState& state, const ViewMenuChoices& choices) {
  QMenu* ways = menu->addMenu(QStringLiteral("Navigation"));
  ways->setWindowTitle(ways->title());
  auto* group = new QActionGroup(ways);
  for (const Way way : state.ways) {
    QAction* action = ways->addAction(wayLabel(way));
    action->setCheckable(true);
    action->setChecked(way == state.way);
    // The only way there is cannot be left.
    action->setEnabled(state.ways.size() > 1);
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, menu,
                     [choose = choices.way, way] { choose(way); });
  }
}

}  // namespace

QString itemText(const QString& caption, const QKeySequence& keys) {
  return caption + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
}

QMenu* createViewMenu(QWidget* parent, const ViewMenuState& state, const ViewMenuChoices& choices) {
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  addViewpoints(menu, state, choices);
  addWays(menu, state, choices);
  menu->addSeparator();
  QAction* headlight = addCommand(menu, Command::Headlight, choices);
  // A click flips the check mark by itself; the callback hears only the command, not the new
  // state.
  headlight->setCheckable(true);
  headlight->setChecked(state.headlight);
  addCommand(menu, Command::ViewAll, choices);
  addCommand(menu, Command::Level, choices);
  addCommand(menu, Command::Back, choices)->setEnabled(state.canGoBack);
  menu->addSeparator();
  addCommand(menu, Command::SaveImage, choices);
  return menu;
}

}  // namespace pelorane::coin
