// One pass over a world's text before Coin reads it, in plain C++ that may run on any thread:
// it takes the large numeric arrays out (Coin reads numbers one character at a time), keeps
// the text within bounds Coin's reader survives, and notes the Inline files to read ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "load_progress.h"

namespace pelorane::coin {

// The numbers of one array taken out of the text, as integers when every number was written
// as one, as reals otherwise.
struct NumberArray {
  std::vector<std::int32_t> integers;
  std::vector<float> reals;
  bool integral = true;

  std::size_t size() const { return integral ? integers.size() : reals.size(); }
};

// An array taken out leaves six integers in its place, which every numeric field type of one,
// two or three components reads: the signature, the file's number and the array's index, twice.
// Each stays below 2^24, so a real field holds it exactly.
inline constexpr std::int32_t kMarkerSignature = 8371201;
inline constexpr int kMarkerLength = 6;

// The node types the reader knows, by every name a file may use for them.
using NodeTypes = std::set<std::string, std::less<>>;

struct ScanLimits {
  std::size_t maxNameLength = 4096;  // node, DEF and field names
  // Coin reads a string in a time that grows with the square of its length.
  std::size_t maxStringLength = std::size_t{1} << 20;
  int maxDepth = 400;                 // nested braces and brackets
  std::size_t minArrayNumbers = 256;  // smaller arrays stay for Coin to read
  // When given, nodes of other types (nor declared by a PROTO of the file) are blanked out,
  // all in this one pass: Coin would stop at each and look for a library defining it.
  const NodeTypes* knownNodes = nullptr;
};

struct RemovedNode {
  int line = 0;
  std::string type;
  std::string name;  // its DEF name, if any: a USE of it is taken out too
};

struct ScanFault {
  int line = 0;
  std::string reason;  // French, UTF-8
};

struct ScannedText {
  std::string text;  // what Coin reads: the same lines, large arrays replaced by markers
  std::vector<NumberArray> arrays;
  std::vector<std::string> inlineUrls;  // every url of every Inline node, in order
  std::vector<RemovedNode> removedNodes;
  std::optional<ScanFault> fault;  // set when the text is beyond a bound
  int maxDepth = 0;                // the deepest nesting reached, the start depth included
  bool stopped = false;            // the observer asked to stop
};

// `fileId` goes into the markers, so the arrays of one file are never taken for another's.
// `depth` is the nesting the text starts at (an Inline part adds to its parent's).
// The text is taken over: when no array is taken out it is handed back unchanged.
ScannedText scanText(std::string text, std::int32_t fileId, const ScanLimits& limits, int depth = 0,
                     ProgressObserver* observer = nullptr);

}  // namespace pelorane::coin
