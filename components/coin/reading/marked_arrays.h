// After Coin has read a text whose large arrays were taken out, puts each array back into the
// fields that Coin read its marker into: nodes, USE copies and PROTO instances alike.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/scene_walk.h"
#include "vrml_scan.h"

class SoNode;

namespace pelorane::coin {

// Fills every marker of file `fileId` found under `root`. The first field holding an array
// points into it, without a copy (hence `arrays` must outlive the nodes: the caller keeps it in
// `kept`, where what the filling makes is added too); further fields get copies. False when a
// marker stands where its array does not fit (reals in an integer field, a count the field's
// type cannot divide): the text must then be read again as it was written, for Coin to say
// what is wrong with it.
bool fillMarkedArrays(SoNode* root, std::int32_t fileId, const std::vector<NumberArray>& arrays,
                      SceneArrays& kept);

}  // namespace pelorane::coin
