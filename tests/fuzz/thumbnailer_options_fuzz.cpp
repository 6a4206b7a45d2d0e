// The thumbnailer's command line on any bytes, the arguments separated by NUL bytes as a file
// manager hands them over. Every command line is a question answered, a thumbnail to make with
// a size within bounds and two of its names, or a misuse with a reason.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "thumbnail_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace thumbnailer = pelorane::thumbnailer;
  const QStringList arguments =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
          .split(QChar(0));
  if (const auto answer = thumbnailer::answerFor(arguments)) {
    if (answer->isEmpty() ||
        (arguments[0] != QLatin1String("--help") && arguments[0] != QLatin1String("--version")))
      std::abort();
    return 0;
  }
  QString error;
  const auto options = thumbnailer::parseOptions(arguments, &error);
  if (!options) {
    if (error.isEmpty()) std::abort();
    return 0;
  }
  if (options->size < 1 || options->size > thumbnailer::kMaxSize || options->input.isEmpty() ||
      options->output.isEmpty() || !arguments.contains(options->input) ||
      !arguments.contains(options->output))
    std::abort();
  return 0;
}
