// The contract between the viewer's component host and a client component.
//
// A component is a Qt plug-in (add_library(... MODULE)) whose root object implements
// ControlFactory. The host loads the library named by a class registration, asks the factory
// for a control of one class identifier and then only creates, places, feeds and destroys it.
// A component includes this header and nothing else of the viewer.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>
#include <cstdint>

class QWidget;

namespace pelorane {

// COM-style result codes, so a component can say why it failed the way the host reports it.
using HResult = std::int32_t;
inline constexpr HResult kOk = 0;
inline constexpr HResult kFail = static_cast<HResult>(0x80004005u);  // E_FAIL
inline constexpr HResult kClassNotAvailable =
    static_cast<HResult>(0x80040111u);  // CLASS_E_CLASSNOTAVAILABLE
inline constexpr HResult kDispatchMemberNotFound =
    static_cast<HResult>(0x80020003u);  // DISP_E_MEMBERNOTFOUND
inline constexpr HResult kDispatchException =
    static_cast<HResult>(0x80020009u);  // DISP_E_EXCEPTION

// Dispatch identifiers the host uses.
inline constexpr int kDispidSource = 1;  // the world to show
inline constexpr int kDispidBackColor = -501;
inline constexpr int kDispidEnabled = -514;

// One hosted control. The host owns it and deletes it to destroy it; the control's widget is
// owned by the control (the host only re-parents it and lays it out).
class Control {
 public:
  virtual ~Control() = default;

  // The window of the control. It exists from creation on and lives as long as the control.
  virtual QWidget* widget() = 0;

  // Property put by dispatch identifier. On failure returns a failing code and may fill
  // `description` with the control's own text for the error.
  virtual HResult putProperty(int dispid, const QString& value, QString* description) = 0;

  // Property get by dispatch identifier; an invalid QVariant when the control has none.
  // The host reads kDispidBackColor (a QColor) and kDispidEnabled (a bool) when asked to.
  virtual QVariant property(int dispid) const = 0;
};

class ControlFactory {
 public:
  virtual ~ControlFactory() = default;

  // The class identifiers this component serves, in registry form: "{XXXXXXXX-...}".
  virtual QStringList classIds() const = 0;

  // Creates a control of `classId` (compared without regard to case) whose widget has
  // `parent` as parent. Returns kClassNotAvailable when the class is not served here, another
  // failing code (and optionally a description) when creation fails, kOk with *control set
  // otherwise.
  virtual HResult createControl(const QString& classId, QWidget* parent, Control** control,
                                QString* description) = 0;
};

}  // namespace pelorane

#define PELORANE_CONTROL_FACTORY_IID "org.pelorane.ControlFactory/1.0"
Q_DECLARE_INTERFACE(pelorane::ControlFactory, PELORANE_CONTROL_FACTORY_IID)
