// The objects every script of a world sees besides its own fields: the VRML field types as
// ECMAScript classes, the wrapping of nodes and of the Browser, and the scope of one script.
#pragma once

#include <QString>

namespace pelorane::coin {

// ECMAScript evaluated once in each world's engine, before any script.
const QString& scriptPrelude();

}  // namespace pelorane::coin
