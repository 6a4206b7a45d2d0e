/*
 * Tries a Script's urls in order and returns with the first that gives code: inline code is cut
 * out of the url, while a path is resolved against the naming file and read. A failed read does
 * not end the search; its reason waits in `problem` and is cleared once a later url succeeds.
 */
#include "script_source.h"

#include <QFileInfo>

#include "reading/world_bytes.h"
#include "reading/world_files.h"

namespace pelorane::coin {
namespace {

bool inlineCode(const QString& url, QString* code) {
  for (const char* scheme : {"javascript:", "vrmlscript:", "ecmascript:"}) {
    const QLatin1String prefix(scheme);
    if (url.startsWith(prefix, Qt::CaseInsensitive)) {
      *code = url.mid(prefix.size());
      return true;
    }
  }
  return false;
}

}  // namespace

ScriptSource scriptSource(const QStringList& urls, const QString& namingFile) {
  ScriptSource source;
  for (const QString& given : urls) {
    const QString url = given.trimmed();
    if (inlineCode(url, &source.text)) {
      source.problem.clear();
      return source;
    }
    const QString path = resolveUrl(url, namingFile);
    if (path.isEmpty() || !path.endsWith(QLatin1String(".js"), Qt::CaseInsensitive)) continue;
    QString reason;
    if (const auto bytes = readRegularFile(path, &reason, nullptr, kMaxScriptBytes)) {
      source.text = QString::fromUtf8(bytes->data(), static_cast<int>(bytes->size()));
      source.file = path;
      source.problem.clear();
      return source;
    }
    source.problem = QStringLiteral("%1 : %2").arg(QFileInfo(path).fileName(), reason);
  }
  // Still empty when no url got as far as a read: other schemes and other file endings are passed
  // over without a word.
  if (source.problem.isEmpty())
    source.problem = QStringLiteral("aucun code en javascript: ni fichier .js");
  return source;
}

}  // namespace pelorane::coin
