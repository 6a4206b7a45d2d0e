// The normals Coin would make for an IndexedFaceSet that names none, computed in one pass over
// flat arrays: Coin's own generation keeps a list per point and takes a large share of the
// first frame of a large world.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pelorane::coin {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
static_assert(sizeof(Vec3) == 3 * sizeof(float), "a normal is read as three floats");

struct FaceNormals {
  // How the normals bind: one per point (the field's normalIndex left empty, so Coin can draw
  // the face set from vertex arrays), one per face (normalPerVertex FALSE, for faceted sets),
  // or one per corner through `index`.
  enum class Binding { PerPoint, PerFace, PerCorner };
  Binding binding = Binding::PerFace;
  std::vector<Vec3> normals;
  std::vector<std::int32_t> index;  // PerCorner: one per coordIndex entry, -1 ending each face
};

// `points` holds x, y, z of each point. A corner's normal is its face's normal plus those of
// the other faces at the same point that turn from it by less than `creaseAngle`, normalised;
// a face's normal follows the right-hand rule over its corners, reversed when `ccw` is false.
// Nothing when a face has fewer than three corners or an index names no point: Coin's own
// generation then handles the set as it always did.
std::optional<FaceNormals> computeFaceNormals(std::span<const float> points,
                                              std::span<const std::int32_t> coordIndex,
                                              float creaseAngle, bool ccw);

}  // namespace pelorane::coin
