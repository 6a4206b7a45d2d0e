#include "world_files.h"

#include <QDir>
#include <QFileInfo>
#include <deque>

#include "load_progress.h"
#include "node_types.h"
#include "world_bytes.h"

namespace pelorane::coin {
namespace {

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
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return (canonical.isEmpty() ? path : canonical) + QLatin1Char('\n') +
         QString::fromStdString(inheritedHeader);
}

const QString& interrupted() {
  static const QString reason = QStringLiteral("chargement interrompu");
  return reason;
}

}  // namespace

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
  QString folder = slash < 0 ? QString() : namingFile.left(slash);
  // A naming file given by a relative name is in the current folder.
  if (slash != 0 && !folder.startsWith(QLatin1Char('/')))
    folder = QDir::currentPath() + QLatin1Char('/') + folder;
  return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

bool WorldFiles::stopped() const { return progress_ && progress_->stopRequested(); }

std::shared_ptr<PreparedFile> WorldFiles::newFile(const QString& path, const QString& key,
                                                  int depth) {
  auto file = std::make_shared<PreparedFile>();
  file->path = QFileInfo(path).absoluteFilePath();
  file->startDepth = depth;
  file->id = nextId_++;
  files_.emplace(key, file);
  ++reads_;
  return file;
}

std::shared_ptr<PreparedFile> WorldFiles::prepare(const QString& path,
                                                  const std::string& inheritedHeader, int depth) {
  const QString key = keyOf(path, inheritedHeader);
  if (const auto known = files_.find(key); known != files_.end()) return known->second;
  std::shared_ptr<PreparedFile> file = newFile(path, key, depth);
  if (reads_ > kMaxFiles) {
    file->error = QStringLiteral("trop de fichiers pour un seul monde (plus de %1)").arg(kMaxFiles);
    return file;
  }
  // Only the world file moves the figure the user sees; every file may be stopped.
  const bool world = reads_ == 1;
  if (progress_) {
    if (world)
      progress_->beginStage(0, 50, static_cast<std::size_t>(QFileInfo(path).size()));
    else
      progress_->beginPartStage();
  }
  QString reason;
  const std::size_t left = kMaxWorldBytes - std::min(bytes_, kMaxWorldBytes);
  std::optional<std::string> raw = readRegularFile(path, &reason, progress_, left);
  std::optional<std::string> text;
  if (raw) {
    if (world && progress_) progress_->beginStage(50, 300, raw->size());
    text = inflateIfCompressed(std::move(*raw), &reason, progress_, left);
  }
  if (!text) {
    file->error = stopped() ? interrupted() : reason;
    return file;
  }
  scanInto(*file, std::move(*text), inheritedHeader, world);
  return file;
}

std::shared_ptr<PreparedFile> WorldFiles::prepareSmallWorld(const QString& path,
                                                            std::size_t maxText) {
  const QFileInfo info(path);
  if (info.isFile() && info.size() > static_cast<qint64>(maxText)) return nullptr;
  QString reason;
  std::optional<std::string> text = readRegularFile(path, &reason, nullptr, maxText);
  const QString key = keyOf(path, {});
  if (!text) {
    std::shared_ptr<PreparedFile> file = newFile(path, key, 0);
    file->error = reason;
    return file;
  }
  // A gzip file that does not inflate within the bound is read by the load, which says why.
  text = inflateIfCompressed(std::move(*text), &reason, nullptr, maxText);
  if (!text) return nullptr;
  std::shared_ptr<PreparedFile> file = newFile(path, key, 0);
  scanInto(*file, std::move(*text), {}, true);
  return file;
}

void WorldFiles::scanInto(PreparedFile& file, std::string text, const std::string& inheritedHeader,
                          bool world) {
  bytes_ += text.size();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  file.header = headerOf(text);
  // Coin reads a binary file's images, strings and nesting where the scan cannot see them.
  if (file.header.rfind("#Inventor", 0) == 0 && file.header.find("binary") != std::string::npos) {
    file.error = QStringLiteral("ligne 1 : fichier Inventor binaire, non pris en charge");
    return;
  }
  if (!hasKnownHeader(text)) {
    if (inheritedHeader.empty()) {
      file.error = QStringLiteral("ligne 1 : en-tête VRML absent");
      return;
    }
    file.header = inheritedHeader;
    file.addedLines = 1;
    text.insert(0, inheritedHeader + "\n");
  }
  ScanLimits limits;
  limits.nodeTypes = &nodeTypesFor(file.header);
  // VRML 1.0 and Inventor files may describe a node of their own with its fields, which Coin
  // reads; VRML97 has PROTOs for that.
  limits.blankUnknownNodes = isVrml97(file.header) && !limits.nodeTypes->empty();
  limits.nodesBefore = nodes_;
  if (world && progress_) progress_->beginStage(300, 1000, text.size());
  file.scanned = scanText(std::move(text), file.id, limits, file.startDepth, progress_);
  nodes_ += file.scanned.nodes;
  if (file.scanned.stopped) {
    file.error = interrupted();
  } else if (file.scanned.fault) {
    const ScanFault& fault = *file.scanned.fault;
    file.error =
        located(std::max(1, fault.line - file.addedLines), QString::fromStdString(fault.reason));
  }
}

std::shared_ptr<PreparedFile> WorldFiles::prepareWorld(const QString& path) {
  std::shared_ptr<PreparedFile> world = prepare(path, {}, 0);
  if (world->error.isEmpty()) readPartsAhead(world);
  return world;
}

void WorldFiles::readPartsAhead(const std::shared_ptr<PreparedFile>& world) {
  struct Pending {
    std::shared_ptr<PreparedFile> file;
    int chain;
  };
  std::deque<Pending> pending{{world, 1}};
  while (!pending.empty() && !stopped()) {
    const Pending next = pending.front();
    pending.pop_front();
    if (next.chain > kMaxInlineDepth) continue;
    for (const std::string& url : next.file->scanned.partUrls) {
      if (stopped()) return;
      const QString path = resolveUrl(QString::fromStdString(url), next.file->path);
      if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
      const bool known = files_.count(keyOf(path, next.file->header)) > 0;
      std::shared_ptr<PreparedFile> part =
          prepare(path, next.file->header, next.file->scanned.maxDepth);
      if (!known && part->error.isEmpty()) pending.push_back({part, next.chain + 1});
    }
  }
}

}  // namespace pelorane::coin
