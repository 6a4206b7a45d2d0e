// EXTERNPROTO declarations on any text, and the file each of their urls leads to: a declaration
// stands on a line of the text, its placeholder declares a PROTO of its name, and a url leads
// to an absolute, clean file name (the naming file for "#name" alone) or, for another scheme
// than file, nowhere; the PROTO's name is what follows the first '#'.
#include <QDir>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "reading/extern_protos.h"

namespace {

const QString kNaming = QStringLiteral("/mondes/salle/entree.wrl");

void checkUrl(const std::string& written) {
  const QString url = QString::fromUtf8(written.data(), static_cast<int>(written.size()));
  const pelorane::coin::ProtoUrl target = pelorane::coin::protoUrl(url, kNaming);
  const int hash = url.indexOf(QLatin1Char('#'));
  const QString file = hash < 0 ? url : url.left(hash);
  if (target.name != (hash < 0 ? std::string() : url.mid(hash + 1).toStdString())) std::abort();
  if (file.isEmpty()) {
    if (target.path != kNaming) std::abort();
    return;
  }
  const bool elsewhere =
      file.contains(QLatin1String("://")) && !file.startsWith(QLatin1String("file://"));
  if (elsewhere != target.path.isEmpty()) std::abort();
  if (!elsewhere &&
      (!target.path.startsWith(QLatin1Char('/')) || QDir::cleanPath(target.path) != target.path))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (const pelorane::coin::ExternProto& declared : pelorane::coin::externProtos(text)) {
    if (declared.line < 1 || declared.line > lines) std::abort();
    if (!declared.name.empty()) {
      const std::vector<std::string> names =
          pelorane::coin::protoNames(pelorane::coin::placeholderText(declared));
      if (names.empty() || names.front() != declared.name) std::abort();
    }
    for (const std::string& url : declared.urls) checkUrl(url);
  }
  const std::vector<std::string> names = pelorane::coin::protoNames(text);
  for (const std::string& name : names) {
    if (name.empty()) std::abort();
  }
  return 0;
}
