#include "menu_item.h"

#include <QAction>
#include <QActionGroup>

#include "menu_item_accessible.h"

namespace platform {

TMenuItem::TMenuItem(QAction* action)
    : QObject(action),
      action_(action),
      checked_(action->isChecked()),
      radioItem_(action->property("RadioItem").toBool()),
      groupIndex_(action->property("GroupIndex").toInt()) {
  setObjectName(action->objectName());
  InstallMenuItemAccessibility();
  // Qt toggles a checkable action before it reports the trigger; the item puts its own state
  // back so the handler sees the check marks as they were when the user clicked.
  connect(action_, &QAction::triggered, this, [this] {
    ShowChecked();
    for (TMenuItem* sibling : siblings_) sibling->ShowChecked();
    if (OnClick) OnClick(this);
  });
}

void TMenuItem::SetSiblings(std::vector<TMenuItem*> siblings) {
  siblings_ = std::move(siblings);
  if (radioItem_) JoinRadioGroup();
}

// Qt draws the items of an exclusive action group with round marks. The group never decides
// a check mark (the items do, and put back what Qt changed), so it may leave all unchecked.
void TMenuItem::JoinRadioGroup() {
  if (action_->actionGroup()) return;
  for (TMenuItem* sibling : siblings_) {
    QActionGroup* group = sibling->action_->actionGroup();
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_ && group) {
      action_->setActionGroup(group);
      return;
    }
  }
  auto* group = new QActionGroup(this);
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  action_->setActionGroup(group);
}

QString TMenuItem::Name() const { return objectName(); }

QString TMenuItem::Caption() const { return action_->text(); }

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  if (checked && radioItem_) {
    for (TMenuItem* sibling : siblings_) {
      if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) {
        sibling->checked_ = false;
        sibling->ShowChecked();
      }
    }
  }
  ShowChecked();
}

bool TMenuItem::Enabled() const { return action_->isEnabled(); }

void TMenuItem::SetEnabled(bool enabled) { action_->setEnabled(enabled); }

void TMenuItem::Click() {
  if (action_->isEnabled()) action_->trigger();
}

void TMenuItem::ShowChecked() {
  if (checked_ && !action_->isCheckable()) action_->setCheckable(true);
  action_->setChecked(checked_);
}

}  // namespace platform
