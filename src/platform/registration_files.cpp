#include "registration_files.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>

#include "regular_file.h"

namespace platform {

namespace {

int filesRead = 0;

void Skipped(const char* reason, const QString& path) {
  std::fprintf(stderr, "pelorane : %s : %s\n", reason, qUtf8Printable(path));
}

// The "*.reg" names of a folder in name order; empty when the folder may not be trusted.
QStringList RegistrationNames(const QDir& dir) {
  struct stat status {};
  if (stat(QFile::encodeName(dir.absolutePath()).constData(), &status) != 0) return {};
  if (WritableByOthers(status)) {
    Skipped("dossier d'enregistrements ignoré, un autre utilisateur peut y écrire",
            dir.absolutePath());
    return {};
  }
  QStringList names =
      dir.entryList({QStringLiteral("*.reg")}, QDir::Files | QDir::CaseSensitive, QDir::NoSort);
  std::sort(names.begin(), names.end());
  return names;
}

// The file's bytes when it is a regular file that only root or the user can write, within the
// size limit.
std::optional<QByteArray> ReadOne(const QString& path) {
  const RegularFile file(QFile::encodeName(path).toStdString());
  if (!file.IsOpen()) return std::nullopt;
  if (WritableByOthers(file.Status())) {
    Skipped("enregistrement ignoré, un autre utilisateur peut y écrire", path);
    return std::nullopt;
  }
  // One byte more than allowed tells a file at the limit from a longer one, even one that
  // grows while it is read.
  const auto bytes = file.ReadPrefix(kRegistrationFileLimit + 1);
  if (!bytes) return std::nullopt;
  if (bytes->size() > kRegistrationFileLimit) {
    Skipped("enregistrement ignoré, plus de 1 Mio", path);
    return std::nullopt;
  }
  ++filesRead;
  return QByteArray::fromStdString(*bytes);
}

}  // namespace

std::vector<RegistrationFile> ReadRegistrationFiles(const QStringList& folders) {
  std::vector<RegistrationFile> files;
  int opened = 0;
  std::size_t total = 0;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    for (const QString& name : RegistrationNames(dir)) {
      if (++opened > kRegistrationFilesLimit) {
        Skipped("trop de fichiers d'enregistrement, les suivants sont ignorés", dir.filePath(name));
        return files;
      }
      auto bytes = ReadOne(dir.filePath(name));
      if (!bytes) continue;
      total += static_cast<std::size_t>(bytes->size());
      if (total > kRegistrationBytesLimit) {
        Skipped("plus de 16 Mio d'enregistrements, les suivants sont ignorés", dir.filePath(name));
        return files;
      }
      files.push_back({dir.absolutePath(), std::move(*bytes)});
    }
  }
  return files;
}

int RegistrationFilesRead() { return filesRead; }

bool WritableByOthers(const struct stat& status) {
  if (status.st_uid != 0 && status.st_uid != geteuid()) return true;
  return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace platform
