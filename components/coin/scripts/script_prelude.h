// The objects every script of a world sees besides its own fields: the VRML field types as
// ECMAScript classes, the wrapping of nodes and of the Browser, and the scope of one script.
#pragma once

#include <QString>

namespace pelorane::coin {

// The name the prelude is evaluated under, which its frames in a stack carry.
inline constexpr char kPreludeLabel[] = "prelude";

// ECMAScript evaluated once in each world's engine, before any script. It also guards the
// builtins that make a whole result in one native call (String.prototype.repeat, padStart,
// Array.prototype.fill, join, JSON.stringify...), which the watchdog cannot interrupt: past
// the bounds of ScriptValues they throw a RangeError instead.
const QString& scriptPrelude();

}  // namespace pelorane::coin
