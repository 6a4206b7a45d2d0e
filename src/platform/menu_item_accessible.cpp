/*
 * Registers a factory with Qt's accessibility layer that answers for checkable actions with an
 * object describing one as a radio button or a check box. The object copies no state: its queries
 * read the action, and find the menu among the widgets the action was added to. Once the action is
 * destroyed or in no menu, the object reports itself invalid and gives no text.
 */
#include "menu_item_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// The caption as it is read: the access key's ampersand dropped, a doubled one kept once.
QString Spoken(const QString& caption) {
  QString spoken;
  for (int i = 0; i < caption.size(); ++i) {
    // Skips the ampersand and takes the next character as it stands: "&Ouvrir" gives "Ouvrir", "A
    // && B" gives "A & B". One at the very end has nothing after it and is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    spoken += caption[i];
  }
  return spoken;
}

class MarkedMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit MarkedMenuItem(QAction* action) : action_(action) {}

  bool isValid() const override { return !action_.isNull() && Menu(); }
  QObject* object() const override { return action_; }
  QWindow* window() const override {
    const QMenu* menu = Menu();
    return menu ? menu->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(Menu());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text kind) const override {
    if (!isValid()) return {};
    switch (kind) {
      case QAccessible::Name:
        return Spoken(action_->text());
      case QAccessible::Accelerator:
        return action_->shortcut().toString(QKeySequence::NativeText);
      case QAccessible::Description:
        return Place();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    const QMenu* menu = Menu();
    if (!menu || !action_) return {};
    // actionGeometry counts from the menu's corner, while accessibility wants screen coordinates.
    const QRect inMenu = menu->actionGeometry(action_);
    return {menu->mapToGlobal(inMenu.topLeft()), inMenu.size()};
  }

  QAccessible::Role role() const override {
    return InGroup() ? QAccessible::RadioButton : QAccessible::CheckBox;
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    const QMenu* menu = Menu();
    if (!isValid()) return state;
    state.invisible = !menu->isVisible() || !action_->isVisible();
    state.focused = menu->activeAction() == action_;
    state.disabled = !action_->isEnabled();
    state.checkable = true;
    state.checked = action_->isChecked();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast moves the pointer to the second base; a plain `this` turned into void* would point
    // at the first.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {toggleAction()}; }
  void doAction(const QString& name) override {
    if (name == toggleAction() && isValid() && action_->isEnabled()) action_->trigger();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QMenu* Menu() const {
    if (!action_) return nullptr;
    // An action can also sit in widgets of other kinds, such as tool bars; the first menu found
    // counts.
    for (QWidget* widget : action_->associatedWidgets()) {
      if (auto* menu = qobject_cast<QMenu*>(widget)) return menu;
    }
    return nullptr;
  }

  // isExclusive also holds for the ExclusiveOptional groups that TMenuItem makes.
  bool InGroup() const { return action_->actionGroup() && action_->actionGroup()->isExclusive(); }

  // "2 sur 4": the item's place among the items of its group.
  QString Place() const {
    if (!InGroup()) return {};
    const QList<QAction*> group = action_->actionGroup()->actions();
    // indexOf counts from 0, so the second of four gives 1 + 1. The order is that in which the
    // actions joined the group.
    return QStringLiteral("%1 sur %2").arg(group.indexOf(action_) + 1).arg(group.size());
  }

  // Becomes null when the action is destroyed, which isValid relies on.
  QPointer<QAction> action_;
};

QAccessibleInterface* MarkedMenuItems(const QString& className, QObject* object) {
  auto* action = qobject_cast<QAction*>(object);
  // Qt asks with the object's class name, then with those of its base classes, so a subclass of
  // QAction is answered at "QAction". Null leaves the object to Qt's other factories.
  if (className != QLatin1String("QAction") || !action || !action->isCheckable()) return nullptr;
  return new MarkedMenuItem(action);
}

}  // namespace

void InstallMenuItemAccessibility() {
  // Each TMenuItem calls this when constructed; the static's initialiser runs on the first call
  // only.
  static const bool installed = [] {
    QAccessible::installFactory(&MarkedMenuItems);
    return true;
  }();
  (void)installed;
}

}  // namespace platform
