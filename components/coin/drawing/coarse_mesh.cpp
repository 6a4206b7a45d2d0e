#include "coarse_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace pelorane::coin {
namespace {

// A cell's coordinates and a triangle's cells are packed into one key of 63 bits.
constexpr int kKeyBits = 21;
constexpr std::int64_t kMaxCell = (std::int64_t{1} << kKeyBits) - 1;
// Sizing the grid: tries until the cells holding points are within these of the target.
constexpr int kSizingTries = 5;
constexpr double kFewest = 0.6;
constexpr double kMost = 1.5;

// Keys to small numbers given in the order the keys come: open addressing, linear probing,
// twice the room once half full.
class KeyNumbers {
 public:
  // The number of `key`, a new one when it is new.
  std::int32_t numberOf(std::uint64_t key) {
    if (static_cast<std::size_t>(count_) * 2 >= keys_.size()) grow();
    std::size_t slot = find(key);
    if (keys_[slot] == kEmpty) {
      keys_[slot] = key;
      numbers_[slot] = count_++;
    }
    return numbers_[slot];
  }
  std::int32_t count() const { return count_; }

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  static constexpr std::size_t kFirstRoom = 64;

  static std::uint64_t hash(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
  }

  std::size_t find(std::uint64_t key) const {
    const std::size_t mask = keys_.size() - 1;
    std::size_t slot = hash(key) & mask;
    while (keys_[slot] != kEmpty && keys_[slot] != key) slot = (slot + 1) & mask;
    return slot;
  }

  void grow() {
    std::vector<std::uint64_t> keys(std::max(kFirstRoom, keys_.size() * 2), kEmpty);
    std::vector<std::int32_t> numbers(keys.size(), 0);
    keys.swap(keys_);
    numbers.swap(numbers_);
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
      if (keys[slot] == kEmpty) continue;
      const std::size_t to = find(keys[slot]);
      keys_[to] = keys[slot];
      numbers_[to] = numbers[slot];
    }
  }

  std::vector<std::uint64_t> keys_;
  std::vector<std::int32_t> numbers_;
  std::int32_t count_ = 0;
};

struct Bounds {
  std::array<double, 3> low{};
  std::array<double, 3> high{};
};

class Clustering {
 public:
  Clustering(std::span<const float> points, std::vector<std::int32_t> used)
      : points_(points), used_(std::move(used)) {}

  // False when a point is not finite or all points are one.
  bool measure() {
    bounds_.low.fill(std::numeric_limits<double>::infinity());
    bounds_.high.fill(-std::numeric_limits<double>::infinity());
    for (const std::int32_t p : used_) {
      for (std::size_t axis = 0; axis < 3; ++axis) {
        const double v = points_[static_cast<std::size_t>(p) * 3 + axis];
        if (!std::isfinite(v)) return false;
        bounds_.low[axis] = std::min(bounds_.low[axis], v);
        bounds_.high[axis] = std::max(bounds_.high[axis], v);
      }
    }
    const double ex = bounds_.high[0] - bounds_.low[0];
    const double ey = bounds_.high[1] - bounds_.low[1];
    const double ez = bounds_.high[2] - bounds_.low[2];
    largest_ = std::max({ex, ey, ez});
    area_ = ex * ey + ey * ez + ez * ex;
    return largest_ > 0 && std::isfinite(largest_) && std::isfinite(area_);
  }

  // A cell size that puts the points into about `target` cells.
  double cellSize(std::size_t target) const {
    const auto wanted = static_cast<double>(std::max<std::size_t>(target, 1));
    // A sheet of that area in cells of this side; a line when there is no area.
    double size = area_ > 0 ? std::sqrt(area_ / wanted) : largest_ / wanted;
    for (int tries = 0; tries < kSizingTries; ++tries) {
      size = std::max(size, smallestCell());
      const double ratio = static_cast<double>(occupied(size)) / wanted;
      if (ratio >= kFewest && ratio <= kMost) break;
      size *= area_ > 0 ? std::sqrt(ratio) : ratio;
    }
    return std::max(size, smallestCell());
  }

  // The mesh's points, one per cell holding points, and the cell of each point used.
  std::vector<float> cluster(double size, std::vector<std::int32_t>& cellOfPoint) const {
    KeyNumbers cells;
    std::vector<std::array<double, 4>> sums;  // x, y, z and how many
    for (const std::int32_t p : used_) {
      const std::int32_t cell = cells.numberOf(keyOf(p, size));
      if (static_cast<std::size_t>(cell) == sums.size()) sums.push_back({0, 0, 0, 0});
      auto& sum = sums[static_cast<std::size_t>(cell)];
      for (std::size_t axis = 0; axis < 3; ++axis)
        sum[axis] += points_[static_cast<std::size_t>(p) * 3 + axis];
      sum[3] += 1;
      cellOfPoint[static_cast<std::size_t>(p)] = cell;
    }
    std::vector<float> out;
    out.reserve(sums.size() * 3);
    for (const auto& sum : sums)
      for (std::size_t axis = 0; axis < 3; ++axis)
        out.push_back(static_cast<float>(sum[axis] / sum[3]));
    return out;
  }

 private:
  // No axis has more cells than a key can say.
  double smallestCell() const { return largest_ / static_cast<double>(kMaxCell - 1); }

  std::uint64_t keyOf(std::int32_t p, double size) const {
    std::uint64_t key = 0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const double offset =
          (points_[static_cast<std::size_t>(p) * 3 + axis] - bounds_.low[axis]) / size;
      const auto cell = std::clamp(static_cast<std::int64_t>(offset), std::int64_t{0}, kMaxCell);
      key |= static_cast<std::uint64_t>(cell) << (kKeyBits * axis);
    }
    return key;
  }

  std::size_t occupied(double size) const {
    KeyNumbers cells;
    for (const std::int32_t p : used_) cells.numberOf(keyOf(p, size));
    return static_cast<std::size_t>(cells.count());
  }

  std::span<const float> points_;
  std::vector<std::int32_t> used_;
  Bounds bounds_;
  double largest_ = 0;
  double area_ = 0;
};

// Each point named by a face once, in the order first named; nothing when an index is out of
// the points' range.
std::optional<std::vector<std::int32_t>> usedPoints(std::size_t numPoints,
                                                    std::span<const std::int32_t> coordIndex) {
  std::vector<bool> seen(numPoints);
  std::vector<std::int32_t> used;
  for (const std::int32_t i : coordIndex) {
    if (i < -1 || (i >= 0 && static_cast<std::size_t>(i) >= numPoints)) return std::nullopt;
    if (i >= 0 && !seen[static_cast<std::size_t>(i)]) {
      seen[static_cast<std::size_t>(i)] = true;
      used.push_back(i);
    }
  }
  return used;
}

}  // namespace

std::optional<CoarseMesh> coarsenMesh(std::span<const float> points,
                                      std::span<const std::int32_t> coordIndex,
                                      std::size_t targetPoints) {
  const std::size_t numPoints = points.size() / 3;
  auto used = usedPoints(numPoints, coordIndex);
  if (!used || used->empty()) return std::nullopt;
  Clustering clustering(points, std::move(*used));
  if (!clustering.measure()) return std::nullopt;
  std::vector<std::int32_t> cellOfPoint(numPoints, -1);
  CoarseMesh mesh;
  mesh.points = clustering.cluster(clustering.cellSize(targetPoints), cellOfPoint);
  const std::size_t cells = mesh.points.size() / 3;
  if (cells >= static_cast<std::size_t>(kMaxCell)) return std::nullopt;
  KeyNumbers triangles;
  std::size_t before = 0;
  std::size_t faceStart = 0;
  for (std::size_t i = 0; i <= coordIndex.size(); ++i) {
    if (i < coordIndex.size() && coordIndex[i] >= 0) continue;
    for (std::size_t corner = faceStart + 1; corner + 1 < i; ++corner) {
      ++before;
      const auto cellAt = [&](std::size_t c) {
        return cellOfPoint[static_cast<std::size_t>(coordIndex[c])];
      };
      const std::array<std::int32_t, 3> abc{cellAt(faceStart), cellAt(corner), cellAt(corner + 1)};
      if (abc[0] == abc[1] || abc[1] == abc[2] || abc[0] == abc[2]) continue;
      std::array<std::int32_t, 3> sorted = abc;
      std::sort(sorted.begin(), sorted.end());
      std::uint64_t key = 0;
      for (std::size_t k = 0; k < 3; ++k)
        key |= static_cast<std::uint64_t>(sorted[k]) << (kKeyBits * k);
      const auto known = triangles.count();
      if (triangles.numberOf(key) < known) continue;
      mesh.coordIndex.insert(mesh.coordIndex.end(), {abc[0], abc[1], abc[2], -1});
    }
    faceStart = i + 1;
  }
  const std::size_t after = mesh.coordIndex.size() / 4;
  if (after == 0 || after * 2 > before) return std::nullopt;
  return mesh;
}

}  // namespace pelorane::coin
