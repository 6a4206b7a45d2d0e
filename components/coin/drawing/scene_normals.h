// Normals for the large face sets of a world, made before its first frame instead of during it.
#pragma once

class SoNode;

namespace pelorane::coin {

// Gives each large IndexedFaceSet under `root` that names no normals the normals Coin would
// make for it, so the first frame spends no time making them and can draw smooth sets from
// vertex arrays. Only sets that nothing can change are given them: neither the set nor its
// Coordinate has a name, none of the fields the normals depend on is the end of a route or of
// a PROTO's IS, and the world has no Script. The normals are the fields' own, as if read.
void putFaceNormals(SoNode* root);

}  // namespace pelorane::coin
