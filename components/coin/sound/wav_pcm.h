// The samples of a WAV file, the one audio format every VRML97 browser plays: integer PCM of 8,
// 16, 24 or 32 bits and IEEE floats of 32 or 64, plain or in the extensible header, of one to
// eight channels. Bytes from outside: every size is checked against what the file holds and
// against a bound on the samples made.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pelorane::coin {

struct Pcm {
  int rate = 0;      // frames a second
  int channels = 0;  // 1 or 2: of more, the first two (front left and right) are kept
  std::vector<std::int16_t> samples;  // interleaved, channels per frame

  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
};

// Two minutes of stereo sound at 96 kHz: far above a world's sounds, and 44 MB at most.
inline constexpr std::size_t kMaxPcmSamples = std::size_t{2} * 96'000 * 120;

// The samples, or nothing and `problem` set to why, in French.
std::optional<Pcm> decodeWav(std::string_view bytes, QString* problem);

// One channel: the frames' channels averaged.
std::vector<std::int16_t> monoOf(const Pcm& pcm);

}  // namespace pelorane::coin
