// What an index field must hold for Coin to read only inside the arrays it names. Coin trusts
// every index it is given: one past the end of an array is read, or written to the screen, as if
// it were there. These rules know nothing of Coin's nodes; `shape_indices` says which rule each
// field of each shape follows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pelorane::coin {

using IndexSpan = std::span<const std::int32_t>;

// How a coordIndex divides into runs, each ended by -1 (the last one may end with the field).
struct IndexRuns {
  std::int64_t vertices = 0;   // entries that are not -1
  std::int64_t runs = 0;       // faces, polylines or strips
  std::int64_t segments = 0;   // the lines of the polylines
  std::int64_t triangles = 0;  // the triangles of the strips
};

struct IndexFault {
  enum class Kind {
    OutOfRange,  // `value` at `position` names nothing in an array of `count`
    ShortRun,    // the run starting at `position` has `value` entries, fewer than `count`
    TooFew,      // `count` were needed, there are `value`
  };
  Kind kind = Kind::OutOfRange;
  std::int64_t position = 0;
  std::int64_t value = 0;
  std::int64_t count = 0;

  friend bool operator==(const IndexFault&, const IndexFault&) = default;
};

// coordIndex: each entry is -1 or names one of `points`, and each run holds at least `minRun`
// entries (3 for faces and strips, 2 for polylines). With `minRun` 1 the entries are points and
// -1 is not allowed. `runs`, when given, receives the counts once the field is sound.
std::optional<IndexFault> checkRuns(IndexSpan coordIndex, std::int64_t points, int minRun,
                                    IndexRuns* runs = nullptr);

// Values chosen per vertex through an index in step with coordIndex: wherever coordIndex names a
// vertex, `index` names one of `count` values.
std::optional<IndexFault> checkInStep(IndexSpan coordIndex, IndexSpan index, std::int64_t count);

// Values chosen per vertex through coordIndex itself: every vertex it names is one of `count`.
std::optional<IndexFault> checkThroughCoordIndex(IndexSpan coordIndex, std::int64_t count);

// One value per part (face, line, strip) through `index`: its first `parts` entries each name
// one of `count` values.
std::optional<IndexFault> checkPerPart(IndexSpan index, std::int64_t parts, std::int64_t count);

// Values taken in order: `needed` of them, out of `count`.
std::optional<IndexFault> checkCount(std::int64_t needed, std::int64_t count);

// Whether `index` is used at all: Coin ignores an index field that is empty or starts with -1.
bool indexGiven(IndexSpan index);

}  // namespace pelorane::coin
