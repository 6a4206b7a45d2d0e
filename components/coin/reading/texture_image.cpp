#include "texture_image.h"

#include <Inventor/SbImage.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <utility>

#include "world_bytes.h"

namespace pelorane::coin {
namespace {

// A compressed image far larger than any texture is not one.
constexpr std::size_t kMaxTextureFileBytes = std::size_t{256} << 20;

// The file `name` stands for; empty for a relative name without a file to be relative to.
QString located(const QString& name, const QString& namingFile) {
  if (QFileInfo(name).isAbsolute()) return name;
  if (namingFile.isEmpty()) return {};
  return QDir::cleanPath(QFileInfo(namingFile).absoluteDir().filePath(name));
}

// Converts in place where it can and copies once more, into the image Coin keeps: a large
// texture is held at most twice while it is read.
void store(QImage source, SbImage* image) {
  const bool alpha = source.hasAlphaChannel();
  const QImage pixels =
      std::move(source).convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  const int components = alpha ? 4 : 3;
  const SbVec2s size(static_cast<short>(pixels.width()), static_cast<short>(pixels.height()));
  image->setValue(size, components, nullptr);
  SbVec2s allocated;
  int bytesPerPixel = 0;
  unsigned char* bytes = image->getValue(allocated, bytesPerPixel);
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width()) * components;
  // OpenGL's rows run bottom to top.
  for (int y = 0; y < pixels.height(); ++y)
    std::copy_n(pixels.constScanLine(pixels.height() - 1 - y), rowBytes, bytes + y * rowBytes);
}

// The size an image of `size` is decoded to: within kMaxTextureSide a side and
// kMaxDecodedPixels in all.
QSize decodedSize(QSize size) {
  if (size.width() > kMaxTextureSide || size.height() > kMaxTextureSide)
    size = size.scaled(kMaxTextureSide, kMaxTextureSide, Qt::KeepAspectRatio);
  const qint64 pixels = static_cast<qint64>(size.width()) * size.height();
  if (pixels > kMaxDecodedPixels) {
    const double k =
        std::sqrt(static_cast<double>(kMaxDecodedPixels) / static_cast<double>(pixels));
    size = QSize(std::max(1, static_cast<int>(size.width() * k)),
                 std::max(1, static_cast<int>(size.height() * k)));
  }
  return size;
}

}  // namespace

bool readTextureImage(const QString& name, const QString& namingFile, SbImage* image,
                      QString* warning, QString* read) {
  const QString path = located(name, namingFile);
  if (path.isEmpty()) return false;
  QString reason;
  std::optional<std::string> bytes = readRegularFile(path, &reason, nullptr, kMaxTextureFileBytes);
  if (!bytes) return false;
  QByteArray data = QByteArray::fromRawData(bytes->data(), static_cast<int>(bytes->size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The header says how large the image is before anything is decoded; an image that does not
  // say is not decoded to find out.
  const QSize size = reader.size();
  const QString shown = QFileInfo(path).fileName();
  if (!reader.canRead()) return false;
  if (!size.isValid()) {
    *warning = QStringLiteral("texture « %1 » illisible : taille inconnue").arg(shown);
    return false;
  }
  const qint64 claimed = static_cast<qint64>(size.width()) * size.height();
  // Only a format that decodes at a smaller size (JPEG) is read past kMaxDecodedPixels.
  if (claimed > kMaxTexturePixels ||
      (claimed > kMaxDecodedPixels && !reader.supportsOption(QImageIOHandler::ScaledSize))) {
    *warning = QStringLiteral("texture « %1 » trop grande (%2 x %3) : ignorée")
                   .arg(shown)
                   .arg(size.width())
                   .arg(size.height());
    return false;
  }
  if (const QSize decoded = decodedSize(size); decoded != size) {
    reader.setScaledSize(decoded);
    *warning = QStringLiteral("texture « %1 » de %2 x %3 réduite à %4 x %5")
                   .arg(shown)
                   .arg(size.width())
                   .arg(size.height())
                   .arg(decoded.width())
                   .arg(decoded.height());
  }
  QImage source = reader.read();
  if (source.isNull() || source.width() > kMaxTextureSide || source.height() > kMaxTextureSide)
    return false;
  store(std::move(source), image);
  if (read) *read = path;
  return true;
}

}  // namespace pelorane::coin
