// Blaxxun: the world's name goes into url; the host keeps its own colour and state.
#pragma once

#include "platform/ole_control.h"

namespace clients {

class TblaxxunCC3D : public platform::TOleControl {
 public:
  static constexpr platform::TControlData kControlData{"{4B6E3013-6E45-11D0-9309-0020AFE05CC8}",
                                                       0u};

  explicit TblaxxunCC3D(QWidget* owner) : TOleControl(owner, kControlData) {}

  void Seturl(const QString& value) { SetWideStringProp(1, value); }
};

}  // namespace clients
