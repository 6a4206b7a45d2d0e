#include "face_normals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorane::coin {
namespace {

// Two normals closer than this in every component are the same normal.
constexpr float kSameNormal = 1e-6F;
// The faces at a point that do not all lie within half the crease angle of their mean are
// compared pair by pair, which costs the square of their number: a set's points get that for
// at most this many comparisons for each of its corners in all, the points with fewest faces
// first. At the others (the tip of a steep cone of hundreds of sides, a mesh folded onto
// itself) each corner takes its face's own normal, which is what smoothing across a few
// neighbours around a ring of faces comes close to. Coin's own generation would compare the
// faces there too, and cost far more.
constexpr std::uint64_t kComparisonsPerCorner = 8;
// How much nearer to their mean than half the crease angle the faces at a point must all turn
// for the point to be smooth without comparing them, in radians: far above a float's rounding.
constexpr float kMeanMargin = 1e-3F;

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

bool isZero(Vec v) { return v.x == 0.0F && v.y == 0.0F && v.z == 0.0F; }

bool same(Vec a, Vec b) {
  return std::abs(a.x - b.x) <= kSameNormal && std::abs(a.y - b.y) <= kSameNormal &&
         std::abs(a.z - b.z) <= kSameNormal;
}

class Mesh {
 public:
  Mesh(std::span<const float> points, std::span<const std::int32_t> index)
      : points_(points), index_(index), numPoints_(points.size() / 3) {}

  // The first corner of each face, and one past the -1 ending the last; false when a face has
  // fewer than three corners or names a point that does not exist.
  bool findFaces() {
    std::size_t i = 0;
    while (i < index_.size()) {
      const std::size_t begin = i;
      for (; i < index_.size() && index_[i] >= 0; ++i)
        if (static_cast<std::size_t>(index_[i]) >= numPoints_) return false;
      if (i - begin < 3) return false;
      faceStart_.push_back(static_cast<std::uint32_t>(begin));
      ++i;  // the -1 ending the face
    }
    faceStart_.push_back(static_cast<std::uint32_t>(i));
    return true;
  }

  Vec faceNormal(std::size_t f, bool ccw) const {
    const std::uint32_t begin = faceStart_[f];
    const std::uint32_t end = faceStart_[f + 1] - 1;
    if (end - begin == 3) {
      const Vec p0 = point(begin), p1 = point(begin + 1), p2 = point(begin + 2);
      return normalized(ccw ? cross(p2 - p1, p0 - p1) : cross(p0 - p1, p2 - p1));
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
    return ccw ? sum : -sum;
  }

  // For each point, the faces at it, once for each corner, in the order of coordIndex: a
  // counting sort, filled from the end so that each point's first slot is left in firstAt.
  void linkPointsToFaces() {
    firstAtPoint_.assign(numPoints_ + 1, 0);
    for (const std::int32_t point : index_)
      if (point >= 0) ++firstAtPoint_[static_cast<std::size_t>(point)];
    std::uint32_t end = 0;
    for (std::size_t p = 0; p < numPoints_; ++p) {
      end += firstAtPoint_[p];
      firstAtPoint_[p] = end;
    }
    firstAtPoint_[numPoints_] = end;
    facesAtPoint_.resize(end);
    for (std::size_t f = numFaces(); f-- > 0;)
      for (std::uint32_t c = faceStart_[f + 1] - 1; c-- > faceStart_[f];)
        facesAtPoint_[--firstAtPoint_[static_cast<std::size_t>(index_[c])]] =
            static_cast<std::uint32_t>(f);
  }

  std::size_t numPoints() const { return numPoints_; }
  std::size_t numFaces() const { return faceStart_.size() - 1; }
  std::size_t numCorners() const { return facesAtPoint_.size(); }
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
  std::vector<std::uint32_t> faceStart_;
  std::vector<std::uint32_t> firstAtPoint_, facesAtPoint_;
};

// The corners at one point: the faces there, each once, the normal of each one's corners, and
// the distinct normals among those.
class PointCorners {
 public:
  PointCorners(const Mesh& mesh, const std::vector<Vec>& faces, float creaseAngle)
      : mesh_(mesh),
        faces_(faces),
        threshold_(std::cos(creaseAngle)),
        meanTest_(creaseAngle / 2 > kMeanMargin),
        cosHalf_(std::cos(creaseAngle / 2 - kMeanMargin)) {}

  // Gathers the faces at `p`, and returns how many of them comparing them would take: none when
  // they all lie close around their mean.
  std::size_t gather(std::size_t p) {
    around_.clear();
    normals_.clear();
    // A face naming the point twice has consecutive slots there.
    for (std::uint32_t slot = mesh_.firstAt(p); slot < mesh_.endAt(p); ++slot) {
      const std::uint32_t face = mesh_.faceAt(slot);
      if (around_.empty() || around_.back() != face) {
        around_.push_back(face);
        normals_.push_back(faces_[face]);
      }
    }
    smooth_ = liesAroundMean();
    return smooth_ ? 0 : around_.size();
  }

  // Points with more faces than this to compare keep their faces' own normals.
  void compareAtMost(std::size_t faces) { mostCompared_ = faces; }

  // After gather(): the normal of each face's corners, and each distinct one once.
  void compute() {
    corner_.clear();
    distinct_.clear();
    ofFace_.clear();
    if (smooth_) {
      // A degenerate face's corner takes the others only where they all turn from it (a zero
      // normal) by less than the angle, as comparing would find.
      for (const Vec n : normals_)
        corner_.push_back(isZero(n) && !(0.0F > threshold_) ? Vec{} : mean_);
    } else if (around_.size() <= mostCompared_) {
      compare();
    } else {
      // Each corner its face's own normal, not even compared with the others to find the same.
      corner_ = normals_;
      distinct_ = normals_;
      for (std::uint32_t i = 0; i < normals_.size(); ++i) ofFace_.push_back(i);
      return;
    }
    for (const Vec n : corner_) {
      auto found =
          std::find_if(distinct_.begin(), distinct_.end(), [&](Vec m) { return same(m, n); });
      if (found == distinct_.end()) found = distinct_.insert(distinct_.end(), n);
      ofFace_.push_back(static_cast<std::uint32_t>(found - distinct_.begin()));
    }
  }

  void computeAt(std::size_t p) {
    gather(p);
    compute();
  }

  // The faces at the point and the normal of their corners, in the order of its slots.
  const std::vector<std::uint32_t>& around() const { return around_; }
  const std::vector<Vec>& cornerNormals() const { return corner_; }
  // Each distinct normal once, and which of them each face's corners take.
  const std::vector<Vec>& distinct() const { return distinct_; }
  const std::vector<std::uint32_t>& ofFace() const { return ofFace_; }

 private:
  // When every face at the point lies within half the crease angle of their mean, every two of
  // them lie within the angle: each corner takes the normal of their sum.
  bool liesAroundMean() {
    if (!meanTest_) return false;
    Vec sum;
    for (const Vec n : normals_) sum = sum + n;
    mean_ = normalized(sum);
    return std::all_of(normals_.begin(), normals_.end(),
                       [&](Vec n) { return isZero(n) || dot(n, mean_) > cosHalf_; });
  }

  // Each pair once: a face within the angle of another has that one within its own.
  void compare() {
    corner_.assign(normals_.begin(), normals_.end());
    for (std::size_t i = 0; i < normals_.size(); ++i)
      for (std::size_t j = i + 1; j < normals_.size(); ++j)
        if (dot(normals_[i], normals_[j]) > threshold_) {
          corner_[i] = corner_[i] + normals_[j];
          corner_[j] = corner_[j] + normals_[i];
        }
    for (Vec& n : corner_) n = normalized(n);
  }

  const Mesh& mesh_;
  const std::vector<Vec>& faces_;
  float threshold_;  // the cosine of the crease angle
  bool meanTest_;    // whether the angle leaves room for the margin of liesAroundMean()
  float cosHalf_;
  std::vector<std::uint32_t> around_;
  std::vector<Vec> normals_;  // of the faces around, side by side for comparing
  bool smooth_ = false;
  Vec mean_;
  std::size_t mostCompared_ = 0;
  std::vector<Vec> corner_;
  std::vector<Vec> distinct_;
  std::vector<std::uint32_t> ofFace_;
};

// Every point's distinct normals written one after another, and for each corner the one it
// takes: the corners of a point take its slots in the order of coordIndex, as the slots were
// made.
void putPerCorner(const Mesh& mesh, PointCorners& corners, std::size_t count, NormalsOut& out) {
  const std::span<Vec> normals = out.normals(NormalBinding::PerCorner, count);
  std::vector<std::int32_t> ofSlot(mesh.numCorners());
  std::size_t written = 0;
  for (std::size_t p = 0; p < mesh.numPoints(); ++p) {
    corners.computeAt(p);
    std::copy(corners.distinct().begin(), corners.distinct().end(),
              normals.subspan(written).begin());
    std::size_t face = 0;
    for (std::uint32_t slot = mesh.firstAt(p); slot < mesh.endAt(p); ++slot) {
      if (corners.around()[face] != mesh.faceAt(slot)) ++face;
      ofSlot[slot] = static_cast<std::int32_t>(written + corners.ofFace()[face]);
    }
    written += corners.distinct().size();
  }
  const std::span<std::int32_t> index = out.index(mesh.index().size());
  std::vector<std::uint32_t> next(mesh.numPoints());
  for (std::size_t p = 0; p < mesh.numPoints(); ++p) next[p] = mesh.firstAt(p);
  for (std::size_t i = 0; i < index.size(); ++i) {
    const std::int32_t point = mesh.index()[i];
    index[i] = point < 0 ? -1 : ofSlot[next[static_cast<std::size_t>(point)]++];
  }
}

// The most faces a point may have to be compared pair by pair, for the comparisons at all the
// points with that many faces or fewer to stay within the set's allowance. Points whose faces
// lie close around their mean cost one pass over them, and count for nothing here.
std::size_t mostCompared(const Mesh& mesh, PointCorners& corners) {
  std::vector<std::size_t> compared;
  for (std::size_t p = 0; p < mesh.numPoints(); ++p)
    if (const std::size_t faces = corners.gather(p); faces > 0) compared.push_back(faces);
  std::sort(compared.begin(), compared.end());
  std::uint64_t left = kComparisonsPerCorner * mesh.numCorners();
  std::size_t most = 0;
  for (std::size_t i = 0; i < compared.size(); ++i) {
    const std::uint64_t pairs = static_cast<std::uint64_t>(compared[i]) * compared[i];
    if (pairs > left) break;
    left -= pairs;
    // Every point with this many faces is compared, or none.
    if (i + 1 == compared.size() || compared[i + 1] != compared[i]) most = compared[i];
  }
  return most;
}

class VectorsOut final : public NormalsOut {
 public:
  explicit VectorsOut(FaceNormals& made) : made_(made) {}
  std::span<Vec3> normals(NormalBinding binding, std::size_t count) override {
    made_.binding = binding;
    made_.normals.resize(count);
    return made_.normals;
  }
  std::span<std::int32_t> index(std::size_t count) override {
    made_.index.resize(count);
    return made_.index;
  }

 private:
  FaceNormals& made_;
};

}  // namespace

bool computeFaceNormals(std::span<const float> points, std::span<const std::int32_t> coordIndex,
                        float creaseAngle, bool ccw, NormalsOut& out) {
  Mesh mesh(points, coordIndex);
  if (mesh.numPoints() == 0 || !mesh.findFaces() || mesh.numFaces() == 0) return false;
  // With no angle to smooth across, every corner takes its face's normal.
  if (!(creaseAngle > 0.0F)) {
    const std::span<Vec> normals = out.normals(NormalBinding::PerFace, mesh.numFaces());
    for (std::size_t f = 0; f < normals.size(); ++f) normals[f] = mesh.faceNormal(f, ccw);
    return true;
  }
  std::vector<Vec> faces(mesh.numFaces());
  for (std::size_t f = 0; f < faces.size(); ++f) faces[f] = mesh.faceNormal(f, ccw);
  mesh.linkPointsToFaces();
  PointCorners corners(mesh, faces, std::min(creaseAngle, std::numbers::pi_v<float>));
  corners.compareAtMost(mostCompared(mesh, corners));
  // A first pass finds how the normals bind, and how many there are; the second, which costs
  // the same, writes them where they go.
  bool smooth = true, faceted = true;
  std::size_t distinct = 0;
  for (std::size_t p = 0; p < mesh.numPoints(); ++p) {
    corners.computeAt(p);
    smooth = smooth && corners.distinct().size() <= 1;
    for (std::size_t i = 0; i < corners.around().size() && faceted; ++i)
      faceted = same(corners.cornerNormals()[i], faces[corners.around()[i]]);
    distinct += corners.distinct().size();
  }
  if (smooth) {
    const std::span<Vec> normals = out.normals(NormalBinding::PerPoint, mesh.numPoints());
    for (std::size_t p = 0; p < normals.size(); ++p) {
      corners.computeAt(p);
      normals[p] = corners.distinct().empty() ? Vec{} : corners.distinct().front();
    }
  } else if (faceted) {
    const std::span<Vec> normals = out.normals(NormalBinding::PerFace, faces.size());
    std::copy(faces.begin(), faces.end(), normals.begin());
  } else {
    putPerCorner(mesh, corners, distinct, out);
  }
  return true;
}

std::optional<FaceNormals> computeFaceNormals(std::span<const float> points,
                                              std::span<const std::int32_t> coordIndex,
                                              float creaseAngle, bool ccw) {
  FaceNormals made;
  VectorsOut out(made);
  if (!computeFaceNormals(points, coordIndex, creaseAngle, ccw, out)) return std::nullopt;
  return made;
}

}  // namespace pelorane::coin
