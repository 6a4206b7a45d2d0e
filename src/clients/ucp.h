// Cosmo Player: the world's name goes into SRC.
#pragma once

#include "platform/ole_control.h"

namespace clients {

class TUcp : public platform::TOleControl {
 public:
  static constexpr platform::TControlData kControlData{
      "{06646724-BCF3-11D0-9518-00C04FC2DD79}",
      platform::TControlData::cfBackColor | platform::TControlData::cfEnabled};

  explicit TUcp(QWidget* owner) : TOleControl(owner, kControlData) {}

  void SetSRC(const QString& value) { SetWideStringProp(1, value); }
};

}  // namespace clients
