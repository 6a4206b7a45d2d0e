#include "image_headers.h"

#include <algorithm>
#include <array>
#include <limits>

namespace pelorane::coin {
namespace {

// Coin keeps an image's sides in shorts and allows at most four components.
constexpr std::int64_t kMaxSide = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t kMaxComponents = 4;

// The image fields of Coin's own nodes and engines.
constexpr std::array<std::string_view, 8> kImageFields = {"image",     "imagePosX",  "imageNegX",
                                                          "imagePosY", "imageNegY",  "imagePosZ",
                                                          "imageNegZ", "sourceImage"};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Reads an integer at `at` as Coin does (an optional sign, then decimal, 0x hexadecimal or 0
// octal, up to the first character that is not a digit of its base), after blanks and comments.
// Values too large for 64 bits are kept at the largest.
std::optional<std::int64_t> readInteger(std::string_view text, std::size_t& at) {
  while (at < text.size()) {
    if (isBlank(text[at])) {
      ++at;
    } else if (text[at] == '#') {
      while (at < text.size() && text[at] != '\n') ++at;
    } else {
      break;
    }
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    base = 16;
    at += 2;
  } else if (at < text.size() && text[at] == '0') {
    base = 8;
  }
  const std::size_t begin = at;
  std::int64_t value = 0;
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  for (; at < text.size() && digitValue(text[at]) < base; ++at)
    value = value > (kLargest - 15) / base ? kLargest : value * base + digitValue(text[at]);
  if (at == begin) return std::nullopt;
  return negative ? -value : value;
}

std::string dimensions(const std::int64_t* sizes, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " x " : "") + std::to_string(sizes[i]);
  return text;
}

}  // namespace

std::optional<std::string> ImageHeaders::afterWord(std::string_view word, std::string_view text,
                                                   std::size_t end) {
  if (declaring_ > 0) {
    (declaring_ == 2 ? images_ : volumes_).emplace(word);
    declaring_ = 0;
  } else if (word == "SFImage") {
    declaring_ = 2;
    return std::nullopt;
  } else if (word == "SFImage3") {
    declaring_ = 3;
    return std::nullopt;
  }
  int sides = 0;
  if (images_.count(word) ||
      std::find(kImageFields.begin(), kImageFields.end(), word) != kImageFields.end())
    sides = 2;
  else if (word == "images" || volumes_.count(word))
    sides = 3;
  if (sides == 0) return std::nullopt;
  std::int64_t sizes[4] = {};
  std::size_t at = end;
  for (int i = 0; i <= sides; ++i) {
    const std::optional<std::int64_t> value = readInteger(text, at);
    if (!value) return std::nullopt;  // not an image's value: Coin reads it as something else
    sizes[i] = *value;
  }
  const std::int64_t components = sizes[sides];
  std::int64_t pixels = 1;
  for (int i = 0; i < sides; ++i) {
    if (sizes[i] < 0 || sizes[i] > kMaxSide || components < 0 || components > kMaxComponents)
      return "image de taille impossible (" + dimensions(sizes, sides) + ", " +
             std::to_string(components) + " composantes)";
    pixels *= sizes[i];
  }
  if (pixels > kMaxImagePixels)
    return "image trop grande (" + dimensions(sizes, sides) + " pixels, plus de " +
           std::to_string(kMaxImagePixels >> 20) + " millions)";
  // Each pixel is a number and a blank at least.
  if (pixels > static_cast<std::int64_t>((text.size() - at) / 2 + 1))
    return "image de " + dimensions(sizes, sides) + " pixels plus grande que le texte qui la suit";
  return std::nullopt;
}

}  // namespace pelorane::coin
