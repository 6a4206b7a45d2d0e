// The coarse copy of a face set, on any points and faces a world may hold: broken ones are
// refused, and a copy made holds only whole triangles of three different points it has, each
// point within the bounds of the points the faces use, and at most half the set's triangles.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "drawing/coarse_mesh.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto target = input.ConsumeIntegralInRange<std::size_t>(0, 4096);
  const int numPoints = input.ConsumeIntegralInRange<int>(0, 4096);
  // Points on a small grid reach the clustering; any floats reach the checks before it.
  const bool anyFloats = input.ConsumeBool();
  std::vector<float> points;
  for (int i = 0; i < numPoints * 3; ++i)
    points.push_back(anyFloats
                         ? input.ConsumeFloatingPoint<float>()
                         : static_cast<float>(input.ConsumeIntegralInRange<int>(-64, 64)) * 0.25F);
  std::vector<std::int32_t> coordIndex;
  while (input.remaining_bytes() >= 2) {
    const auto v = input.ConsumeIntegral<std::uint16_t>();
    if (v % 8 == 0) {
      coordIndex.push_back(-1);
    } else if (v % 251 == 1) {
      coordIndex.push_back(-2 - v % 3);  // no point's index
    } else {
      coordIndex.push_back(static_cast<std::int32_t>(v % (numPoints + 1)));  // one past the end too
    }
  }
  const auto coarse = pelorane::coin::coarsenMesh(points, coordIndex, target);
  if (!coarse) return 0;

  // Whatever was made came from faces naming only points there are, all of them finite.
  constexpr float kFar = std::numeric_limits<float>::infinity();
  std::array<float, 3> low{kFar, kFar, kFar};
  std::array<float, 3> high{-kFar, -kFar, -kFar};
  std::size_t triangles = 0;
  std::size_t corners = 0;
  for (const std::int32_t i : coordIndex) {
    check(i >= -1 && i < numPoints);
    if (i < 0) {
      triangles += corners >= 3 ? corners - 2 : 0;
      corners = 0;
      continue;
    }
    ++corners;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const float v = points[static_cast<std::size_t>(i) * 3 + axis];
      check(std::isfinite(v));
      low[axis] = std::min(low[axis], v);
      high[axis] = std::max(high[axis], v);
    }
  }
  triangles += corners >= 3 ? corners - 2 : 0;

  check(coarse->points.size() % 3 == 0);
  const std::size_t made = coarse->points.size() / 3;
  for (std::size_t p = 0; p < made; ++p)
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const float v = coarse->points[p * 3 + axis];
      const float slack = (high[axis] - low[axis]) * 1e-5F + 1e-6F;
      check(v >= low[axis] - slack && v <= high[axis] + slack);
    }
  check(coarse->coordIndex.size() % 4 == 0);
  const std::size_t kept = coarse->coordIndex.size() / 4;
  check(kept > 0 && kept * 2 <= triangles);
  for (std::size_t t = 0; t < kept; ++t) {
    const std::int32_t* c = &coarse->coordIndex[t * 4];
    for (int k = 0; k < 3; ++k) check(c[k] >= 0 && static_cast<std::size_t>(c[k]) < made);
    check(c[0] != c[1] && c[1] != c[2] && c[0] != c[2]);
    check(c[3] == -1);
  }
  return 0;
}
