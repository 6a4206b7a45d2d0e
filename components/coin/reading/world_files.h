// Every file one load of a world reads, each read once and scanned, within bounds on how many
// files, bytes and nodes one world may take. Holds no Coin object, so the world file and the
// parts it names (Inline files and EXTERNPROTO files, at every depth) are read ahead on another
// thread; the reading of the scene then finds them here.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "vrml_scan.h"

namespace pelorane::coin {

class LoadProgress;

struct PreparedFile {
  QString path;  // absolute
  int startDepth = 0;
  std::string header;   // the header line the file is read with, its own or inherited
  int addedLines = 0;   // lines put in front of the file's own text
  std::int32_t id = 0;  // the file's number in the markers of its arrays
  ScannedText scanned;  // what Coin reads
  QString error;        // why the file cannot be read, in French; empty when it can
};

class WorldFiles {
 public:
  static constexpr int kMaxFiles = 1000;
  static constexpr int kMaxInlineDepth = 16;

  // `progress`, when given, hears how far the world file has gone and may stop the reading of
  // every file.
  explicit WorldFiles(LoadProgress* progress = nullptr) : progress_(progress) {}

  // The file read and scanned, or the reason it cannot be. A file without header line takes
  // `inheritedHeader` (none: it is an error). `depth` is the nesting its text starts at.
  std::shared_ptr<PreparedFile> prepare(const QString& path, const std::string& inheritedHeader,
                                        int depth);

  // The world file, and ahead of Coin the parts it names, at every depth.
  std::shared_ptr<PreparedFile> prepareWorld(const QString& path);

  // The world file alone, when its text is at most `maxText` bytes once inflated: small
  // enough to be read at once. Nothing when it is larger (or a gzip file that does not
  // inflate within it).
  std::shared_ptr<PreparedFile> prepareSmallWorld(const QString& path, std::size_t maxText);

  bool stopped() const;

  // From now on `progress` hears of the world file and may stop the load.
  WorldFiles& observedBy(LoadProgress* progress) {
    progress_ = progress;
    return *this;
  }

 private:
  std::shared_ptr<PreparedFile> newFile(const QString& path, const QString& key, int depth);
  void scanInto(PreparedFile& file, std::string text, const std::string& inheritedHeader,
                bool world);
  void readPartsAhead(const std::shared_ptr<PreparedFile>& world);

  LoadProgress* progress_;
  std::map<QString, std::shared_ptr<PreparedFile>> files_;
  std::int32_t nextId_ = 1;
  std::size_t bytes_ = 0;
  std::uint64_t nodes_ = 0;
  int reads_ = 0;
};

// The absolute name an Inline or EXTERNPROTO url stands for, relative to the folder of the file
// naming it; empty for urls of other schemes than file.
QString resolveUrl(const QString& url, const QString& namingFile);

}  // namespace pelorane::coin
