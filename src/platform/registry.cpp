#include "registry.h"

#include <QDir>
#include <algorithm>

#include "files.h"
#include "registration_files.h"

namespace platform {

namespace {

const QString kRootName = QStringLiteral("HKEY_CLASSES_ROOT");

QString NormalisedPath(const QString& path) {
  return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\')).toLower();
}

// Reads a quoted string at `pos` ("...", with \\ and \" as the only escapes) and moves `pos`
// past its closing quote; nothing when the string is not closed.
std::optional<QString> QuotedString(const QString& line, int& pos) {
  if (pos >= line.size() || line[pos] != QLatin1Char('"')) return std::nullopt;
  QString text;
  for (++pos; pos < line.size(); ++pos) {
    const QChar c = line[pos];
    if (c == QLatin1Char('"')) {
      ++pos;
      return text;
    }
    if (c == QLatin1Char('\\') && pos + 1 < line.size() &&
        (line[pos + 1] == QLatin1Char('\\') || line[pos + 1] == QLatin1Char('"'))) {
      ++pos;
    }
    text += line[pos];
  }
  return std::nullopt;
}

void SkipBlanks(const QString& line, int& pos) {
  while (pos < line.size() && (line[pos] == QLatin1Char(' ') || line[pos] == QLatin1Char('\t'))) {
    ++pos;
  }
}

// `@="data"` or `"name"="data"`; any other value type, or a malformed line, gives nothing.
std::optional<std::pair<QString, QString>> StringValue(const QString& line) {
  int pos = 0;
  QString name;
  if (line.startsWith(QLatin1Char('@'))) {
    pos = 1;
  } else {
    const auto quoted = QuotedString(line, pos);
    if (!quoted) return std::nullopt;
    name = *quoted;
  }
  SkipBlanks(line, pos);
  if (pos >= line.size() || line[pos] != QLatin1Char('=')) return std::nullopt;
  ++pos;
  SkipBlanks(line, pos);
  const auto data = QuotedString(line, pos);
  if (!data) return std::nullopt;
  SkipBlanks(line, pos);
  if (pos != line.size()) return std::nullopt;
  return std::make_pair(name, *data);
}

// The normalised key path below HKEY_CLASSES_ROOT named by a "[...]" line; nothing for other roots,
// for deletions and for malformed lines.
std::optional<QString> KeyLine(const QString& line) {
  if (!line.endsWith(QLatin1Char(']')) || line.startsWith(QLatin1String("[-"))) return std::nullopt;
  const QString full = line.mid(1, line.size() - 2);
  if (!full.startsWith(kRootName, Qt::CaseInsensitive)) return std::nullopt;
  const QString rest = full.mid(kRootName.size());
  if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('\\'))) return std::nullopt;
  return NormalisedPath(rest);
}

// Every key above a written one exists too.
template <typename Keys>
void AddKeyAndParents(Keys& keys, const QString& normalisedPath) {
  QString path;
  for (const QString& part : normalisedPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
    path = path.isEmpty() ? part : path + QLatin1Char('\\') + part;
    keys[path];
  }
}

bool IsHeader(const QString& line) {
  return line == QLatin1String("REGEDIT4") ||
         line == QLatin1String("Windows Registry Editor Version 5.00");
}

// Registration files are UTF-8; those saved as UTF-16 with its byte-order mark are read too.
QString DecodeFile(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE")) {
    QString text;
    for (int i = 2; i + 1 < bytes.size(); i += 2) {
      text += QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return text;
  }
  return QString::fromUtf8(bytes);
}

// The absolute entries of a colon-separated list of folders.
QStringList AbsoluteFolders(const QByteArray& value) {
  QStringList folders;
  for (const QString& entry :
       QString::fromLocal8Bit(value).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    if (QDir::isAbsolutePath(entry)) folders << entry;
  }
  return folders;
}

// An XDG variable, or its default when unset or empty.
QByteArray XdgVariable(const char* name, const QByteArray& fallback) {
  const QByteArray value = qgetenv(name);
  return value.isEmpty() ? fallback : value;
}

}  // namespace

ClassRegistry ClassRegistry::FromFolders(const QStringList& folders) {
  ClassRegistry registry;
  for (const RegistrationFile& file : ReadRegistrationFiles(folders)) {
    registry.AddFile(file.bytes, file.folder);
  }
  return registry;
}

const ClassRegistry& ClassRegistry::Installed() {
  static QStringList readFolders;
  static std::optional<ClassRegistry> installed;
  QStringList folders = DefaultFolders();
  if (!installed || folders != readFolders) {
    installed = FromFolders(folders);
    readFolders = std::move(folders);
  }
  return *installed;
}

QStringList ClassRegistry::DefaultFolders() {
  const QByteArray fromEnvironment = qgetenv("PELORANE_CLASSES");
  if (!fromEnvironment.isEmpty()) return AbsoluteFolders(fromEnvironment);

  const QString suffix = QStringLiteral("/pelorane/classes");
  QStringList folders;
  if (const std::string exeDir = ExeDir(); !exeDir.empty()) {
    folders << QDir::cleanPath(QString::fromLocal8Bit(exeDir.c_str()) + QStringLiteral("../share") +
                               suffix);
  }
  // Later folders take precedence: the user's own data over the system's, and the system's
  // data folders in the order of their precedence.
  const QStringList dataDirs =
      AbsoluteFolders(XdgVariable("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
  std::for_each(dataDirs.rbegin(), dataDirs.rend(),
                [&](const QString& dataDir) { folders << dataDir + suffix; });
  QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  if (!dataHome.startsWith('/')) dataHome = qgetenv("HOME") + "/.local/share";
  // A relative HOME makes no folder either.
  if (dataHome.startsWith('/')) folders << QString::fromLocal8Bit(dataHome) + suffix;
  return folders;
}

void ClassRegistry::AddFile(const QByteArray& bytes, const QString& sourceFolder) {
  AddText(DecodeFile(bytes), sourceFolder);
}

void ClassRegistry::AddText(const QString& text, const QString& sourceFolder) {
  QStringList lines = text.split(QLatin1Char('\n'));
  auto line = lines.begin();
  // A byte-order mark may stand before the header.
  if (line != lines.end() && line->startsWith(QChar(0xFEFF))) line->remove(0, 1);
  while (line != lines.end() && line->trimmed().isEmpty()) ++line;
  if (line == lines.end() || !IsHeader(line->trimmed())) return;

  // Values belong to the last key line; after a key of another root or a deletion, to none.
  std::optional<QString> currentKey;
  for (++line; line != lines.end(); ++line) {
    const QString trimmed = line->trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
    if (trimmed.startsWith(QLatin1Char('['))) {
      currentKey = KeyLine(trimmed);
      if (currentKey) AddKeyAndParents(keys_, *currentKey);
      continue;
    }
    const auto value = StringValue(trimmed);
    if (!currentKey || !value) continue;
    keys_[*currentKey][value->first.toLower()] = RegistryValue{value->second, sourceFolder};
  }
}

bool ClassRegistry::KeyExists(const QString& path) const {
  const QString key = NormalisedPath(path);
  return key.isEmpty() || keys_.count(key) != 0;
}

std::optional<RegistryValue> ClassRegistry::Value(const QString& path, const QString& name) const {
  const auto key = keys_.find(NormalisedPath(path));
  if (key == keys_.end()) return std::nullopt;
  const auto value = key->second.find(name.toLower());
  if (value == key->second.end()) return std::nullopt;
  return value->second;
}

// An open key remembers only its path.
struct RegistryKey {
  QString path;
};

namespace {
RegistryKey rootKey;
}  // namespace

const HKEY HKEY_CLASSES_ROOT = &rootKey;

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD, REGSAM, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (root == nullptr) return ERROR_INVALID_HANDLE;
  const QString path = NormalisedPath(root->path + QLatin1Char('\\') +
                                      QString::fromLocal8Bit(subKey == nullptr ? "" : subKey));
  if (!ClassRegistry::Installed().KeyExists(path)) {
    return ERROR_FILE_NOT_FOUND;
  }
  *result = new RegistryKey{path};
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (key == nullptr || key == HKEY_CLASSES_ROOT) return ERROR_INVALID_HANDLE;
  delete key;
  return ERROR_SUCCESS;
}

}  // namespace platform
