#include "vrml_repair.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "vrml_tokens.h"

namespace pelorane::coin {
namespace {

std::string word(const std::string& text, const Token& token) {
  return std::string(tokenText(text, token));
}

bool isWord(const std::string& text, const std::vector<Token>& tokens, std::size_t i,
            const char* value) {
  return i < tokens.size() && tokens[i].kind == TokenKind::Word && word(text, tokens[i]) == value;
}

bool isNumber(const std::string& text, const Token& token) {
  if (token.kind != TokenKind::Word) return false;
  const char c = text[token.begin];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// The word `name` on `line` or, since Coin reports the line where it noticed the fault, on the
// nearest line above it.
std::optional<std::size_t> find(const std::string& text, const std::vector<Token>& tokens, int line,
                                const std::string& name) {
  constexpr int kLinesAbove = 10;
  for (int l = line; l >= std::max(1, line - kLinesAbove); --l) {
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].line == l && tokens[i].kind == TokenKind::Word && word(text, tokens[i]) == name)
        last = i;
    }
    if (last) return last;
  }
  return std::nullopt;
}

// Index one past a field value that starts at `first`.
std::size_t pastValue(const std::string& text, const std::vector<Token>& tokens,
                      std::size_t first) {
  if (first >= tokens.size()) return first;
  const Token& t = tokens[first];
  if (t.kind == TokenKind::Close) return first;  // no value before the node's end
  if (t.kind == TokenKind::Open) return pastMatching(tokens, first);
  if (t.kind != TokenKind::Word) return first + 1;
  if (isWord(text, tokens, first, "USE") || isWord(text, tokens, first, "IS")) return first + 2;
  if (isWord(text, tokens, first, "DEF")) return pastValue(text, tokens, first + 2);
  if (first + 1 < tokens.size() && tokens[first + 1].kind == TokenKind::Open &&
      text[tokens[first + 1].begin] == '{')
    return pastMatching(tokens, first + 1);
  if (!isNumber(text, t)) return first + 1;
  std::size_t i = first;
  while (i < tokens.size() && isNumber(text, tokens[i])) ++i;
  return i;
}

void blank(std::string& text, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end && i < text.size(); ++i) {
    if (text[i] != '\n') text[i] = ' ';
  }
}

// Where the token before `past` ends; `past` may lie beyond the last token when a value is
// cut short by the end of the text.
std::size_t endOf(const std::vector<Token>& tokens, std::size_t past) {
  past = std::min(past, tokens.size());
  return past > 0 ? tokens[past - 1].end : 0;
}

// True when the token before `first` is a field name, so the node there is a field's whole
// value; false in a list of nodes or at the top of the file.
bool isFieldValue(const std::string& text, const std::vector<Token>& tokens, std::size_t first) {
  if (first == 0 || tokens[first - 1].kind != TokenKind::Word) return false;
  return !(isWord(text, tokens, first - 2, "USE") || isWord(text, tokens, first - 2, "TO"));
}

}  // namespace

bool removeField(std::string& text, int line, const std::string& name) {
  const std::vector<Token> tokens = tokenize(text);
  const std::optional<std::size_t> at = find(text, tokens, line, name);
  if (!at) return false;
  const std::size_t past = pastValue(text, tokens, *at + 1);
  blank(text, tokens[*at].begin, endOf(tokens, past));
  return true;
}

int removeFieldEverywhere(std::string& text, const std::string& nodeType, const std::string& name) {
  const std::vector<Token> tokens = tokenize(text);
  // The type of each open node, or "" for a list or a prototype's body.
  std::vector<std::string> open;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::Open) {
      const bool node = text[t.begin] == '{' && i > 0 && tokens[i - 1].kind == TokenKind::Word;
      open.push_back(node ? word(text, tokens[i - 1]) : std::string());
    } else if (t.kind == TokenKind::Close) {
      if (!open.empty()) open.pop_back();
    } else if (t.kind == TokenKind::Word && !open.empty() && !open.back().empty() &&
               (open.back() == nodeType || "VRML" + open.back() == nodeType) &&
               word(text, t) == name) {
      const std::size_t past = pastValue(text, tokens, i + 1);
      ranges.emplace_back(t.begin, endOf(tokens, past));
      i = past - 1;
    }
  }
  for (const auto& [begin, end] : ranges) blank(text, begin, end);
  return static_cast<int>(ranges.size());
}

bool removeNode(std::string& text, int line, const std::string& name) {
  const std::vector<Token> tokens = tokenize(text);
  const std::optional<std::size_t> at = find(text, tokens, line, name);
  if (!at || *at + 1 >= tokens.size() || text[tokens[*at + 1].begin] != '{') return false;
  std::size_t first = *at;
  if (first >= 2 && isWord(text, tokens, first - 2, "DEF")) first -= 2;
  const std::size_t begin = tokens[first].begin;
  const std::size_t end = endOf(tokens, pastMatching(tokens, *at + 1));
  blank(text, begin, end);
  if (isFieldValue(text, tokens, first)) {
    // Written over blanks only, so no line break goes and later lines keep their numbers.
    const std::size_t room = std::min<std::size_t>(4, end - begin);
    if (text.compare(begin, room, std::string(room, ' ')) == 0 && room == 4)
      text.replace(begin, 4, "NULL");
    else
      text.insert(begin, "NULL ");
  }
  return true;
}

bool removeUse(std::string& text, int line, const std::string& name) {
  const std::vector<Token> tokens = tokenize(text);
  const std::optional<std::size_t> at = find(text, tokens, line, name);
  if (!at || *at == 0 || !isWord(text, tokens, *at - 1, "USE")) return false;
  const std::size_t begin = tokens[*at - 1].begin;
  blank(text, begin, tokens[*at].end);
  // "USE" and a name are five characters at least: room for NULL, and no line goes.
  if (isFieldValue(text, tokens, *at - 1)) text.replace(begin, 4, "NULL");
  return true;
}

bool emptyListForNull(std::string& text, int line, const std::string& name) {
  const std::vector<Token> tokens = tokenize(text);
  const std::optional<std::size_t> at = find(text, tokens, line, name);
  if (!at || !isWord(text, tokens, *at + 1, "NULL")) return false;
  text.replace(tokens[*at + 1].begin, 4, "[  ]");
  return true;
}

std::string enclosingNodeType(const std::string& text, int line, const std::string& name) {
  const std::vector<Token> tokens = tokenize(text);
  const std::optional<std::size_t> at = find(text, tokens, line, name);
  if (!at) return {};
  int depth = 0;
  for (std::size_t i = *at; i-- > 0;) {
    if (tokens[i].kind == TokenKind::Close) ++depth;
    if (tokens[i].kind != TokenKind::Open) continue;
    if (depth-- > 0) continue;
    if (text[tokens[i].begin] != '{' || i == 0 || tokens[i - 1].kind != TokenKind::Word) return {};
    return word(text, tokens[i - 1]);
  }
  return {};
}

}  // namespace pelorane::coin
