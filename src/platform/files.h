// File names, stamps and folders as the form needs them. Names are 8-bit strings in the
// locale's encoding, exactly as they were given.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// A file's last-write time, in local time, packed as a DOS date (high 16 bits) and time (low
// 16 bits, two-second resolution). The name is looked up by a directory search: '*' and '?'
// in its last part act as wildcards (never matching a leading dot, as in a shell; every other
// character stands for itself) and the first match in byte order of the names counts. -1 when
// nothing matches or when the first match is a directory. A file written before 1980 or after
// 2107, which a DOS date cannot hold, gets StampBeyondDosDates instead: an existing file never
// has -1.
std::int32_t FileAge(const std::string& name);

// The stamp of a file whose last-write time (seconds since 1970, UTC) no DOS date can hold:
// its month field is 0, which no packed DOS date has, so it never equals one nor -1, and
// different times give different stamps unless they lie a multiple of 2^28 seconds apart
// (about eight and a half years) after folding.
std::int32_t StampBeyondDosDates(std::int64_t seconds);

// The packing itself; -1 outside 1980 to 2107.
std::int32_t PackDosDateTime(const std::tm& localTime);

// The absolute form of `name`: resolved against the current directory, "." and ".."
// removed, doubled slashes folded, no link followed, no length limit. A trailing slash is kept;
// an empty name, or a relative one while the current directory cannot be known, gives an
// empty result.
std::string GetFullPathNameA(const std::string& name);

// What follows the last '/' of `name` (the whole name when it has none).
std::string ExtractFileName(const std::string& name);

// The directory of the running executable, with a trailing '/'; empty if it cannot be known.
std::string ExeDir();

}  // namespace platform
