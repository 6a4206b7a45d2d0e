// The few Win32 scalar types that the seams keep in their signatures.
#pragma once

#include <cstdint>

namespace platform {

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = int;
using REGSAM = std::uint32_t;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr REGSAM KEY_READ = 0x20019;

}  // namespace platform
