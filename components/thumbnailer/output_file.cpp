#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace pelorane::thumbnailer {
namespace {

QString reason(int error) {
  return QStringLiteral("écriture impossible (%1)")
      .arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Opens the file without emptying it. A FIFO with no reader fails at once instead of blocking.
int openForWriting(const QByteArray& name, bool* created) {
  *created = true;
  int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0 || errno != EEXIST) return fd;
  *created = false;
  fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// 0 when all of `bytes` went out, or the error that stopped them.
int writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written =
        ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    done += written;
  }
  return 0;
}

}  // namespace

bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error) {
  const QByteArray name = QFile::encodeName(path);
  bool created = false;
  const int fd = openForWriting(name, &created);
  if (fd < 0) {
    *error = reason(errno);
    return false;
  }
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  int failure = writeAll(fd, bytes);
  // What an older, longer content left after the image would spoil it.
  if (failure == 0 && regular && ::ftruncate(fd, bytes.size()) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0) return true;
  if (created) {
    ::unlink(name.constData());
  } else if (regular) {
    [[maybe_unused]] const int emptied = ::truncate(name.constData(), 0);
  }
  *error = reason(failure);
  return false;
}

}  // namespace pelorane::thumbnailer
