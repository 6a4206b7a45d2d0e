/*
 * Loads a whole file into memory and, when its first bytes are gzip's, replaces it with the
 * inflated data. readWorldBytes chains the two steps, and both hold to the caller's size limit and
 * let the observer stop them between chunks. Failures give an empty optional.
 */
#include "world_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QFile>
#include <cerrno>

#include "system_error.h"

namespace pelorane::coin {
namespace {

// The most one read() asks for, so the observer is consulted at least every 4 MiB.
constexpr std::size_t kChunk = std::size_t{4} << 20;

bool isGzip(const std::string& data) {
  return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
         static_cast<unsigned char>(data[1]) == 0x8b;
}

// The size gzip records at the end of the last member, modulo 2^32: a hint, not a promise.
std::size_t recordedSize(const std::string& data) {
  // A gzip member has at least a 10-byte header and an 8-byte trailer, so anything shorter records
  // no size.
  if (data.size() < 18) return 0;
  std::size_t size = 0;
  // The size is stored low byte first, so it is built from the last byte backwards: final bytes 00
  // 10 00 00 give 0x1000, or 4096.
  for (int i = 1; i <= 4; ++i)
    size =
        (size << 8) | static_cast<unsigned char>(data[data.size() - static_cast<std::size_t>(i)]);
  return size;
}

// Grows `out` so that `more` bytes fit, never beyond what the limit allows, so a refused bomb
// costs no more than the limit.
void makeRoom(std::string& out, std::size_t more, std::size_t limit) {
  if (out.size() + more <= out.capacity()) return;
  // Doubling keeps copies rare. The cap still leaves enough room, because gunzip() calls this only
  // while `out` is within the limit.
  out.reserve(std::min(std::max(out.capacity() * 2, out.size() + more), limit + more));
}

// Owns the descriptor, so every early return closes it; copying is disabled because two owners
// would close it twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

QString openError(int error) {
  if (error == ENOENT || error == ENOTDIR) return systemErrorText(error);
  return QStringLiteral("lecture impossible (%1)").arg(systemErrorText(error));
}

}  // namespace

std::optional<std::string> gunzip(const std::string& data, std::size_t limit,
                                  ProgressObserver* observer) {
  z_stream stream{};
  // 16 + MAX_WBITS: gzip framing only.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  std::string out;
  // Refuses before inflating anything when the recorded size alone is over the limit. A smaller
  // hint only sizes the first reservation; the loop still checks the real output.
  if (const std::size_t hint = recordedSize(data); hint > limit) {
    inflateEnd(&stream);
    return std::nullopt;
  } else {
    out.reserve(hint);
  }
  constexpr std::size_t kOut = std::size_t{64} * 1024;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  int status = Z_OK;
  while (true) {
    makeRoom(out, kOut, limit);
    const std::size_t before = out.size();
    // Inflates straight into the string's tail, then cuts off the unused part: with avail_out at
    // 1000, 64536 of the 65536 bytes are kept.
    out.resize(before + kOut);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    stream.avail_out = kOut;
    status = inflate(&stream, Z_NO_FLUSH);
    out.resize(before + kOut - stream.avail_out);
    if (status != Z_OK && status != Z_STREAM_END) break;
    // Progress is counted in compressed bytes consumed. Both an exceeded limit and a stop replace
    // the status, so that even a finished stream is rejected after the loop.
    if (out.size() > limit || (observer && !observer->proceed(data.size() - stream.avail_in))) {
      status = Z_MEM_ERROR;
      break;
    }
    if (status == Z_STREAM_END) {
      // Concatenated members are one file to gzip(1); anything else after the end is ignored.
      if (stream.avail_in < 2 || stream.next_in[0] != 0x1f || stream.next_in[1] != 0x8b) break;
      // The reset keeps the input position, so the next member is appended to the same output.
      inflateReset(&stream);
    } else if (stream.avail_in == 0 && stream.avail_out != 0) {
      break;  // truncated input
    }
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<std::string> readRegularFile(const QString& path, QString* error,
                                           ProgressObserver* observer, std::size_t limit) {
  // Opened without waiting, so that a FIFO with no writer cannot block; its type is then read
  // from the open file itself, never from the name again.
  const Descriptor file(
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    *error = openError(errno);
    return std::nullopt;
  }
  // fstat() precedes the checks below, which settle the type and size before any memory is set
  // aside for the contents.
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    *error = openError(errno);
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    *error = QStringLiteral("c'est un dossier");
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = QStringLiteral("ce n'est pas un fichier ordinaire");
    return std::nullopt;
  }
  if (static_cast<std::size_t>(info.st_size) > limit) {
    *error = QStringLiteral("fichier trop grand");
    return std::nullopt;
  }
  std::string data;
  // The buffer is sized once from fstat(), so bytes added to the file later are not read.
  data.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t got =
        ::read(file.get(), data.data() + done, std::min(kChunk, data.size() - done));
    // A read interrupted by a signal is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = openError(errno);
      return std::nullopt;
    }
    if (got == 0) break;  // the file shrank while being read
    done += static_cast<std::size_t>(got);
    // A stop leaves `error` untouched, unlike the failures above.
    if (observer && !observer->proceed(done)) return std::nullopt;
  }
  data.resize(done);
  return data;
}

std::optional<std::string> inflateIfCompressed(std::string data, QString* error,
                                               ProgressObserver* observer, std::size_t limit) {
  // Data without the gzip signature passes through as it is, without another test against the
  // limit.
  if (!isGzip(data)) return data;
  std::optional<std::string> inflated = gunzip(data, limit, observer);
  if (!inflated) *error = QStringLiteral("fichier compressé illisible ou trop grand");
  return inflated;
}

// The limit applies first to the file on disk, then to its inflated size. The observer sees its
// count start over between the two: bytes read, then compressed bytes consumed.
std::optional<std::string> readWorldBytes(const QString& path, QString* error,
                                          ProgressObserver* observer, std::size_t limit) {
  std::optional<std::string> data = readRegularFile(path, error, observer, limit);
  if (!data) return std::nullopt;
  return inflateIfCompressed(std::move(*data), error, observer, limit);
}

}  // namespace pelorane::coin
