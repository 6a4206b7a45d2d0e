// A coarse copy of a face set, drawn instead of it while the view moves: software OpenGL
// cannot draw millions of triangles many times a second, a few percent of them it can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pelorane::coin {

struct CoarseMesh {
  std::vector<float> points;             // x, y, z of each point
  std::vector<std::int32_t> coordIndex;  // triangles, each ended by -1
};

// Vertex clustering: the points of the set fall into the cells of a grid laid over their
// bounds, sized so that about `targetPoints` cells hold points; each cell becomes one point at
// the mean of its own, and each face, split into triangles from its first corner, becomes the
// triangles whose corners fall into three different cells (one of each set of three cells).
// `points` holds x, y, z of each point and `coordIndex` the faces, each ended by -1 (the last
// one may go without). Nothing when an index names no point, a point is not finite, all the
// points are one, or the copy would not be at most half the triangles of the set.
std::optional<CoarseMesh> coarsenMesh(std::span<const float> points,
                                      std::span<const std::int32_t> coordIndex,
                                      std::size_t targetPoints);

}  // namespace pelorane::coin
