// One pass over a world's text before Coin reads it, in plain C++ that may run on any thread:
// it takes the long lists of numbers out (Coin reads numbers one character at a time), keeps
// the text within bounds Coin's reader survives, and notes the files to read ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "load_progress.h"

namespace pelorane::coin {

// What one value of a field holding a list of numbers is, as Coin keeps it.
enum class ArrayElement : std::uint8_t { Int32, Float, Vec2f, Vec3f, Color, Vec4f };

int componentsOf(ArrayElement element);

// What the scan knows of one node type, under one name a file may give it.
struct NodeType {
  int cost = 1;  // what Coin's node costs once read, in units of about 4 KB
  // The fields whose lists are taken out, with what their values are.
  std::map<std::string, ArrayElement, std::less<>> arrays;
};

// The node types Coin reads, by every name one kind of file may give them.
using NodeTypes = std::map<std::string, NodeType, std::less<>>;

// Lists of fewer numbers stay for Coin to read. The fuzz build lowers it, so that small inputs
// reach the arrays put back.
#ifdef PELORANE_FUZZ_MIN_ARRAY_NUMBERS
inline constexpr std::size_t kMinArrayNumbers = PELORANE_FUZZ_MIN_ARRAY_NUMBERS;
#else
inline constexpr std::size_t kMinArrayNumbers = 256;
#endif

// Nodes of one world, in units of about 4 KB of what Coin makes of them (a node costs one,
// a few heavy types more, a PROTO instance what its body costs): about 1.2 GB at most.
inline constexpr std::uint64_t kMaxNodes = 300'000;

// The numbers of one list taken out of the text, in the type the field keeps them in.
struct NumberArray {
  ArrayElement element = ArrayElement::Float;
  std::vector<std::int32_t> integers;  // an Int32 list's
  std::vector<float> reals;            // any other list's

  std::size_t size() const {
    return element == ArrayElement::Int32 ? integers.size() : reals.size();
  }
};

// A list taken out leaves twelve integers in its place, which a field of any element reads
// whole: the signature, the file's number and the list's index, four times. Each is below
// 2^24, so a real field holds it exactly, and the signature is a number the rest of the text
// never writes, so no list written in the text can be taken for a marker.
inline constexpr int kMarkerLength = 12;

struct ScanLimits {
  std::size_t maxNameLength = 4096;  // node, DEF and field names
  // Coin reads a string in a time that grows with the square of its length.
  std::size_t maxStringLength = std::size_t{1} << 20;
  int maxDepth = 400;  // nested braces and brackets
  std::size_t minArrayNumbers = kMinArrayNumbers;
  // What the nodes cost and which of their fields' lists are taken out: lists of other fields,
  // of PROTO instances and of Scripts stay in the text. Without it nothing is taken out and
  // every node costs one.
  const NodeTypes* nodeTypes = nullptr;
  // Nodes of types `nodeTypes` does not name (nor a PROTO of the file) are blanked out, all in
  // this one pass: Coin would stop at each and look for a library defining it.
  bool blankUnknownNodes = false;
  std::uint64_t maxNodes = kMaxNodes;
  std::uint64_t nodesBefore = 0;  // what the files read before this one cost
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
  std::string text;  // what Coin reads: the same lines, long lists replaced by markers
  std::vector<NumberArray> arrays;
  std::int32_t signature = 0;  // the first number of every marker
  // Every url of every Inline node, and the file of every EXTERNPROTO, in order.
  std::vector<std::string> partUrls;
  std::vector<RemovedNode> removedNodes;
  // The first node of each type neither Coin nor the file's PROTOs define, where such nodes
  // are kept (files other than VRML97): Coin makes them of any PROTO it holds by that name.
  std::vector<RemovedNode> unknownNodes;
  std::optional<ScanFault> fault;  // set when the text is beyond a bound, or a list is malformed
  int maxDepth = 0;                // the deepest nesting reached, the start depth included
  std::uint64_t nodes = 0;         // what its nodes cost
  bool stopped = false;            // the observer asked to stop
};

// `fileId` goes into the markers, so the arrays of one file are never taken for another's.
// `depth` is the nesting the text starts at (an Inline part adds to its parent's).
// The text is taken over: when nothing is taken out it is handed back unchanged.
ScannedText scanText(std::string text, std::int32_t fileId, const ScanLimits& limits, int depth = 0,
                     ProgressObserver* observer = nullptr);

}  // namespace pelorane::coin
