// The node types Coin reads, as the scan must know them: every name a file may give each,
// what each costs once read, and which of its fields hold the long lists the scan takes out.
#pragma once

#include <string_view>

#include "vrml_scan.h"

namespace pelorane::coin {

// Asks Coin, once, on the GUI thread, before the first load.
void installNodeTypes();

// The types as a file with the header line `header` names them: a VRML97 file names Coin's
// VRML nodes without their prefix (Coordinate is VRMLCoordinate there), the others by Coin's
// own names. Empty before installNodeTypes().
const NodeTypes& nodeTypesFor(std::string_view header);

bool isVrml97(std::string_view header);

}  // namespace pelorane::coin
