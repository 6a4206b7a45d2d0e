// Normals for any face set: whatever the points, the indices and the angle, the normals made
// match the binding they claim, each index names a normal that exists, and each normal has
// length one or zero.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <vector>

#include "drawing/face_normals.h"

namespace {

// The input, byte by byte: the angle and the winding, how many points, their coordinates as
// small integers (so that faces share planes, points and directions), then the indices, with
// the byte 0xff ending a face.
struct Set {
  float creaseAngle = 0;
  bool ccw = true;
  std::vector<float> points;
  std::vector<std::int32_t> coordIndex;
};

Set read(const std::uint8_t* data, std::size_t size) {
  Set set;
  if (size < 2) return set;
  // Angles from 0 to a little past half a turn, and now and then a number that is no angle.
  const std::uint8_t angle = data[0];
  set.creaseAngle = angle == 0xff ? std::numeric_limits<float>::quiet_NaN()
                    : angle == 0xfe
                        ? std::numeric_limits<float>::infinity()
                        : static_cast<float>(angle) / 200.0F * std::numbers::pi_v<float>;
  set.ccw = (data[1] & 1) != 0;
  const std::size_t numPoints = data[1] >> 1;
  std::size_t at = 2;
  for (std::size_t i = 0; i < numPoints * 3 && at < size; ++i, ++at)
    set.points.push_back(static_cast<float>(static_cast<std::int8_t>(data[at])) / 8.0F);
  set.points.resize(set.points.size() / 3 * 3);
  // One value in a few past the last point, which the set must then be refused for.
  for (; at < size; ++at)
    set.coordIndex.push_back(data[at] == 0xff ? -1 : data[at] % (set.points.size() / 3 + 1));
  return set;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Set set = read(data, size);
  const auto made =
      pelorane::coin::computeFaceNormals(set.points, set.coordIndex, set.creaseAngle, set.ccw);
  if (!made) return 0;
  std::size_t faces = 0;
  for (std::size_t i = 0; i < set.coordIndex.size(); ++i)
    if (set.coordIndex[i] >= 0 && (i + 1 == set.coordIndex.size() || set.coordIndex[i + 1] < 0))
      ++faces;
  using pelorane::coin::NormalBinding;
  switch (made->binding) {
    case NormalBinding::PerPoint:
      check(made->normals.size() == set.points.size() / 3 && made->index.empty());
      break;
    case NormalBinding::PerFace:
      check(made->normals.size() == faces && made->index.empty());
      break;
    case NormalBinding::PerCorner:
      check(made->index.size() == set.coordIndex.size());
      for (std::size_t i = 0; i < made->index.size(); ++i)
        check(set.coordIndex[i] < 0
                  ? made->index[i] == -1
                  : made->index[i] >= 0 &&
                        static_cast<std::size_t>(made->index[i]) < made->normals.size());
      break;
  }
  for (const pelorane::coin::Vec3 n : made->normals) {
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    check(length == 0.0F || std::abs(length - 1.0F) < 1e-4F);
  }
  return 0;
}
