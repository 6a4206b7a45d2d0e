// The script classes of images and matrices: SFImage, whose values the fields of type SFImage
// take and give, and VrmlMatrix, a 4 x 4 transform with its products, inverse and parts.
#pragma once

namespace pelorane::coin {

// ECMAScript evaluated once in each world's engine, right after the prelude.
const char* imageAndMatrixPrelude();

}  // namespace pelorane::coin
