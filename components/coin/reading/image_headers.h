// The size an image written in a world's text claims (PixelTexture's image, an Inventor
// Texture2's, any field declared SFImage), read before Coin reads it: Coin allocates the whole
// image as soon as it has read its width, height and components, before any pixel, so a header
// claiming 32767 x 32767 costs 4 GB whatever follows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pelorane::coin {

// Most pixels an image in the text may have: as many as an image texture may decode to.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{64} << 20;

class ImageHeaders {
 public:
  // Called with each word of the text and the position just past it. The reason, in French,
  // when the word names an image field whose value claims more pixels than kMaxImagePixels, or
  // than the rest of the text could hold (each pixel is a number), or a size Coin would misread.
  std::optional<std::string> afterWord(std::string_view word, std::string_view text,
                                       std::size_t end);

 private:
  std::set<std::string, std::less<>> images_;   // fields of one image
  std::set<std::string, std::less<>> volumes_;  // fields of a 3D image: one more dimension
  int declaring_ = 0;                           // 2 or 3: the next word is declared so
};

}  // namespace pelorane::coin
