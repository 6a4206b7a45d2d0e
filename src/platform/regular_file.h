// Reading a file that names itself as data: only a regular file (or a link to one) is read,
// never a pipe, a device or a folder, and never more than the caller's bound.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

class RegularFile {
 public:
  // Opens `path` for reading. The open never waits (a FIFO without writer would block a plain
  // open), and the type is checked on the opened descriptor, so the name cannot change between
  // the check and the read.
  explicit RegularFile(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // True when the name was opened and is a regular file.
  bool IsOpen() const { return fd_ >= 0; }
  // The opened file's status: owner, mode and size. Only valid when IsOpen().
  const struct stat& Status() const { return status_; }

  // The first `limit` bytes at most, from the start; nothing when the file is not open or a
  // read fails.
  std::optional<std::string> ReadPrefix(std::size_t limit) const;

 private:
  int fd_ = -1;
  struct stat status_ {};
};

}  // namespace platform
