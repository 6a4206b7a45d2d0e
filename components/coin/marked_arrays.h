// After Coin has read a text whose large arrays were taken out, puts each array back into the
// fields that Coin read its marker into: nodes, USE copies and PROTO instances alike.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vrml_scan.h"

class SoNode;

namespace pelorane::coin {

// What the fields of a scene point into; it must outlive the scene's nodes.
using SceneArrays = std::vector<std::shared_ptr<const void>>;

// Fills every marker of file `fileId` found under `root`. The first field holding an array
// points into it, without a copy (hence `arrays` must outlive the nodes: the caller keeps it in
// `kept`, where what the filling makes is added too); further fields get copies. False when a
// marker stands where its array does not fit (reals in an integer field, a count the field's
// type cannot divide): the text must then be read again as it was written, for Coin to say
// what is wrong with it.
bool fillMarkedArrays(SoNode* root, std::int32_t fileId, const std::vector<NumberArray>& arrays,
                      SceneArrays& kept);

}  // namespace pelorane::coin
