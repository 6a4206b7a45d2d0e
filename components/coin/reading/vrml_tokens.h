// The tokens of a VRML text as the reader's repairs and look-ups see them: words, strings and
// brackets, with where each lies; comments and separators are passed over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelorane::coin {

enum class TokenKind { Word, String, Open, Close };

struct Token {
  std::size_t begin;
  std::size_t end;  // one past
  int line;         // 1-based, where the token starts
  TokenKind kind;
};

std::vector<Token> tokenize(std::string_view text);

inline std::string_view tokenText(std::string_view text, const Token& token) {
  return text.substr(token.begin, token.end - token.begin);
}

// Index one past the bracket that closes the one at `open`; tokens.size() when unbalanced.
std::size_t pastMatching(const std::vector<Token>& tokens, std::size_t open);

}  // namespace pelorane::coin
