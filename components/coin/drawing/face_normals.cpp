#include "face_normals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorane::coin {
namespace {

// Two normals closer than this in every component are the same normal.
constexpr float kSameNormal = 1e-6F;
// Each corner's normal looks at every other face at its point: past this many faces at one
// point the work grows too fast, and Coin's own generation takes the set.
constexpr std::uint32_t kMaxFacesAtPoint = 256;

using Vec = Vec3;

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator-(Vec a) { return {-a.x, -a.y, -a.z}; }

float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A degenerate face keeps its zero normal, which then turns no corner's normal.
Vec normalized(Vec v) {
  const float length = std::sqrt(dot(v, v));
  if (length == 0.0F) return v;
  const float k = 1.0F / length;
  return {v.x * k, v.y * k, v.z * k};
}

bool same(Vec a, Vec b) {
  return std::abs(a.x - b.x) <= kSameNormal && std::abs(a.y - b.y) <= kSameNormal &&
         std::abs(a.z - b.z) <= kSameNormal;
}

class Mesh {
 public:
  Mesh(std::span<const float> points, std::span<const std::int32_t> index)
      : points_(points), index_(index), numPoints_(points.size() / 3) {}

  // The first corner of each face, with one past the last corner at the end; false when a face
  // has fewer than three corners or names a point that does not exist.
  bool findFaces() {
    std::size_t i = 0;
    while (i < index_.size()) {
      const std::size_t begin = i;
      for (; i < index_.size() && index_[i] >= 0; ++i)
        if (static_cast<std::size_t>(index_[i]) >= numPoints_) return false;
      if (i - begin < 3) return false;
      faceStart_.push_back(static_cast<std::uint32_t>(begin));
      faceEnd_.push_back(static_cast<std::uint32_t>(i));
      ++i;  // the -1 ending the face
    }
    return true;
  }

  std::vector<Vec> faceNormals(bool ccw) const {
    std::vector<Vec> normals(faceStart_.size());
    for (std::size_t f = 0; f < normals.size(); ++f) {
      const std::uint32_t begin = faceStart_[f];
      const std::uint32_t end = faceEnd_[f];
      if (end - begin == 3) {
        const Vec p0 = point(begin), p1 = point(begin + 1), p2 = point(begin + 2);
        normals[f] = normalized(ccw ? cross(p2 - p1, p0 - p1) : cross(p0 - p1, p2 - p1));
        continue;
      }
      // Newell's method: the right normal for a polygon that is not quite planar.
      Vec sum;
      for (std::uint32_t c = begin; c < end; ++c) {
        const Vec a = point(c);
        const Vec b = point(c + 1 < end ? c + 1 : begin);
        sum = sum +
              Vec{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
      }
      sum = normalized(sum);
      normals[f] = ccw ? sum : -sum;
    }
    return normals;
  }

  // For each point, the faces at it, once for each corner, in the order of coordIndex.
  bool linkPointsToFaces() {
    firstAtPoint_.assign(numPoints_ + 1, 0);
    for (std::size_t f = 0; f < faceStart_.size(); ++f)
      for (std::uint32_t c = faceStart_[f]; c < faceEnd_[f]; ++c)
        ++firstAtPoint_[static_cast<std::size_t>(index_[c]) + 1];
    for (std::size_t p = 0; p < numPoints_; ++p) {
      if (firstAtPoint_[p + 1] > kMaxFacesAtPoint) return false;
      firstAtPoint_[p + 1] += firstAtPoint_[p];
    }
    facesAtPoint_.resize(firstAtPoint_[numPoints_]);
    std::vector<std::uint32_t> next(firstAtPoint_.begin(), firstAtPoint_.end() - 1);
    for (std::size_t f = 0; f < faceStart_.size(); ++f)
      for (std::uint32_t c = faceStart_[f]; c < faceEnd_[f]; ++c)
        facesAtPoint_[next[static_cast<std::size_t>(index_[c])]++] = static_cast<std::uint32_t>(f);
    return true;
  }

  std::size_t numPoints() const { return numPoints_; }
  std::size_t numFaces() const { return faceStart_.size(); }
  std::uint32_t firstAt(std::size_t p) const { return firstAtPoint_[p]; }
  std::uint32_t endAt(std::size_t p) const { return firstAtPoint_[p + 1]; }
  std::uint32_t faceAt(std::uint32_t slot) const { return facesAtPoint_[slot]; }
  std::span<const std::int32_t> index() const { return index_; }

 private:
  Vec point(std::uint32_t corner) const {
    const std::size_t at = static_cast<std::size_t>(index_[corner]) * 3;
    return {points_[at], points_[at + 1], points_[at + 2]};
  }

  std::span<const float> points_;
  std::span<const std::int32_t> index_;
  std::size_t numPoints_;
  std::vector<std::uint32_t> faceStart_, faceEnd_;
  std::vector<std::uint32_t> firstAtPoint_, facesAtPoint_;
};

class CornerNormals {
 public:
  CornerNormals(const Mesh& mesh, std::vector<Vec> faceNormals, float threshold)
      : mesh_(mesh), faces_(std::move(faceNormals)), threshold_(threshold) {}

  // The normal of the corner that `slot` of point `p` stands for.
  Vec at(std::size_t p, std::uint32_t slot) const {
    const std::uint32_t face = mesh_.faceAt(slot);
    const Vec own = faces_[face];
    Vec sum = own;
    for (std::uint32_t other = mesh_.firstAt(p); other < mesh_.endAt(p); ++other) {
      const std::uint32_t g = mesh_.faceAt(other);
      if (g != face && dot(faces_[g], own) > threshold_) sum = sum + faces_[g];
    }
    return normalized(sum);
  }

  // Whether every point has one normal for all its corners, and whether every corner has its
  // face's normal.
  std::pair<bool, bool> shape() const {
    bool smooth = true, faceted = true;
    for (std::size_t p = 0; p < mesh_.numPoints() && (smooth || faceted); ++p) {
      const std::uint32_t first = mesh_.firstAt(p);
      if (first == mesh_.endAt(p)) continue;
      const Vec firstNormal = at(p, first);
      for (std::uint32_t slot = first; slot < mesh_.endAt(p); ++slot) {
        const Vec n = slot == first ? firstNormal : at(p, slot);
        smooth = smooth && same(n, firstNormal);
        faceted = faceted && same(n, faces_[mesh_.faceAt(slot)]);
      }
    }
    return {smooth, faceted};
  }

  std::vector<Vec> takeFaces() { return std::move(faces_); }

 private:
  const Mesh& mesh_;
  std::vector<Vec> faces_;
  float threshold_;
};

FaceNormals perPoint(const Mesh& mesh, const CornerNormals& corners) {
  std::vector<Vec> normals(mesh.numPoints());
  for (std::size_t p = 0; p < mesh.numPoints(); ++p)
    if (mesh.firstAt(p) != mesh.endAt(p)) normals[p] = corners.at(p, mesh.firstAt(p));
  return {FaceNormals::Binding::PerPoint, std::move(normals), {}};
}

// The normals of each point, each distinct one once, and for each corner the one it takes.
FaceNormals perCorner(const Mesh& mesh, const CornerNormals& corners) {
  std::vector<Vec> normals;
  std::vector<std::int32_t> ofSlot(mesh.endAt(mesh.numPoints() - 1));
  for (std::size_t p = 0; p < mesh.numPoints(); ++p) {
    const std::size_t firstOfPoint = normals.size();
    for (std::uint32_t slot = mesh.firstAt(p); slot < mesh.endAt(p); ++slot) {
      const Vec n = corners.at(p, slot);
      const auto begin = normals.begin() + static_cast<std::ptrdiff_t>(firstOfPoint);
      auto found = std::find_if(begin, normals.end(), [&](Vec m) { return same(m, n); });
      if (found == normals.end()) found = normals.insert(normals.end(), n);
      ofSlot[slot] = static_cast<std::int32_t>(found - normals.begin());
    }
  }
  // Corners take their point's slots in the order of coordIndex, as the slots were made.
  std::vector<std::uint32_t> next(mesh.numPoints());
  for (std::size_t p = 0; p < mesh.numPoints(); ++p) next[p] = mesh.firstAt(p);
  std::vector<std::int32_t> index(mesh.index().size());
  for (std::size_t i = 0; i < index.size(); ++i) {
    const std::int32_t point = mesh.index()[i];
    index[i] = point < 0 ? -1 : ofSlot[next[static_cast<std::size_t>(point)]++];
  }
  return {FaceNormals::Binding::PerCorner, std::move(normals), std::move(index)};
}

}  // namespace

std::optional<FaceNormals> computeFaceNormals(std::span<const float> points,
                                              std::span<const std::int32_t> coordIndex,
                                              float creaseAngle, bool ccw) {
  Mesh mesh(points, coordIndex);
  if (mesh.numPoints() == 0 || !mesh.findFaces() || mesh.numFaces() == 0) return std::nullopt;
  std::vector<Vec> faces = mesh.faceNormals(ccw);
  // With no angle to smooth across, every corner takes its face's normal.
  if (!(creaseAngle > 0.0F))
    return FaceNormals{FaceNormals::Binding::PerFace, std::move(faces), {}};
  if (!mesh.linkPointsToFaces()) return std::nullopt;
  const float threshold =
      static_cast<float>(std::cos(std::clamp(creaseAngle, 0.0F, std::numbers::pi_v<float>)));
  CornerNormals corners(mesh, std::move(faces), threshold);
  const auto [smooth, faceted] = corners.shape();
  if (smooth) return perPoint(mesh, corners);
  if (faceted) return FaceNormals{FaceNormals::Binding::PerFace, corners.takeFaces(), {}};
  return perCorner(mesh, corners);
}

}  // namespace pelorane::coin
