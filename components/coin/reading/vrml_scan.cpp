#include "vrml_scan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <set>

namespace pelorane::coin {
namespace {

constexpr std::size_t kReportEvery = std::size_t{1} << 20;
constexpr std::size_t kMaxArrays = std::size_t{1} << 23;  // the index must fit a marker

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

bool endsWord(char c) {
  return isBlank(c) || c == '#' || c == '"' || c == '{' || c == '}' || c == '[' || c == ']';
}

// Fields whose value is a list of plain numbers in every node that has them. keyValue holds
// rotations in an OrientationInterpolator, which a marker cannot stand for.
bool takesArrays(std::string_view field, std::string_view node) {
  static constexpr std::array<std::string_view, 13> kFields = {
      "point",         "coordIndex",        "colorIndex", "normalIndex", "texCoordIndex",
      "materialIndex", "textureCoordIndex", "vector",     "color",       "height",
      "key",           "numVertices",       "rgb"};
  static constexpr std::array<std::string_view, 5> kKeyValueNodes = {
      "CoordinateInterpolator", "PositionInterpolator", "NormalInterpolator", "ColorInterpolator",
      "ScalarInterpolator"};
  if (field == "keyValue")
    return std::find(kKeyValueNodes.begin(), kKeyValueNodes.end(), node) != kKeyValueNodes.end();
  return std::find(kFields.begin(), kFields.end(), field) != kFields.end();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Integers as Coin reads them into any numeric field alike: no leading zero (Coin takes it for
// octal in an integer field) and no hexadecimal.
bool looksIntegral(std::string_view token) {
  std::size_t first = token[0] == '-' || token[0] == '+' ? 1 : 0;
  if (first == token.size()) return false;
  if (token[first] == '0' && token.size() > first + 1) return false;
  return std::all_of(token.begin() + static_cast<std::ptrdiff_t>(first), token.end(), isDigit);
}

void makeReal(NumberArray& array) {
  array.reals.reserve(array.integers.capacity());
  array.reals.assign(array.integers.begin(), array.integers.end());
  array.integers = {};
  array.integral = false;
}

bool appendNumber(NumberArray& array, std::string_view token) {
  if (token[0] == '+') token.remove_prefix(1);
  if (token.empty()) return false;
  if (looksIntegral(token)) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
      return false;
    if (array.integral)
      array.integers.push_back(static_cast<std::int32_t>(value));
    else
      array.reals.push_back(static_cast<float>(value));
    return true;
  }
  const bool plain = std::all_of(token.begin(), token.end(), [](char c) {
    return isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
  });
  if (!plain) return false;
  // Coin reads a double and keeps a float; rounding twice the same way gives the same value.
  double value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) return false;
  if (array.integral) makeReal(array);
  array.reals.push_back(static_cast<float>(value));
  return true;
}

std::string markerText(std::int32_t fileId, std::size_t index) {
  const std::string one =
      std::to_string(kMarkerSignature) + ' ' + std::to_string(fileId) + ' ' + std::to_string(index);
  return one + ' ' + one;
}

class Scanner {
 public:
  Scanner(std::string text, std::int32_t fileId, const ScanLimits& limits, int depth,
          ProgressObserver* observer)
      : owned_(std::move(text)),
        text_(owned_),
        fileId_(fileId),
        limits_(limits),
        depth_(depth),
        observer_(observer) {
    result_.maxDepth = depth;
  }

  ScannedText run() {
    while (i_ < text_.size() && !result_.fault && !result_.stopped) step();
    if (result_.fault || result_.stopped) return std::move(result_);
    if (copied_ == 0) {  // nothing taken out nor blanked
      result_.text = std::move(owned_);
    } else {
      copyUpTo(text_.size());
    }
    return std::move(result_);
  }

 private:
  enum class Array { Taken, NotArray, Stopped };

  void step() {
    if (i_ >= nextReport_ && !report(i_)) return;
    const char c = text_[i_];
    if (c == '\n') {
      ++line_;
      ++i_;
    } else if (isBlank(c)) {
      ++i_;
    } else if (c == '#') {
      skipComment(i_);
    } else if (c == '"') {
      const std::size_t begin = i_;
      remember(Token::Other);
      i_ = stringEnd(i_, &line_);
      if (i_ - begin > limits_.maxStringLength)
        fail("chaîne trop longue (plus de " + std::to_string(limits_.maxStringLength >> 20) +
             " Mo)");
      lastWasWord_ = false;
    } else if (c == '{') {
      if (lastWasWord_ && isUnknownNode(lastWord_) && removeNode()) return;
      open(lastWasWord_ ? lastWord_ : std::string_view());
      remember(Token::Other);
      ++i_;
    } else if (c == '[') {
      const Array array = lastWasWord_ && protoOpen_ == 0 && takesArrays(lastWord_, enclosing())
                              ? takeArray()
                              : Array::NotArray;
      if (array == Array::NotArray) {
        open({});
        remember(Token::Other);
        ++i_;
      }
      lastWasWord_ = false;
    } else if (c == '}' || c == ']') {
      if (!open_.empty()) {
        if (open_.back().proto) --protoOpen_;
        open_.pop_back();
      }
      --depth_;
      remember(Token::Other);
      ++i_;
      lastWasWord_ = false;
    } else {
      word();
    }
  }

  void word() {
    const std::size_t begin = i_;
    while (i_ < text_.size() && !endsWord(text_[i_])) ++i_;
    if (i_ - begin > limits_.maxNameLength) {
      fail("nom trop long (plus de " + std::to_string(limits_.maxNameLength) + " caractères)");
      return;
    }
    lastWord_ = text_.substr(begin, i_ - begin);
    lastWasWord_ = true;
    if (namesProto_) protoNames_.insert(lastWord_);
    namesProto_ = lastWord_ == "PROTO" || lastWord_ == "EXTERNPROTO";
    history_[historyNext_++ % history_.size()] = {Token::Word, lastWord_, begin, line_};
    // A PROTO's interface and body, an EXTERNPROTO's interface: Coin keeps what they hold
    // where no marker can be reached after the read.
    if (lastWord_ == "PROTO" || lastWord_ == "EXTERNPROTO") {
      pendingProto_ = lastWord_ == "PROTO" ? 2 : 1;
      protoLevel_ = open_.size();
    }
    if (lastWord_ == "url" && enclosing() == "Inline") collectUrls(i_);
  }

  void open(std::string_view node) {
    const bool proto = pendingProto_ > 0 && open_.size() == protoLevel_;
    if (proto) {
      --pendingProto_;
      ++protoOpen_;
    }
    open_.push_back({node, proto});
    lastWasWord_ = false;
    result_.maxDepth = std::max(result_.maxDepth, depth_ + 1);
    if (++depth_ > limits_.maxDepth)
      fail("imbrication trop profonde (plus de " + std::to_string(limits_.maxDepth) + " niveaux)");
  }

  enum class Token { None, Word, Other };
  struct Seen {
    Token kind = Token::None;
    std::string_view word;
    std::size_t begin = 0;
    int line = 0;
  };

  void remember(Token kind) { history_[historyNext_++ % history_.size()] = {kind, {}, i_, line_}; }

  // The token `back` places before the last one (0: the last).
  const Seen& seen(std::size_t back) const {
    return history_[(historyNext_ + history_.size() * 2 - 1 - back) % history_.size()];
  }

  bool isUnknownNode(std::string_view type) const {
    return limits_.knownNodes && !limits_.knownNodes->count(type) && !protoNames_.count(type);
  }

  // At the brace opening a node of an unknown type: blanks the node with its DEF name, and
  // writes NULL where it is a field's whole value. False when the node does not end.
  bool removeNode() {
    std::size_t first = 0;  // the node's type word, back in the history
    if (seen(2).kind == Token::Word && seen(2).word == "DEF" && seen(1).kind == Token::Word)
      first = 2;
    const std::size_t begin = seen(first).begin;
    const int line = seen(0).line;
    const std::string type(seen(0).word);
    const std::string name(first == 2 ? seen(1).word : std::string_view());
    const Seen& before = seen(first + 1);
    const bool fieldValue = before.kind == Token::Word && before.word != "USE" &&
                            !(seen(first + 2).kind == Token::Word &&
                              (seen(first + 2).word == "USE" || seen(first + 2).word == "TO"));
    const std::optional<std::size_t> end = pastMatching(i_);
    if (!end) return false;
    copyUpTo(begin);
    const std::size_t start = result_.text.size();
    for (std::size_t k = begin; k < *end; ++k) {
      const bool lineBreak = text_[k] == '\n';
      result_.text += lineBreak ? '\n' : ' ';
      if (lineBreak) ++line_;
    }
    if (fieldValue) result_.text.insert(start, "NULL ");
    copied_ = i_ = *end;
    result_.removedNodes.push_back({line, type, name});
    lastWasWord_ = false;
    remember(Token::Other);
    return true;
  }

  // One past the brace or bracket closing the one at `at`, strings and comments passed over.
  std::optional<std::size_t> pastMatching(std::size_t at) const {
    int depth = 0;
    while (at < text_.size()) {
      const char c = text_[at];
      if (c == '"') {
        at = stringEnd(at, nullptr);
        continue;
      }
      if (c == '#') {
        skipComment(at);
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return at + 1;
      ++at;
    }
    return std::nullopt;
  }

  std::string_view enclosing() const {
    return open_.empty() ? std::string_view() : open_.back().node;
  }

  bool report(std::size_t at) {
    nextReport_ = at + kReportEvery;
    if (observer_ && !observer_->proceed(at)) result_.stopped = true;
    return !result_.stopped;
  }

  void fail(std::string reason) { result_.fault = ScanFault{line_, std::move(reason)}; }

  void skipComment(std::size_t& at) const {
    while (at < text_.size() && text_[at] != '\n') ++at;
  }

  // One past the string that opens at `at`; counts its line breaks into `line` when given.
  std::size_t stringEnd(std::size_t at, int* line) const {
    ++at;
    while (at < text_.size() && text_[at] != '"') {
      if (text_[at] == '\\' && at + 1 < text_.size()) ++at;
      if (text_[at] == '\n' && line) ++*line;
      ++at;
    }
    return std::min(at + 1, text_.size());
  }

  std::string decodedString(std::size_t at) const {
    std::string value;
    const std::size_t end = stringEnd(at, nullptr);
    for (std::size_t k = at + 1; k < end && text_[k] != '"'; ++k) {
      if (text_[k] == '\\' && k + 1 < end) ++k;
      value += text_[k];
    }
    return value;
  }

  // The strings of the url value that follows `at`, one or a bracketed list.
  void collectUrls(std::size_t at) {
    bool list = false;
    while (at < text_.size()) {
      const char c = text_[at];
      if (isBlank(c)) {
        ++at;
      } else if (c == '#') {
        skipComment(at);
      } else if (c == '[' && !list) {
        list = true;
        ++at;
      } else if (c == '"') {
        result_.inlineUrls.push_back(decodedString(at));
        if (!list) return;
        at = stringEnd(at, nullptr);
      } else {
        return;
      }
    }
  }

  // At an opening bracket: takes the list out when it is a long list of plain numbers.
  Array takeArray() {
    NumberArray array;
    int lines = 0;
    std::size_t at = i_ + 1;
    while (true) {
      if (at >= text_.size()) return Array::NotArray;
      if (at >= nextReport_ && !report(at)) return Array::Stopped;
      const char c = text_[at];
      if (c == ']') break;
      if (c == '\n') {
        ++lines;
        ++at;
      } else if (isBlank(c)) {
        ++at;
      } else if (c == '#') {
        skipComment(at);
      } else {
        const std::size_t begin = at;
        while (at < text_.size() && !endsWord(text_[at])) ++at;
        if (at == begin || !appendNumber(array, text_.substr(begin, at - begin)))
          return Array::NotArray;
        if (array.size() == limits_.minArrayNumbers) reserveRest(array, at);
      }
    }
    if (array.size() < limits_.minArrayNumbers || result_.arrays.size() >= kMaxArrays)
      return Array::NotArray;
    copyUpTo(i_);
    // The same line breaks, so Coin's line numbers stay those of the file.
    result_.text += "[ " + markerText(fileId_, result_.arrays.size()) + ' ' +
                    std::string(static_cast<std::size_t>(lines), '\n') + ']';
    copied_ = i_ = at + 1;
    line_ += lines;
    result_.arrays.push_back(std::move(array));
    return Array::Taken;
  }

  // Once a list is long enough to be taken out, room for as many numbers as the rest of it
  // could hold, so the vector never grows by copies: only the pages filled are ever touched.
  void reserveRest(NumberArray& array, std::size_t at) const {
    const std::size_t end = std::min(text_.find(']', at), text_.size());
    const std::size_t bound = array.size() + (end - at) / 2 + 1;
    if (array.integral)
      array.integers.reserve(bound);
    else
      array.reals.reserve(bound);
  }

  void copyUpTo(std::size_t end) {
    result_.text.append(text_, copied_, end - copied_);
    copied_ = end;
  }

  std::string owned_;
  std::string_view text_;
  std::int32_t fileId_;
  const ScanLimits& limits_;
  int depth_;
  ProgressObserver* observer_;
  std::size_t i_ = 0;
  std::size_t copied_ = 0;
  std::size_t nextReport_ = 0;
  int line_ = 1;
  struct Open {
    std::string_view node;  // the node type of an open brace, empty for the rest
    bool proto;             // a PROTO's interface or body
  };
  std::vector<Open> open_;
  int pendingProto_ = 0;        // brackets still to open of the PROTO just named
  std::size_t protoLevel_ = 0;  // where they open
  int protoOpen_ = 0;           // open brackets of PROTOs
  std::string_view lastWord_;
  bool lastWasWord_ = false;
  std::array<Seen, 5> history_{};
  std::size_t historyNext_ = 0;
  bool namesProto_ = false;  // the next word names a PROTO
  std::set<std::string_view, std::less<>> protoNames_;
  ScannedText result_;
};

}  // namespace

ScannedText scanText(std::string text, std::int32_t fileId, const ScanLimits& limits, int depth,
                     ProgressObserver* observer) {
  return Scanner(std::move(text), fileId, limits, depth, observer).run();
}

}  // namespace pelorane::coin
