// Where a Script node's code comes from: the first of its urls in a language the component
// runs, written in the url itself or in a .js file read as the world's other parts are.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

namespace pelorane::coin {

// Far above the scripts worlds carry, low enough to keep a world from filling memory.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

struct ScriptSource {
  QString text;     // the code
  QString file;     // the .js file it was read from, absolute; empty for inline code
  QString problem;  // why no url could be run, in French; empty when one can
};

// Inline code follows "javascript:", "vrmlscript:" or "ecmascript:". A file url is taken
// relative to `namingFile`, the file holding the Script; other schemes are never fetched.
ScriptSource scriptSource(const QStringList& urls, const QString& namingFile);

}  // namespace pelorane::coin
