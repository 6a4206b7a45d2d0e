#include "vrml_scan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

#include "image_headers.h"
#include "list_numbers.h"
#include "vrml_chars.h"

namespace pelorane::coin {
namespace {

constexpr std::size_t kReportEvery = std::size_t{1} << 20;
constexpr std::size_t kMaxArrays = std::size_t{1} << 23;  // the index must fit a marker
// Marker signatures: eight digits, below 2^24, the first one the text does not write.
constexpr std::int32_t kFirstSignature = 10'000'000;
constexpr std::int32_t kLastSignature = (1 << 24) - 1;
// A token shown in a message is cut to this many bytes.
constexpr std::size_t kShownToken = 40;

// 300 000, as French writes it.
std::string groupedThousands(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ' ';
    grouped += digits[at];
  }
  return grouped;
}

std::string shown(std::string_view token) {
  return std::string(token.substr(0, kShownToken)) + (token.size() > kShownToken ? "..." : "");
}

// The values a number written in the text may take once Coin reads it into a field: a real's,
// and an integer's as Coin reads one (decimal, 0x hexadecimal, 0 octal), each from the longest
// prefix of the word it reads as such.
template <typename Note>
void numbersOfWord(std::string_view word, const Note& note) {
  std::string_view real = word;
  if (real.size() > 1 && real[0] == '+') real.remove_prefix(1);
  double value = 0;
  if (std::from_chars(real.data(), real.data() + real.size(), value).ec == std::errc() &&
      value >= kFirstSignature - 1 && value <= kLastSignature + 1)
    note(static_cast<double>(static_cast<float>(value)));
  std::string_view integer = word;
  const bool negative = !integer.empty() && integer[0] == '-';
  if (!integer.empty() && (integer[0] == '-' || integer[0] == '+')) integer.remove_prefix(1);
  int base = 10;
  if (integer.size() > 1 && integer[0] == '0' && (integer[1] == 'x' || integer[1] == 'X')) {
    base = 16;
    integer.remove_prefix(2);
  } else if (integer.size() > 1 && integer[0] == '0') {
    base = 8;
  }
  std::uint64_t magnitude = 0;
  if (!negative &&
      std::from_chars(integer.data(), integer.data() + integer.size(), magnitude, base).ec ==
          std::errc())
    note(static_cast<double>(magnitude));
}

std::string markerText(std::int32_t signature, std::int32_t fileId, std::size_t index) {
  const std::string one =
      std::to_string(signature) + ' ' + std::to_string(fileId) + ' ' + std::to_string(index);
  std::string text = one;
  for (int i = 1; i < kMarkerLength / 3; ++i) text += ' ' + one;
  return text;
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
    // A node blanked out that the text never closes goes to its end, as the rest of the text
    // would go for Coin.
    if (blank_ && !result_.fault && !result_.stopped) endBlank();
    if (!result_.fault && !result_.stopped && !result_.arrays.empty()) signMarkers();
    if (result_.fault || result_.stopped) return std::move(result_);
    if (copied_ == 0) {  // nothing taken out nor blanked
      result_.text = std::move(owned_);
    } else {
      copyUpTo(text_.size());
    }
    result_.nodes = nodes_;
    return std::move(result_);
  }

 private:
  // What became of a list: read here, to be read word by word, or the end of the scan.
  enum class List { Read, Stays, Ended };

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
      if (lastWasWord_ && !blank_) {
        if (isUnknownNode(lastWord_))
          startBlank();
        else
          count(lastWord_);
      }
      // The name a node is DEF'd with, while it is read.
      const bool named = lastWasWord_ && seen(2).kind == Token::Word && seen(2).word == "DEF" &&
                         seen(1).kind == Token::Word;
      open('}', lastWasWord_ ? lastWord_ : std::string_view(),
           named ? seen(1).word : std::string_view());
      remember(Token::Other);
      ++i_;
    } else if (c == '[') {
      const ArrayElement* element = lastWasWord_ ? arrayField(lastWord_) : nullptr;
      if (!element || list(*element) == List::Stays) {
        open(']');
        remember(Token::Other);
        ++i_;
      }
      lastWasWord_ = false;
    } else if (c == '}' || c == ']') {
      close(c);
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
    history_[historyNext_++ % history_.size()] = {Token::Word, lastWord_, begin, line_};
    const char first = lastWord_[0];
    if (isDigit(first) || first == '-' || first == '+' || first == '.') {
      // Whatever Coin reads here (even in a node blanked out but left unclosed) is no marker.
      numbersOfWord(lastWord_, [this](double value) { noteNumber(value); });
      namesProto_ = false;
      return;
    }
    if (blank_) return;
    // Coin would make a node that holds itself, or stop half-way through it and free it twice.
    // It takes what follows a dot for one of the node's fields ("USE T.0" is T), and no name
    // holds a dot.
    const std::string_view used = lastWord_.substr(0, lastWord_.find('.'));
    if (seen(1).kind == Token::Word && seen(1).word == "USE" &&
        std::any_of(open_.begin(), open_.end(),
                    [used](const Open& node) { return node.name == used; })) {
      fail("le nœud « " + std::string(used) + " » s'emploie dans sa propre définition");
      return;
    }
    if (namesProto_) {
      ++protoNames_[lastWord_];
      declared_.push_back(lastWord_);
      protoName_ = lastWord_;
    }
    namesProto_ = lastWord_ == "PROTO" || lastWord_ == "EXTERNPROTO";
    // A PROTO's interface and body, an EXTERNPROTO's interface: Coin keeps what they hold
    // where no marker can be reached after the read.
    if (namesProto_) {
      externProto_ = lastWord_ == "EXTERNPROTO";
      pendingProto_ = externProto_ ? 1 : 2;
      protoLevel_ = open_.size();
    }
    if (lastWord_ == "url" && enclosing() == "Inline") collectUrls(i_, false);
    if (auto image = images_.afterWord(lastWord_, text_, i_)) fail(*image);
  }

  enum class Kind { Plain, ProtoInterface, ProtoBody, ExternInterface };

  void open(char closer, std::string_view node = {}, std::string_view name = {}) {
    Kind kind = Kind::Plain;
    if (pendingProto_ > 0 && open_.size() == protoLevel_ && !blank_) {
      kind = externProto_         ? Kind::ExternInterface
             : pendingProto_ == 2 ? Kind::ProtoInterface
                                  : Kind::ProtoBody;
      --pendingProto_;
      ++protoOpen_;
      if (kind == Kind::ProtoInterface) protoDefinitions_.push_back({protoName_, 0, 0});
      if (kind == Kind::ProtoBody && !protoDefinitions_.empty()) {
        protoDefinitions_.back().nodesBefore = nodes_;
        protoDefinitions_.back().namesBefore = declared_.size();
      }
    }
    open_.push_back({node, name, kind, closer});
    lastWasWord_ = false;
    result_.maxDepth = std::max(result_.maxDepth, depth_ + 1);
    if (++depth_ > limits_.maxDepth)
      fail("imbrication trop profonde (plus de " + std::to_string(limits_.maxDepth) + " niveaux)");
  }

  void close(char closer) {
    if (!open_.empty()) {
      // Coin stops at such a text; a node blanked out would hide it and leave the rest of the
      // text nested otherwise than its author wrote it.
      if (open_.back().closer != closer) {
        fail(std::string("« ") + closer + " » ferme un « " + (closer == '}' ? '[' : '{') + " »");
        return;
      }
      const Kind kind = open_.back().kind;
      open_.pop_back();
      if (kind != Kind::Plain) --protoOpen_;
      if (kind == Kind::ProtoBody && !protoDefinitions_.empty()) {
        const ProtoDefinition definition = protoDefinitions_.back();
        protoDefinitions_.pop_back();
        protoCosts_[definition.name] = std::max<std::uint64_t>(1, nodes_ - definition.nodesBefore);
        // The PROTOs declared in a body are known only there.
        while (declared_.size() > definition.namesBefore) undeclare();
      }
      if (kind == Kind::ExternInterface) collectUrls(i_ + 1, true);
    }
    --depth_;
    remember(Token::Other);
    ++i_;
    lastWasWord_ = false;
    if (blank_ && open_.size() == blank_->level) endBlank();
  }

  // Far more than any real file names, far less than a hostile one could make us keep.
  static constexpr std::size_t kMaxUnknownTypes = 10'000;

  void keepUnknown(std::string_view type) {
    if (!unknownSeen_.insert(type).second) return;
    if (unknownSeen_.size() > kMaxUnknownTypes) {
      fail("trop de types de nœuds inconnus (plus de " + groupedThousands(kMaxUnknownTypes) + ")");
      return;
    }
    result_.unknownNodes.push_back({line_, std::string(type), {}});
  }

  void undeclare() {
    const auto name = protoNames_.find(declared_.back());
    if (--name->second == 0) protoNames_.erase(name);
    declared_.pop_back();
  }

  // What a node of type `type` costs, counted against the bound.
  void count(std::string_view type) {
    // Coin would make the instances of such a PROTO without end.
    if (std::any_of(protoDefinitions_.begin(), protoDefinitions_.end(),
                    [type](const ProtoDefinition& open) { return open.name == type; })) {
      fail("le PROTO « " + std::string(type) + " » s'emploie dans sa propre définition");
      return;
    }
    std::uint64_t cost = 1;
    if (const auto proto = protoCosts_.find(type); proto != protoCosts_.end()) {
      cost = proto->second;
    } else if (limits_.nodeTypes && !protoNames_.count(type)) {
      if (const auto known = limits_.nodeTypes->find(type); known != limits_.nodeTypes->end())
        cost = static_cast<std::uint64_t>(std::max(1, known->second.cost));
      else
        keepUnknown(type);
    }
    nodes_ = std::min(nodes_ + cost, limits_.maxNodes + 1);
    if (limits_.nodesBefore + nodes_ > limits_.maxNodes)
      fail("monde trop grand (plus de " + groupedThousands(limits_.maxNodes) + " nœuds)");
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
    return limits_.blankUnknownNodes && limits_.nodeTypes && !limits_.nodeTypes->count(type) &&
           !protoNames_.count(type);
  }

  // The element of the field `field` of the node being read, when its list may be taken out.
  const ArrayElement* arrayField(std::string_view field) const {
    if (blank_ || protoOpen_ > 0 || !limits_.nodeTypes) return nullptr;
    const std::string_view node = enclosing();
    if (protoNames_.count(node)) return nullptr;
    const auto type = limits_.nodeTypes->find(node);
    if (type == limits_.nodeTypes->end()) return nullptr;
    const auto element = type->second.arrays.find(field);
    return element == type->second.arrays.end() ? nullptr : &element->second;
  }

  // At the brace opening a node of an unknown type: from here to where it closes, with its DEF
  // name, the node is blanked, and NULL written where it is a field's whole value. The text is
  // scanned on meanwhile, so that its bounds hold and each character is looked at once.
  void startBlank() {
    std::size_t first = 0;  // the node's type word, back in the history
    if (seen(2).kind == Token::Word && seen(2).word == "DEF" && seen(1).kind == Token::Word)
      first = 2;
    const Seen& before = seen(first + 1);
    const bool fieldValue = before.kind == Token::Word && before.word != "USE" &&
                            !(seen(first + 2).kind == Token::Word &&
                              (seen(first + 2).word == "USE" || seen(first + 2).word == "TO"));
    blank_ = Blank{seen(first).begin, open_.size(), fieldValue,
                   RemovedNode{seen(0).line, std::string(seen(0).word),
                               std::string(first == 2 ? seen(1).word : std::string_view())}};
  }

  // One past the brace closing a blanked node.
  void endBlank() {
    copyUpTo(blank_->begin);
    if (blank_->fieldValue) result_.text += "NULL ";
    for (std::size_t k = blank_->begin; k < i_; ++k) result_.text += text_[k] == '\n' ? '\n' : ' ';
    copied_ = i_;
    result_.removedNodes.push_back(std::move(blank_->node));
    blank_.reset();
  }

  std::string_view enclosing() const {
    return open_.empty() ? std::string_view() : open_.back().node;
  }

  bool report(std::size_t at) {
    nextReport_ = at + kReportEvery;
    if (observer_ && !observer_->proceed(at)) result_.stopped = true;
    return !result_.stopped;
  }

  void fail(std::string reason) { failAt(line_, std::move(reason)); }

  void failAt(int line, std::string reason) {
    if (!result_.fault) result_.fault = ScanFault{line, std::move(reason)};
  }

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

  // The strings of the url value that follows `at`, one or a bracketed list. An EXTERNPROTO
  // names a file and the PROTO in it after a '#'.
  void collectUrls(std::size_t at, bool externProto) {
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
        std::string url = decodedString(at);
        if (externProto) url.erase(std::min(url.find('#'), url.size()));
        if (!url.empty()) result_.partUrls.push_back(std::move(url));
        if (!list) return;
        at = stringEnd(at, nullptr);
      } else {
        return;
      }
    }
  }

  // At the bracket opening the list of a field whose values are numbers: reads it whole. A
  // long list is taken out, a short one passed over; a malformed one ends the scan with the
  // reason; one that Coin reads in a way of its own is left to be read word by word.
  List list(ArrayElement element) {
    NumberArray array{element, {}, {}};
    int lines = 0;
    std::size_t at = i_ + 1;
    while (true) {
      if (at >= text_.size()) return List::Stays;  // unclosed: Coin says so
      if (at >= nextReport_ && !report(at)) return List::Ended;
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
        if (const std::optional<std::size_t> end = appendPlainNumber(array, text_, at)) {
          at = *end;
        } else {
          const std::size_t begin = at;
          while (at < text_.size() && !endsWord(text_[at])) ++at;
          const std::string_view token = text_.substr(begin, std::max<std::size_t>(at - begin, 1));
          const Number number = at == begin ? Number::Malformed : appendNumber(array, token);
          if (number == Number::LeftToCoin) return List::Stays;
          if (number == Number::Malformed) {
            failAt(line_ + lines, "« " + shown(token) + " » n'est pas un nombre" +
                                      (element == ArrayElement::Int32 ? " entier" : "") +
                                      " (champ " + std::string(lastWord_) + ")");
            return List::Ended;
          }
        }
        if (array.size() == limits_.minArrayNumbers) reserveRest(array, at);
      }
    }
    const auto components = static_cast<std::size_t>(componentsOf(element));
    if (array.size() % components != 0) {
      fail("le champ " + std::string(lastWord_) + " compte " + std::to_string(array.size()) +
           " nombres, pas un multiple de " + std::to_string(components));
      return List::Ended;
    }
    if (array.size() < limits_.minArrayNumbers || result_.arrays.size() >= kMaxArrays) {
      // Coin reads it where it is; its numbers are numbers of the text.
      for (const std::int32_t value : array.integers) noteNumber(value);
      for (const float value : array.reals) noteNumber(value);
      i_ = at + 1;
      line_ += lines;
      remember(Token::Other);
      return List::Read;
    }
    copyUpTo(i_);
    // The same line breaks, so Coin's line numbers stay those of the file.
    result_.text += "[ ";
    markers_.push_back(result_.text.size());
    result_.text += markerText(kFirstSignature, fileId_, result_.arrays.size()) + ' ' +
                    std::string(static_cast<std::size_t>(lines), '\n') + ']';
    copied_ = i_ = at + 1;
    line_ += lines;
    result_.arrays.push_back(std::move(array));
    remember(Token::Other);
    return List::Read;
  }

  // Once a list is long enough to be taken out, room for as many numbers as the rest of it
  // could hold, so the vector never grows by copies: only the pages filled are ever touched.
  void reserveRest(NumberArray& array, std::size_t at) {
    const std::size_t bound = array.size() + (nextClose(at) - at) / 2 + 1;
    if (array.element == ArrayElement::Int32)
      array.integers.reserve(bound);
    else
      array.reals.reserve(bound);
  }

  // Where the next ']' from `at` is (the text's end when there is none). The scan only goes
  // forward, so the answer is kept until `at` passes it: each character is searched once.
  std::size_t nextClose(std::size_t at) {
    if (at < closeSearchedFrom_ || at > nextClose_) {
      const void* found = std::memchr(text_.data() + at, ']', text_.size() - at);
      nextClose_ = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data())
                         : text_.size();
      closeSearchedFrom_ = at;
    }
    return nextClose_;
  }

  // A number Coin reads from the text: the markers must not use it as their signature.
  void noteNumber(double value) {
    if (value < kFirstSignature || value > kLastSignature ||
        value != static_cast<std::int32_t>(value))
      return;
    if (written_.empty()) written_.resize(kLastSignature - kFirstSignature + 1);
    written_[static_cast<std::size_t>(value) - kFirstSignature] = true;
  }

  // The markers get the first signature the text does not write, each in place: all are eight
  // digits long.
  void signMarkers() {
    const auto free = std::find(written_.begin(), written_.end(), false);
    if (!written_.empty() && free == written_.end()) {
      fail("trop de nombres différents entre " + groupedThousands(kFirstSignature) + " et " +
           groupedThousands(kLastSignature));
      return;
    }
    result_.signature =
        kFirstSignature + static_cast<std::int32_t>(written_.empty() ? 0 : free - written_.begin());
    if (result_.signature == kFirstSignature) return;
    const std::string signature = std::to_string(result_.signature);
    for (std::size_t index = 0; index < markers_.size(); ++index) {
      const std::string one =
          signature + ' ' + std::to_string(fileId_) + ' ' + std::to_string(index) + ' ';
      for (int k = 0; k < kMarkerLength / 3; ++k)
        result_.text.replace(markers_[index] + static_cast<std::size_t>(k) * one.size(),
                             signature.size(), signature);
    }
  }

  void copyUpTo(std::size_t end) {
    result_.text.append(text_, copied_, end - copied_);
    copied_ = end;
  }

  struct Open {
    std::string_view node;  // the node type of an open brace, empty for the rest
    std::string_view name;  // the name the node is DEF'd with
    Kind kind;
    char closer;  // '}' or ']'
  };
  struct ProtoDefinition {
    std::string_view name;
    std::uint64_t nodesBefore;  // what the nodes before its body cost
    std::size_t namesBefore;    // the PROTOs declared before its body
  };
  struct Blank {
    std::size_t begin;  // where the blanking starts: the DEF or the type
    std::size_t level;  // how many were open before the node's brace
    bool fieldValue;
    RemovedNode node;
  };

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
  std::vector<Open> open_;
  int pendingProto_ = 0;        // brackets still to open of the PROTO just named
  bool externProto_ = false;    // that PROTO is an EXTERNPROTO
  std::size_t protoLevel_ = 0;  // where they open
  int protoOpen_ = 0;           // open brackets of PROTOs
  std::string_view protoName_;
  std::vector<ProtoDefinition> protoDefinitions_;  // the PROTOs being read, innermost last
  std::map<std::string_view, std::uint64_t, std::less<>> protoCosts_;
  std::string_view lastWord_;
  bool lastWasWord_ = false;
  std::array<Seen, 5> history_{};
  std::size_t historyNext_ = 0;
  bool namesProto_ = false;  // the next word names a PROTO
  // The PROTOs declared where the scan is, by name (a body may declare one its file declares
  // again), and in the order of the text.
  std::map<std::string_view, int, std::less<>> protoNames_;
  std::vector<std::string_view> declared_;
  std::set<std::string_view, std::less<>> unknownSeen_;
  std::optional<Blank> blank_;
  std::uint64_t nodes_ = 0;
  std::size_t closeSearchedFrom_ = std::string_view::npos;  // no "]" from there to nextClose_
  std::size_t nextClose_ = 0;
  std::vector<std::size_t> markers_;  // where each marker starts in the text made
  std::vector<bool> written_;         // the signatures the text writes, once one is seen
  ImageHeaders images_;
  ScannedText result_;
};

}  // namespace

int componentsOf(ArrayElement element) {
  switch (element) {
    case ArrayElement::Vec2f:
      return 2;
    case ArrayElement::Vec3f:
    case ArrayElement::Color:
      return 3;
    case ArrayElement::Vec4f:
      return 4;
    case ArrayElement::Int32:
    case ArrayElement::Float:
      break;
  }
  return 1;
}

ScannedText scanText(std::string text, std::int32_t fileId, const ScanLimits& limits, int depth,
                     ProgressObserver* observer) {
  return Scanner(std::move(text), fileId, limits, depth, observer).run();
}

}  // namespace pelorane::coin
