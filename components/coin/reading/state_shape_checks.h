// The VRML 1.0 and Inventor shapes Coin draws through indices, which read what the nodes before
// them left in the traversal's state, or their vertexProperty: the counts of `ShapeInputs`.
#pragma once

#include <optional>

#include "shape_indices.h"

class SoNode;

namespace pelorane::coin {

bool readsState(const SoNode* shape);

// Only for a shape readsState() knows.
std::optional<ShapeFault> checkStateShape(SoNode& shape, const ShapeInputs& inputs);

}  // namespace pelorane::coin
