// Gzip worlds on any bytes: inflating never goes beyond its limit, whatever the data claim.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reading/world_bytes.h"

namespace {

// Small, so that bombs reach it quickly and each run stays short.
constexpr std::size_t kLimit = std::size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto inflated = pelorane::coin::gunzip(bytes, kLimit);
  if (inflated && inflated->size() > kLimit) std::abort();
  return 0;
}
