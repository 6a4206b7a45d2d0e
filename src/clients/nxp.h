// Pivoron: the world's name goes into SRC.
#pragma once

#include "platform/ole_control.h"

namespace clients {

class TNxp : public platform::TOleControl {
 public:
  static constexpr platform::TControlData kControlData{
      "{332F83AF-3367-45C8-819F-9F7AE87410F8}",
      platform::TControlData::cfBackColor | platform::TControlData::cfEnabled};

  explicit TNxp(QWidget* owner) : TOleControl(owner, kControlData) {}

  void SetSRC(const QString& value) { SetWideStringProp(1, value); }
};

}  // namespace clients
