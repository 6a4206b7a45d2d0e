/*
 * Turns the files of one load into scanned texts, each failure left as a French reason in the
 * returned file. prepareWorld reads the world file, then follows the Inline urls its scan found,
 * breadth first, each part taking its namer's header line when it has none. Results are kept by
 * file and inherited header, so a part asked for again comes from memory. The read count, byte
 * total and next id run across all calls on one WorldFiles, and the first read is taken for the
 * world file.
 */
#include "world_files.h"

#include <QDir>
#include <QFileInfo>
#include <deque>

#include "load_progress.h"
#include "world_bytes.h"

namespace pelorane::coin {
namespace {

// rfind from position 0 can match only at the start, so this is a prefix test that never searches
// the whole text.
bool hasKnownHeader(const std::string& text) {
  return text.rfind("#VRML V1.0", 0) == 0 || text.rfind("#VRML V2.0", 0) == 0 ||
         text.rfind("#Inventor", 0) == 0;
}

std::string headerOf(const std::string& text) { return text.substr(0, text.find('\n')); }

QString located(int line, const QString& text) {
  return line > 0 ? QStringLiteral("ligne %1 : %2").arg(line).arg(text) : text;
}

// The same file read with another inherited header is another text for Coin.
QString keyOf(const QString& path, const std::string& inheritedHeader) {
  // Symbolic links to one file share a key. A missing file has no canonical path, so its given
  // name keeps it apart from other missing ones.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return (canonical.isEmpty() ? path : canonical) + QLatin1Char('\n') +
         QString::fromStdString(inheritedHeader);
}

// Shared by every WorldFiles and handed to scans by pointer, without a lock: set it before a load
// starts on another thread.
NodeTypes& knownNodeTypes() {
  static NodeTypes types;
  return types;
}

}  // namespace

void setKnownNodeTypes(NodeTypes types) { knownNodeTypes() = std::move(types); }

QString resolveUrl(const QString& url, const QString& namingFile) {
  QString name = url;
  if (name.startsWith(QLatin1String("file://"))) {
    name = name.mid(7);
  } else if (name.contains(QLatin1String("://"))) {
    return {};
  }
  if (name.startsWith(QLatin1Char('/'))) return QDir::cleanPath(name);
  // Joined as text: Qt's file classes take a name starting with ':' for one of the program's
  // own resources, which open() would then read from the current folder.
  const int slash = namingFile.lastIndexOf(QLatin1Char('/'));
  // Both no slash and a slash at 0 leave this empty; the test on `slash` below keeps the second as
  // the root folder.
  QString folder = slash < 0 ? QString() : namingFile.left(slash);
  // A naming file given by a relative name is in the current folder.
  if (slash != 0 && !folder.startsWith(QLatin1Char('/')))
    folder = QDir::currentPath() + QLatin1Char('/') + folder;
  return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

bool WorldFiles::stopped() const { return progress_ && progress_->stopRequested(); }

std::shared_ptr<PreparedFile> WorldFiles::prepare(const QString& path,
                                                  const std::string& inheritedHeader, int depth,
                                                  bool takeArrays) {
  const QString key = keyOf(path, inheritedHeader);
  if (takeArrays) {
    if (const auto known = files_.find(key); known != files_.end()) return known->second;
  }
  auto file = std::make_shared<PreparedFile>();
  file->path = QFileInfo(path).absoluteFilePath();
  file->inheritedHeader = inheritedHeader;
  file->startDepth = depth;
  file->id = nextId_++;
  // Stored before it is read, so a file that fails keeps its error and is not tried again.
  if (takeArrays) files_.emplace(key, file);
  if (++reads_ > kMaxFiles) {
    file->error = QStringLiteral("trop de fichiers pour un seul monde (plus de %1)").arg(kMaxFiles);
    return file;
  }
  // Only the world file moves the figure the user sees; its parts are read after it.
  LoadProgress* progress = reads_ == 1 ? progress_ : nullptr;
  if (progress) progress->beginStage(0, 50, static_cast<std::size_t>(QFileInfo(path).size()));
  QString reason;
  // With 500 MiB already taken of 512, this file may have 12, on disk and again once inflated.
  const std::size_t left = kMaxWorldBytes - std::min(bytes_, kMaxWorldBytes);
  std::optional<std::string> raw = readRegularFile(path, &reason, progress, left);
  std::optional<std::string> text;
  if (raw) {
    if (progress) progress->beginStage(50, 300, raw->size());
    text = inflateIfCompressed(std::move(*raw), &reason, progress, left);
  }
  if (!text) {
    file->error = stopped() ? QStringLiteral("chargement interrompu") : reason;
    return file;
  }
  bytes_ += text->size();
  // A byte order mark would keep the header from matching at position 0.
  if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
  file->header = headerOf(*text);
  if (!hasKnownHeader(*text)) {
    if (inheritedHeader.empty()) {
      file->error = QStringLiteral("ligne 1 : en-tête VRML absent");
      return file;
    }
    file->header = inheritedHeader;
    file->addedLines = 1;
    text->insert(0, inheritedHeader + "\n");
  }
  ScanLimits limits;
  // The largest size_t, a threshold no list reaches.
  if (!takeArrays) limits.minArrayNumbers = static_cast<std::size_t>(-1);
  // VRML 1.0 and Inventor files may describe a node of their own with its fields, which Coin
  // reads; VRML97 has PROTOs for that.
  if (file->header.rfind("#VRML V2.0", 0) == 0 && !knownNodeTypes().empty())
    limits.knownNodes = &knownNodeTypes();
  if (progress) progress->beginStage(300, 1000, text->size());
  file->scanned = scanText(std::move(*text), file->id, limits, depth, progress);
  if (file->scanned.stopped) {
    file->error = QStringLiteral("chargement interrompu");
  } else if (file->scanned.fault) {
    const ScanFault& fault = *file->scanned.fault;
    file->error =
        located(std::max(1, fault.line - file->addedLines), QString::fromStdString(fault.reason));
  }
  return file;
}

std::shared_ptr<PreparedFile> WorldFiles::prepareWorld(const QString& path) {
  std::shared_ptr<PreparedFile> world = prepare(path, {}, 0);
  if (world->error.isEmpty()) readInlinesAhead(world);
  return world;
}

void WorldFiles::readInlinesAhead(const std::shared_ptr<PreparedFile>& world) {
  struct Pending {
    std::shared_ptr<PreparedFile> file;
    int chain;
  };
  std::deque<Pending> pending{{world, 1}};
  while (!pending.empty() && !stopped()) {
    const Pending next = pending.front();
    pending.pop_front();
    // The world is 1, so a file at 17 has been read but its own Inlines are not followed.
    if (next.chain > kMaxInlineDepth) continue;
    for (const std::string& url : next.file->scanned.inlineUrls) {
      const QString path = resolveUrl(QString::fromStdString(url), next.file->path);
      if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
      // Asked before prepare stores the key; otherwise files naming each other would be queued
      // again and again.
      const bool known = files_.count(keyOf(path, next.file->header)) > 0;
      std::shared_ptr<PreparedFile> part =
          prepare(path, next.file->header, next.file->scanned.maxDepth);
      if (!known && part->error.isEmpty()) pending.push_back({part, next.chain + 1});
    }
  }
}

}  // namespace pelorane::coin
