/*
 * Tests index fields by arithmetic on spans alone, and returns either nothing or the first fault
 * met, with its position, the value found and the bound it broke. checkRuns also counts the runs,
 * segments and triangles, the kind of totals that checkPerPart and checkCount take as the number
 * of values needed. The other checks read coordIndex without judging how it divides into runs.
 */
#include "index_rules.h"

namespace pelorane::coin {
namespace {

bool names(std::int32_t entry, std::int64_t count) { return entry >= 0 && entry < count; }

}  // namespace

std::optional<IndexFault> checkRuns(IndexSpan coordIndex, std::int64_t points, int minRun,
                                    IndexRuns* runs) {
  using Kind = IndexFault::Kind;
  IndexRuns counted;
  std::int64_t runStart = 0;
  std::int64_t runLength = 0;
  // A run of n entries gives n - 1 segments and n - 2 triangles. With `minRun` 3 and 5 points, 0 1
  // 2 -1 3 4 counts one run, then fails as ShortRun at position 4 with 2 entries. Two -1 in a row
  // fail too, as a run of 0.
  const auto endRun = [&]() -> std::optional<IndexFault> {
    if (runLength < minRun) return IndexFault{Kind::ShortRun, runStart, runLength, minRun};
    ++counted.runs;
    counted.segments += runLength - 1;
    counted.triangles += runLength - 2;
    return std::nullopt;
  };
  const auto size = static_cast<std::int64_t>(coordIndex.size());
  for (std::int64_t i = 0; i < size; ++i) {
    const std::int32_t entry = coordIndex[static_cast<std::size_t>(i)];
    // With `minRun` 1 a -1 goes on to the range test and fails there.
    if (entry == -1 && minRun > 1) {
      if (auto fault = endRun()) return fault;
      runStart = i + 1;
      runLength = 0;
    } else if (!names(entry, points)) {
      return IndexFault{Kind::OutOfRange, i, entry, points};
    } else {
      ++runLength;
      ++counted.vertices;
    }
  }
  if (minRun == 1) {
    counted.runs = counted.vertices;
  } else if (runLength > 0) {
    if (auto fault = endRun()) return fault;
  }
  if (runs) *runs = counted;
  return std::nullopt;
}

std::optional<IndexFault> checkInStep(IndexSpan coordIndex, IndexSpan index, std::int64_t count) {
  // Coin walks both fields together, and may read the whole of either.
  if (index.size() < coordIndex.size())
    return IndexFault{IndexFault::Kind::TooFew, 0, static_cast<std::int64_t>(index.size()),
                      static_cast<std::int64_t>(coordIndex.size())};
  for (std::size_t i = 0; i < coordIndex.size(); ++i) {
    // What `index` holds opposite a -1, or past the end of coordIndex, is not tested.
    if (coordIndex[i] >= 0 && !names(index[i], count))
      return IndexFault{IndexFault::Kind::OutOfRange, static_cast<std::int64_t>(i), index[i],
                        count};
  }
  return std::nullopt;
}

std::optional<IndexFault> checkThroughCoordIndex(IndexSpan coordIndex, std::int64_t count) {
  for (std::size_t i = 0; i < coordIndex.size(); ++i) {
    // Negative entries pass: refusing those other than -1 is left to checkRuns.
    if (coordIndex[i] >= count)
      return IndexFault{IndexFault::Kind::OutOfRange, static_cast<std::int64_t>(i), coordIndex[i],
                        count};
  }
  return std::nullopt;
}

std::optional<IndexFault> checkPerPart(IndexSpan index, std::int64_t parts, std::int64_t count) {
  // Tested first, since the loop below reads `parts` entries of the span.
  if (static_cast<std::int64_t>(index.size()) < parts)
    return IndexFault{IndexFault::Kind::TooFew, 0, static_cast<std::int64_t>(index.size()), parts};
  for (std::int64_t i = 0; i < parts; ++i) {
    const std::int32_t entry = index[static_cast<std::size_t>(i)];
    if (!names(entry, count)) return IndexFault{IndexFault::Kind::OutOfRange, i, entry, count};
  }
  return std::nullopt;
}

std::optional<IndexFault> checkCount(std::int64_t needed, std::int64_t count) {
  if (count < needed) return IndexFault{IndexFault::Kind::TooFew, 0, count, needed};
  return std::nullopt;
}

bool indexGiven(IndexSpan index) { return !index.empty() && index[0] >= 0; }

}  // namespace pelorane::coin
