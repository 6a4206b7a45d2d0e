/*
 * Any notice from the file system is only a reason to compare: check() takes a fresh stamp of
 * every watched file and reports the present ones whose stamp differs. One save may bring several
 * notices, from the file and from its folder. The stored stamp is renewed at the first difference,
 * so later notices of the same state report nothing.
 */
#include "part_watch.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace pelorane::coin {

PartWatch::PartWatch(QObject* parent, std::function<void(const QString&)> changed)
    : QObject(parent), changed_(std::move(changed)) {
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { check(); });
  // A file renamed over a watched one is seen as a change of its folder.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { check(); });
}

// A file that stat cannot reach gets the default stamp, with exists false. The inode tells a
// replacement apart even when time and size are equal.
PartWatch::Stamp PartWatch::stampOf(const QString& file) {
  struct stat info {};
  if (::stat(QFile::encodeName(file).constData(), &info) != 0) return {};
  const QFileInfo about(file);
  return {true, about.lastModified(), about.size(), static_cast<quint64>(info.st_ino)};
}

void PartWatch::watch(const QStringList& files) {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  stamps_.clear();
  QSet<QString> folders;
  for (const QString& file : files) {
    const QString absolute = QFileInfo(file).absoluteFilePath();
    if (stamps_.count(absolute)) continue;
    stamps_[absolute] = stampOf(absolute);
    watcher_.addPath(absolute);
    folders.insert(QFileInfo(absolute).absolutePath());
  }
  for (const QString& folder : folders) watcher_.addPath(folder);
}

void PartWatch::check() {
  for (auto& [file, stamp] : stamps_) {
    const Stamp now = stampOf(file);
    const bool same = now.exists == stamp.exists && now.modified == stamp.modified &&
                      now.size == stamp.size && now.inode == stamp.inode;
    if (same) continue;
    stamp = now;
    // A file replaced by another is watched anew.
    if (now.exists && !watcher_.files().contains(file)) watcher_.addPath(file);
    // A file that vanishes is only noted; on its return exists goes from false to true, and it is
    // reported then.
    if (now.exists) changed_(QFileInfo(file).fileName());
  }
}

}  // namespace pelorane::coin
