// The objects every script of a world sees besides its own fields: the VRML field types as
// ECMAScript classes, the wrapping of nodes and of the Browser, and the scope of one script.
#pragma once

#include <QString>

namespace pelorane::coin {

// The name the prelude is evaluated under, which its frames in a stack carry.
inline constexpr char kPreludeLabel[] = "prelude";

// What every engine made after it needs of the process, set once before any engine and any
// other thread: a stack for the engine's values of 32 MB. Qt's engine pushes the items of a
// spread call (`f(...list)`) on that stack with no check of its end, and crashes past it; the
// prelude stops native iterators at ScriptValues::kMaxItems items, which the stack holds.
void prepareScriptEngines();

// ECMAScript evaluated once in each world's engine, before any script. It also guards the
// builtins that make a whole result in one native call (String.prototype.repeat, padStart,
// Array.prototype.fill, join, JSON.stringify...), which the watchdog cannot interrupt, and the
// native iterators: past the bounds of ScriptValues they throw a RangeError instead.
const QString& scriptPrelude();

}  // namespace pelorane::coin
