/*
 * Splits VRML text into tokens in one pass and finds where a bracketed group ends. Tokens hold
 * offsets, not characters, so they are only meaningful with the text they came from.
 */
#include "vrml_tokens.h"

#include <algorithm>

namespace pelorane::coin {
namespace {

bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '#' || c == '"' ||
         c == '{' || c == '}' || c == '[' || c == ']';
}

}  // namespace

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      const std::size_t begin = i++;
      const int startLine = line;
      while (i < text.size() && text[i] != '"') {
        // Skips the backslash so that an escaped quote does not end the string; an escaped newline
        // is still counted below.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        if (text[i] == '\n') ++line;
        ++i;
      }
      // The token includes both quotes; an unterminated string ends at the end of the text.
      tokens.push_back({begin, std::min(i + 1, text.size()), startLine, TokenKind::String});
      ++i;
    } else if (c == '{' || c == '[') {
      tokens.push_back({i, i + 1, line, TokenKind::Open});
      ++i;
    } else if (c == '}' || c == ']') {
      tokens.push_back({i, i + 1, line, TokenKind::Close});
      ++i;
    } else if (isSeparator(c)) {
      ++i;
    } else {
      const std::size_t begin = i;
      while (i < text.size() && !isSeparator(text[i])) ++i;
      tokens.push_back({begin, i, line, TokenKind::Word});
    }
  }
  return tokens;
}

// Braces and brackets share one depth count. For "[ { } ]" with open = 0, the depth returns to
// zero at token 3 and the result is 4.
std::size_t pastMatching(const std::vector<Token>& tokens, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::Open) ++depth;
    if (tokens[i].kind == TokenKind::Close && --depth == 0) return i + 1;
  }
  return tokens.size();
}

}  // namespace pelorane::coin
