// After Coin has read a text whose large arrays were taken out, puts each array back into the
// fields that Coin read its marker into: nodes, USE copies and PROTO instances alike.
#pragma once

#include <cstdint>
#include <vector>

#include "vrml_scan.h"

class SoNode;

namespace pelorane::coin {

// Fills every marker of file `fileId` found under `root` with a copy of its array. False when a
// marker stands where its array does not fit (reals in an integer field, a count the field's
// type cannot divide): the text must then be read again as it was written, for Coin to say
// what is wrong with it.
bool fillMarkedArrays(SoNode* root, std::int32_t fileId, const std::vector<NumberArray>& arrays);

}  // namespace pelorane::coin
