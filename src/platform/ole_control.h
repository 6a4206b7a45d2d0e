// The host of one client control: creates it from its class identifier, gives it a window in
// the form, and puts properties into it.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "control/control_interface.h"

class QWidget;

namespace platform {

class TForm;

enum TAlign { alNone, alClient };

// What a wrapper tells the host about its control.
struct TControlData {
  enum Flag : unsigned { cfBackColor = 1, cfEnabled = 2 };
  const char* ClassId;
  unsigned Flags;
};

class TOleControl {
 public:
  // Creates the control with `owner` as owner; raises EOleSysError when it cannot be made.
  TOleControl(QWidget* owner, const TControlData& data);
  virtual ~TOleControl();
  TOleControl(const TOleControl&) = delete;
  TOleControl& operator=(const TOleControl&) = delete;

  // Makes the form's client area the control's parent; the control shows when the form does.
  void SetParent(TForm* form);
  // alClient: the control fills its parent's client area and follows its size.
  void SetAlign(TAlign align);

  // A property put by dispatch identifier; raises EOleException with the control's own
  // description of a refusal.
  void SetWideStringProp(int dispid, const QString& value);

  const TControlData& ControlData() const { return data_; }
  // The window that holds the control, as a child of the form's client area once placed.
  QWidget* HostWindow() const { return host_; }

 private:
  // Takes over the control's back colour and enabled state, once, when the control first
  // gets its window or its first property, whichever comes first.
  void InitControlInterface();

  TControlData data_;
  QPointer<QWidget> host_;
  std::unique_ptr<pelorane::Control> control_;
  bool initialised_ = false;
};

}  // namespace platform
