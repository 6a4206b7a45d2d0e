/*
 * Turns the bytes of a WAV file into interleaved 16-bit samples of one or two channels. decodeWav
 * walks the chunks, keeps the format and data chunks as views into the caller's bytes, has
 * formatOf validate the first, then converts frame by frame through sampleAt. The order matters:
 * sampleAt and the frame count do no checks of their own and rely on what formatOf accepted.
 * monoOf works separately, on a Pcm already decoded.
 */
#include "wav_pcm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pelorane::coin {
namespace {

constexpr std::uint16_t kIntegerPcm = 1;
constexpr std::uint16_t kFloatPcm = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr std::uint32_t kMaxRate = 384'000;

// Reads `count` bytes, at most 4, least significant first: 0x44 0xAC gives 0xAC44, 44100. The
// caller makes sure that they lie within `bytes`. The cast to unsigned char keeps a byte above
// 0x7F from being sign-extended over the others.
std::uint32_t little(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

struct Format {
  std::uint16_t encoding = 0;  // kIntegerPcm or kFloatPcm
  int channels = 0;
  std::uint32_t rate = 0;
  int bits = 0;
  std::size_t blockAlign = 0;
};

std::optional<Format> formatOf(std::string_view chunk, QString* problem) {
  constexpr std::size_t kPlainSize = 16;
  constexpr std::size_t kExtensibleSize = 40;
  if (chunk.size() < kPlainSize) {
    *problem = QStringLiteral("WAV : description du format tronquée");
    return std::nullopt;
  }
  Format format;
  format.encoding = static_cast<std::uint16_t>(little(chunk, 0, 2));
  format.channels = static_cast<int>(little(chunk, 2, 2));
  format.rate = little(chunk, 4, 4);
  format.blockAlign = little(chunk, 12, 2);
  format.bits = static_cast<int>(little(chunk, 14, 2));
  // The extensible header holds the real encoding at byte 24. A chunk too short for it keeps
  // kExtensible, which the test below refuses.
  if (format.encoding == kExtensible && chunk.size() >= kExtensibleSize)
    format.encoding = static_cast<std::uint16_t>(little(chunk, 24, 2));
  const bool integer = format.encoding == kIntegerPcm && (format.bits == 8 || format.bits == 16 ||
                                                          format.bits == 24 || format.bits == 32);
  const bool real = format.encoding == kFloatPcm && (format.bits == 32 || format.bits == 64);
  if (!integer && !real) {
    *problem = QStringLiteral("WAV : codage %1 sur %2 bits non lu (PCM ou flottant seulement)")
                   .arg(format.encoding)
                   .arg(format.bits);
    return std::nullopt;
  }
  // The block size must match exactly, 4 bytes for two channels of 16 bits: decodeWav divides by
  // it, and places each sample by it and the sample width.
  if (format.channels < 1 || format.channels > kMaxChannels || format.rate < 1 ||
      format.rate > kMaxRate ||
      format.blockAlign != static_cast<std::size_t>(format.channels * format.bits / 8)) {
    *problem = QStringLiteral("WAV : format incohérent (%1 voies, %2 Hz)")
                   .arg(format.channels)
                   .arg(format.rate);
    return std::nullopt;
  }
  return format;
}

std::int16_t sampleAt(std::string_view data, std::size_t at, const Format& format) {
  if (format.encoding == kFloatPcm) {
    double value = 0;
    if (format.bits == 32) {
      float single = 0;
      const std::uint32_t raw = little(data, at, 4);
      std::memcpy(&single, &raw, sizeof single);
      value = single;
    } else {
      const std::uint64_t raw =
          (std::uint64_t{little(data, at + 4, 4)} << 32) | little(data, at, 4);
      std::memcpy(&value, &raw, sizeof value);
    }
    // NaN would pass through the clamp, and lround has no defined result for it.
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
  }
  switch (format.bits) {
    case 8:  // unsigned, centred on 128
      // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      return static_cast<std::int16_t>((static_cast<int>(little(data, at, 1)) - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(little(data, at, 2));
    default:  // 24 and 32 bits: their upper 16
      // Starts at byte 1 of a 24-bit sample and at byte 2 of a 32-bit one; the lower bytes are
      // dropped without rounding.
      return static_cast<std::int16_t>(
          little(data, at + static_cast<std::size_t>(format.bits / 8) - 2, 2));
  }
}

}  // namespace

std::optional<Pcm> decodeWav(std::string_view bytes, QString* problem) {
  constexpr std::size_t kHeader = 12;
  constexpr std::size_t kChunkHeader = 8;
  if (bytes.size() < kHeader || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    *problem = QStringLiteral("pas un fichier WAV");
    return std::nullopt;
  }
  std::optional<std::string_view> fmt;
  std::optional<std::string_view> data;
  for (std::size_t at = kHeader; at + kChunkHeader <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = little(bytes, at + 4, 4);
    const std::size_t body = at + kChunkHeader;
    // A chunk claiming more than the file holds is cut where the file ends.
    const std::string_view content = bytes.substr(body, std::min(size, bytes.size() - body));
    // The first chunk of each kind counts, in whichever order they come; later ones are ignored.
    if (id == "fmt " && !fmt) fmt = content;
    if (id == "data" && !data) data = content;
    // Leaves before `at` could move past the end, so the subtraction above never wraps.
    if (size > bytes.size() - body) break;
    // Chunks are padded to an even length: one of 5 bytes is followed by the next header 14 bytes
    // after its own.
    at = body + size + (size & 1);
  }
  if (!fmt || !data) {
    *problem = QStringLiteral("WAV sans %1")
                   .arg(fmt ? QStringLiteral("données") : QStringLiteral("description du format"));
    return std::nullopt;
  }
  const std::optional<Format> format = formatOf(*fmt, problem);
  if (!format) return std::nullopt;
  Pcm pcm;
  pcm.rate = static_cast<int>(format->rate);
  pcm.channels = std::min(format->channels, 2);
  // An incomplete last frame is dropped: 10 bytes in blocks of 4 make 2 frames.
  const std::size_t frames = data->size() / format->blockAlign;
  if (frames == 0) {
    *problem = QStringLiteral("WAV sans échantillon");
    return std::nullopt;
  }
  // Compared by division, so that no product can overflow, and before any memory is reserved.
  if (frames > kMaxPcmSamples / static_cast<std::size_t>(pcm.channels)) {
    *problem = QStringLiteral("son trop long (plus de %1 échantillons)").arg(kMaxPcmSamples);
    return std::nullopt;
  }
  pcm.samples.reserve(frames * static_cast<std::size_t>(pcm.channels));
  const auto width = static_cast<std::size_t>(format->bits / 8);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    // Steps by the whole block, so channels beyond those kept are skipped.
    const std::size_t start = frame * format->blockAlign;
    for (int channel = 0; channel < pcm.channels; ++channel)
      pcm.samples.push_back(
          sampleAt(*data, start + static_cast<std::size_t>(channel) * width, *format));
  }
  return pcm;
}

// The sum is made in int, so two samples of 32767 average to 32767 without overflow; halves round
// towards zero. Any channel count but 1 is read as pairs.
std::vector<std::int16_t> monoOf(const Pcm& pcm) {
  if (pcm.channels == 1) return pcm.samples;
  std::vector<std::int16_t> mono(pcm.frames());
  for (std::size_t frame = 0; frame < mono.size(); ++frame)
    mono[frame] =
        static_cast<std::int16_t>((pcm.samples[2 * frame] + pcm.samples[2 * frame + 1]) / 2);
  return mono;
}

}  // namespace pelorane::coin
