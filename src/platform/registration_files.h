// The registration files of the class registry's folders, read with bounds and with a check of
// who may write them: a stray or planted file must neither stall the start nor name a library
// the user did not install.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace platform {

// A registration is a few kilobytes; a larger file is skipped rather than read in part.
inline constexpr std::size_t kRegistrationFileLimit = std::size_t{1} << 20;
// Files and bytes read from all folders together; the files beyond are skipped.
inline constexpr int kRegistrationFilesLimit = 1000;
inline constexpr std::size_t kRegistrationBytesLimit = std::size_t{16} << 20;

struct RegistrationFile {
  QString folder;  // absolute
  QByteArray bytes;
};

// The "*.reg" regular files of each folder (folders in the given order, files in name order).
// Missing folders, unreadable files and names that are no regular file (a pipe, a device) are
// skipped silently, without waiting on them; a folder or file that another user than root or
// the current one can write, a file over the size limit and the files beyond the count or byte
// limit are skipped with one line each on the standard error output.
std::vector<RegistrationFile> ReadRegistrationFiles(const QStringList& folders);

// How many registration files this process has read so far.
int RegistrationFilesRead();

// True when the owner is neither root nor the current user, or the group or others may write.
bool WritableByOthers(const struct stat& status);

}  // namespace platform
