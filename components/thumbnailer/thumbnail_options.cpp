#include "thumbnail_options.h"

namespace pelorane::thumbnailer {

std::optional<Options> parseOptions(const QStringList& arguments, QString* error) {
  Options options;
  QStringList names;
  for (int i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != QLatin1String("-s")) {
      names << arguments[i];
      continue;
    }
    bool number = false;
    options.size = i + 1 < arguments.size() ? arguments[++i].toInt(&number) : 0;
    if (!number || options.size < 1 || options.size > kMaxSize) {
      *error = QStringLiteral("la taille suivant -s doit être un nombre de pixels de 1 à %1")
                   .arg(kMaxSize);
      return std::nullopt;
    }
  }
  if (names.size() != 2 || names[0].isEmpty() || names[1].isEmpty()) {
    *error = QStringLiteral("utilisation : pelorane-thumbnailer [-s TAILLE] MONDE IMAGE.png");
    return std::nullopt;
  }
  options.input = names[0];
  options.output = names[1];
  return options;
}

}  // namespace pelorane::thumbnailer
