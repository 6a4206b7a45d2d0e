// The WAV decoder on any bytes: samples within the bound, whole frames of one or two channels
// at a rate it accepts, or a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "sound/wav_pcm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QString problem;
  const std::optional<pelorane::coin::Pcm> pcm = pelorane::coin::decodeWav(
      std::string_view(reinterpret_cast<const char*>(data), size), &problem);
  if (!pcm) {
    if (problem.isEmpty()) std::abort();
    return 0;
  }
  const bool sound = (pcm->channels == 1 || pcm->channels == 2) && pcm->rate > 0 &&
                     pcm->rate <= 384'000 && !pcm->samples.empty() &&
                     pcm->samples.size() % static_cast<std::size_t>(pcm->channels) == 0 &&
                     pcm->samples.size() <= pelorane::coin::kMaxPcmSamples &&
                     // Never more samples than the bytes could hold, one byte each at least.
                     pcm->frames() <= size;
  if (!sound) std::abort();
  if (pelorane::coin::monoOf(*pcm).size() != pcm->frames()) std::abort();
  return 0;
}
