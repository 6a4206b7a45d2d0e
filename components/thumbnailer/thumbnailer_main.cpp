// pelorane-thumbnailer [-s SIZE] INPUT OUTPUT.png: draws a world off screen, as the Coin client
// reads it, into a square PNG for the file manager's thumbnails. Needs no display. Exits with 0
// and the image written, 1 when the world cannot be read or drawn (and writes nothing, so the
// file manager keeps its generic icon), 2 on a misuse. "--help" and "--version" first are
// answered on the standard output, as pelorane answers them.
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "egl_context.h"
#include "offscreen_render.h"
#include "output_file.h"
#include "placeholder.h"
#include "reading/coin_libraries.h"
#include "reading/world_bytes.h"
#include "reading/world_reader.h"
#include "thumbnail_options.h"
#include "thumbnail_scene.h"

namespace pelorane::thumbnailer {
namespace {

// A file manager waits for its thumbnailers: whatever a world holds, the answer comes in time.
constexpr std::chrono::seconds kTimeBound{10};
// Larger worlds, on disk or once inflated, would not be drawn within the time bound anyway.
constexpr qint64 kMaxWorldBytes = qint64{64} << 20;

std::atomic<bool> writing{false};

void startWatchdog() {
  std::thread([] {
    std::this_thread::sleep_for(kTimeBound);
    if (writing) return;
    static const char message[] = "pelorane-thumbnailer : temps dépassé, pas de vignette\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
  }).detach();
}

int fail(const QString& input, const QString& why) {
  std::fprintf(stderr, "pelorane-thumbnailer : %s : %s\n", qUtf8Printable(input),
               qUtf8Printable(why));
  return 1;
}

QImage drawWorld(const Options& options, QString* error) {
  coin::ReadResult result = coin::readWorld(options.input);
  if (!result.root) {
    *error = result.error;
    return {};
  }
  SoSeparator* scene = thumbnailScene(result.root);
  result.root->unref();
  if (!scene) {
    // Something was named that could not be read or shown (parts hidden by a sandbox, as a
    // rule): a picture still says what the file is, where a failure would leave it iconless.
    if (!result.warnings.isEmpty()) return placeholderImage(options.size);
    *error = QStringLiteral("le monde n'a rien à dessiner");
    return {};
  }
  QImage image;
  if (auto context = EglContext::create(error)) image = renderScene(scene, options.size, error);
  scene->unref();
  return image;
}

int run(const QStringList& arguments) {
  if (const std::optional<QString> answer = answerFor(arguments)) {
    std::fputs(qUtf8Printable(*answer), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  QString error;
  const std::optional<Options> options = parseOptions(arguments, &error);
  if (!options) {
    std::fprintf(stderr, "pelorane-thumbnailer : %s\n", qUtf8Printable(error));
    return 2;
  }
  if (QFileInfo(options->input).size() > kMaxWorldBytes)
    return fail(options->input, QStringLiteral("le monde dépasse 64 Mo"));
  // A small gzip file may inflate far beyond the bound: it is inflated once ahead, within the
  // bound, before the reader reads it again, which costs little beside drawing it.
  if (!coin::readWorldBytes(options->input, &error, nullptr, kMaxWorldBytes))
    return fail(options->input, error);
  // Fonts and the rest as the viewer's client finds them, also without the -dev packages.
  coin::preferRuntimeLibraryNames();
  SoDB::init();
  coin::installWorldReading();
  const QImage image = drawWorld(*options, &error);
  if (image.isNull()) return fail(options->input, error);
  QByteArray png;
  QBuffer buffer(&png);
  if (!image.save(&buffer, "PNG")) return fail(options->input, QStringLiteral("PNG impossible"));
  writing = true;
  // Written once the image is whole, so the file manager never finds half an image.
  if (!writeInPlace(options->output, png, &error)) return fail(options->output, error);
  return 0;
}

}  // namespace
}  // namespace pelorane::thumbnailer

int main(int argc, char** argv) {
  pelorane::thumbnailer::startWatchdog();
  QCoreApplication app(argc, argv);
  return pelorane::thumbnailer::run(QCoreApplication::arguments().mid(1));
}
