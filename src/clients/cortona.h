// Cortona: its string property with dispatch identifier 1 has no name of its own.
#pragma once

#include "platform/ole_control.h"

namespace clients {

class TCortona : public platform::TOleControl {
 public:
  static constexpr platform::TControlData kControlData{
      "{86A88967-7A20-11D2-8EDA-00600818EDB1}",
      platform::TControlData::cfBackColor | platform::TControlData::cfEnabled};

  explicit TCortona(QWidget* owner) : TOleControl(owner, kControlData) {}

  void SetProperty1(const QString& value) { SetWideStringProp(1, value); }
};

}  // namespace clients
