#include "files.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {

namespace {

bool HasWildcard(const std::string& part) { return part.find_first_of("*?") != std::string::npos; }

// fnmatch would also give '[' and '\' a meaning; in our names only '*' and '?' are wildcards,
// so every other special character is escaped.
std::string LiteralExceptWildcards(const std::string& pattern) {
  std::string escaped;
  for (char c : pattern) {
    if (c == '[' || c == ']' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The first entry of `dir` in byte order that matches `pattern`. As in a shell, a wildcard
// never matches a leading dot, so "*" finds neither hidden files nor "." and "..".
std::string FirstMatch(const std::string& dir, const std::string& pattern) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return {};
  const std::string escaped = LiteralExceptWildcards(pattern);
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(stream)) {
    if (fnmatch(escaped.c_str(), entry->d_name, FNM_PERIOD) == 0)
      matches.emplace_back(entry->d_name);
  }
  closedir(stream);
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

// The name that a directory search on `name` finds, empty when it finds nothing.
std::string FindFirst(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (!HasWildcard(last)) return name;
  const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const std::string match = FirstMatch(dir, last);
  if (match.empty()) return {};
  return slash == std::string::npos ? match : dir + match;
}

}  // namespace

std::int32_t PackDosDateTime(const std::tm& localTime) {
  const int year = localTime.tm_year + 1900;
  if (year < 1980 || year > 2107) return -1;
  const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) |
                                               ((localTime.tm_mon + 1) << 5) | localTime.tm_mday);
  const auto time = static_cast<std::uint32_t>((localTime.tm_hour << 11) | (localTime.tm_min << 5) |
                                               (localTime.tm_sec / 2));
  // From 2044 on the date's top bit makes the stamp negative; only -1 means "no file", and a
  // real stamp never is -1 since its month would have to be 15.
  return static_cast<std::int32_t>((date << 16) | time);
}

std::int32_t StampBeyondDosDates(std::int64_t seconds) {
  // Fold the whole time into 28 bits, then spread them over the year, day and time fields,
  // leaving the month field (bits 21 to 24) at 0.
  const auto bits = static_cast<std::uint64_t>(seconds);
  const auto folded = static_cast<std::uint32_t>((bits ^ (bits >> 28) ^ (bits >> 56)) & 0xFFFFFFFu);
  const std::uint32_t stamp =
      ((folded >> 21) << 25) | (((folded >> 16) & 0x1Fu) << 16) | (folded & 0xFFFFu);
  return static_cast<std::int32_t>(stamp);
}

std::int32_t FileAge(const std::string& name) {
  if (name.empty()) return -1;
  const std::string found = FindFirst(name);
  struct stat info {};
  if (found.empty() || stat(found.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  std::tm local{};
  if (localtime_r(&info.st_mtime, &local) != nullptr) {
    if (const std::int32_t packed = PackDosDateTime(local); packed != -1) return packed;
  }
  // Files dated 1970 are common (reproducible builds, package stores, some archives); they
  // exist, so they must still get a stamp that follows their changes.
  return StampBeyondDosDates(info.st_mtime);
}

std::string GetFullPathNameA(const std::string& name) {
  if (name.empty()) return {};
  std::string joined = name;
  if (name.front() != '/') {
    // getcwd has no fixed limit when its buffer grows until the name fits.
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE) return {};
      buffer.resize(buffer.size() * 2);
    }
    joined = std::string(buffer.data()) + '/' + name;
  }
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string full;
  for (const std::string& segment : segments) full += '/' + segment;
  // A trailing slash says the name is a folder; it is kept as written.
  if (full.empty() || name.back() == '/') full += '/';
  return full;
}

std::string ExtractFileName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string ExeDir() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      const std::string exe(buffer.data(), static_cast<std::size_t>(length));
      return exe.substr(0, exe.rfind('/') + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
