// After Coin has read a text whose long lists were taken out, puts each list back into the
// field that Coin read its marker into.
#pragma once

#include <cstdint>

class SoNode;

namespace pelorane::coin {

struct ScannedText;

// Fills every marker of the file numbered `fileId` found in the nodes its text made under
// `root` (not in its Inline parts, nor in the bodies of PROTO instances) with a copy of its
// list in memory the field owns, and frees each list as soon as it is copied. A field that
// took a marker from another one it is connected to gets the same values.
void fillMarkedArrays(SoNode* root, std::int32_t fileId, ScannedText& scanned);

}  // namespace pelorane::coin
