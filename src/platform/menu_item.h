// A menu item as the form sees it: caption, check mark, enabled state, radio group, and the
// handler bound to its click. The item, not Qt, decides its check mark: a click leaves it to
// the handler, as the form's menus expect.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QAction;

namespace platform {

class TMenuItem : public QObject {
  Q_OBJECT

 public:
  // Reads "RadioItem" (bool) and "GroupIndex" (int) from the action's dynamic properties.
  explicit TMenuItem(QAction* action);

  QString Name() const;
  QString Caption() const;
  bool Checked() const { return checked_; }
  // Checking a radio item unchecks the other radio items of its group.
  void SetChecked(bool checked);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool RadioItem() const { return radioItem_; }
  int GroupIndex() const { return groupIndex_; }
  QAction* Action() const { return action_; }

  // Items of one menu that share radio groups; set by the form when it binds its menu. A
  // radio item then joins the action group of its siblings of the same group index.
  void SetSiblings(std::vector<TMenuItem*> siblings);

  // Runs the item's command as a user's click does.
  void Click();

  std::function<void(QObject* sender)> OnClick;

 private:
  void ShowChecked();
  void JoinRadioGroup();

  QAction* action_;
  bool checked_;
  bool radioItem_;
  int groupIndex_;
  std::vector<TMenuItem*> siblings_;
};

}  // namespace platform
