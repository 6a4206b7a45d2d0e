// The VRML97 shapes Coin draws through indices: IndexedFaceSet, IndexedLineSet, PointSet and
// ElevationGrid, which read the Coordinate, Color, Normal and TextureCoordinate nodes they hold.
#pragma once

#include <optional>

#include "shape_indices.h"

class SoNode;

namespace pelorane::coin {

bool isVrmlCheckedShape(const SoNode* shape);

// Only for a shape isVrmlCheckedShape() knows.
std::optional<ShapeFault> checkVrmlShape(SoNode* shape, const ShapeInputs& inputs);

}  // namespace pelorane::coin
