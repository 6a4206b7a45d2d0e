#include "menu_item.h"

#include <QAction>

namespace platform {

TMenuItem::TMenuItem(QAction* action)
    : QObject(action),
      action_(action),
      checked_(action->isChecked()),
      radioItem_(action->property("RadioItem").toBool()),
      groupIndex_(action->property("GroupIndex").toInt()) {
  setObjectName(action->objectName());
  // Qt toggles a checkable action before it reports the trigger; the item puts its own state
  // back so the handler sees the check marks as they were when the user clicked.
  connect(action_, &QAction::triggered, this, [this] {
    ShowChecked();
    for (TMenuItem* sibling : siblings_) sibling->ShowChecked();
    if (OnClick) OnClick(this);
  });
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
