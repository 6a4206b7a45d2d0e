/*
 * Opens a path without blocking, keeps the descriptor only when it is a regular file, and reads a
 * bounded prefix through it.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

RegularFile::RegularFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  // A rejected file leaves fd_ at -1, so the destructor does not close it again.
  if (fstat(fd, &status_) != 0 || !S_ISREG(status_.st_mode)) {
    close(fd);
    return;
  }
  fd_ = fd;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) close(fd_);
}

std::optional<std::string> RegularFile::ReadPrefix(std::size_t limit) const {
  if (fd_ < 0) return std::nullopt;
  std::string bytes(limit, '\0');
  std::size_t filled = 0;
  // pread may give fewer bytes than asked, so reading goes on from `filled` until the limit or the
  // end of the file.
  while (filled < limit) {
    const ssize_t got =
        pread(fd_, bytes.data() + filled, limit - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace platform
