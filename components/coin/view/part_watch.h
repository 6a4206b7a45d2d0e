// Watches the files a shown world was read from besides its own (its Inline parts at every
// depth, EXTERNPROTO files, textures) and says when one of them changes on disk. The world file
// itself is the host's to watch. Costs nothing while nothing changes; an editor that saves by
// writing a new file and renaming it over the old one is noticed too.
#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <functional>
#include <map>

namespace pelorane::coin {

class PartWatch : public QObject {
 public:
  PartWatch(QObject* parent, std::function<void(const QString& fileName)> changed);

  // Watches these files from now on, and no others.
  void watch(const QStringList& files);

 private:
  struct Stamp {
    bool exists = false;
    QDateTime modified;
    qint64 size = 0;
    quint64 inode = 0;
  };
  static Stamp stampOf(const QString& file);
  void check();

  std::function<void(const QString&)> changed_;
  QFileSystemWatcher watcher_;
  std::map<QString, Stamp> stamps_;
};

}  // namespace pelorane::coin
