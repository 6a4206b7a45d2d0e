// The normals Coin would make for an IndexedFaceSet that names none, computed in passes over
// flat arrays whose work grows with the number of corners: Coin's own generation compares the
// faces at each point with each other during the first frame, and takes a large share of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pelorane::coin {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
static_assert(sizeof(Vec3) == 3 * sizeof(float), "a normal is three floats, as in a Coin field");

// How the normals bind: one per point (the field's normalIndex left empty, so Coin can draw
// the face set from vertex arrays), one per face (normalPerVertex FALSE, for faceted sets),
// or one per corner through an index.
enum class NormalBinding { PerPoint, PerFace, PerCorner };

// Where the normals go: storage of the caller's, asked for once their number is known, so that
// they are written once, where they stay (a Coin field's own values, say).
class NormalsOut {
 public:
  // Room for `count` normals.
  virtual std::span<Vec3> normals(NormalBinding binding, std::size_t count) = 0;
  // PerCorner only, after normals(): room for one index a coordIndex entry, -1 ending each face.
  virtual std::span<std::int32_t> index(std::size_t count) = 0;

 protected:
  NormalsOut() = default;
  ~NormalsOut() = default;
  NormalsOut(const NormalsOut&) = default;
  NormalsOut& operator=(const NormalsOut&) = default;
};

// `points` holds x, y, z of each point. A corner's normal is the sum of its face's normal and
// those of the other faces at the same point that turn from it by less than `creaseAngle`,
// normalised; a face's normal follows the right-hand rule over its corners, reversed when `ccw`
// is false. The work stays within a bounded amount for each corner, however many faces share
// a point: where comparing the faces at the points with most of them would take more, the
// corners there take their own face's normal. False, with nothing asked of `out`, when a face
// has fewer than three corners or an index names no point: Coin's own generation then handles
// the set as it always did.
bool computeFaceNormals(std::span<const float> points, std::span<const std::int32_t> coordIndex,
                        float creaseAngle, bool ccw, NormalsOut& out);

// The same, into vectors of its own.
struct FaceNormals {
  NormalBinding binding = NormalBinding::PerFace;
  std::vector<Vec3> normals;
  std::vector<std::int32_t> index;  // PerCorner: one per coordIndex entry, -1 ending each face
};
std::optional<FaceNormals> computeFaceNormals(std::span<const float> points,
                                              std::span<const std::int32_t> coordIndex,
                                              float creaseAngle, bool ccw);

}  // namespace pelorane::coin
