// Creates a control from its class identifier: the class registration names a library, which
// is loaded as a Qt plug-in implementing the control factory.
#pragma once

#include <QString>
#include <memory>

#include "control/control_interface.h"

class QWidget;

namespace platform {

// Raises EOleSysError when the class is not registered (0x80040154), its library is missing or
// cannot be loaded (0x8007007E), the library does not serve the class (0x80040111) or the
// component fails to create it (its own code and description). Only a library whose plug-in
// metadata names the control factory's interface is loaded; any other is refused unloaded, a
// shared object as not serving the class, another file as missing. Libraries stay loaded for
// the rest of the run, as controls made from them may live until the end.
std::unique_ptr<pelorane::Control> CoCreateControl(const QString& classId, QWidget* parent);

// The library file registered for `classId`, a relative name taken against the folder of the
// registration file; empty when the class is not registered.
QString RegisteredLibrary(const QString& classId);

}  // namespace platform
