#include "texture_image.h"

#include <Inventor/SbImage.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <vector>

#include "world_bytes.h"

namespace pelorane::coin {
namespace {

// A compressed image far larger than any texture is not one.
constexpr std::size_t kMaxTextureFileBytes = std::size_t{256} << 20;
// What an image may take decoded at its full size: 256 MB at four bytes a pixel.
constexpr qint64 kMaxDecodedPixels = qint64{64} << 20;

QString located(const QString& name, const QString& namingFile) {
  if (QFileInfo(name).isAbsolute() || namingFile.isEmpty()) return name;
  return QDir::cleanPath(QFileInfo(namingFile).absoluteDir().filePath(name));
}

void store(const QImage& source, SbImage* image) {
  const bool alpha = source.hasAlphaChannel();
  // OpenGL's rows run bottom to top.
  const QImage pixels =
      source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888).mirrored();
  const int components = alpha ? 4 : 3;
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width()) * components;
  std::vector<unsigned char> packed(rowBytes * static_cast<std::size_t>(pixels.height()));
  for (int y = 0; y < pixels.height(); ++y)
    std::copy_n(pixels.constScanLine(y), rowBytes, packed.data() + y * rowBytes);
  image->setValue(SbVec2s(static_cast<short>(pixels.width()), static_cast<short>(pixels.height())),
                  components, packed.data());
}

}  // namespace

bool readTextureImage(const QString& name, const QString& namingFile, SbImage* image,
                      QString* warning, QString* read) {
  const QString path = located(name, namingFile);
  QString reason;
  std::optional<std::string> bytes = readRegularFile(path, &reason, nullptr, kMaxTextureFileBytes);
  if (!bytes) return false;
  QByteArray data = QByteArray::fromRawData(bytes->data(), static_cast<int>(bytes->size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The header says how large the image is before anything is decoded.
  const QSize size = reader.size();
  const QString shown = QFileInfo(path).fileName();
  // Only JPEG decodes at a smaller size; other formats are decoded whole, then scaled.
  const bool decodesSmaller = reader.format() == "jpeg";
  if (size.isValid() && !decodesSmaller &&
      static_cast<qint64>(size.width()) * size.height() > kMaxDecodedPixels) {
    *warning = QStringLiteral("texture « %1 » trop grande (%2 x %3) : ignorée")
                   .arg(shown)
                   .arg(size.width())
                   .arg(size.height());
    return false;
  }
  if (size.isValid() && (size.width() > kMaxTextureSide || size.height() > kMaxTextureSide)) {
    const QSize scaled = size.scaled(kMaxTextureSide, kMaxTextureSide, Qt::KeepAspectRatio);
    reader.setScaledSize(scaled);
    *warning = QStringLiteral("texture « %1 » de %2 x %3 réduite à %4 x %5")
                   .arg(shown)
                   .arg(size.width())
                   .arg(size.height())
                   .arg(scaled.width())
                   .arg(scaled.height());
  }
  const QImage source = reader.read();
  if (source.isNull() || source.width() > kMaxTextureSide || source.height() > kMaxTextureSide)
    return false;
  store(source, image);
  if (read) *read = path;
  return true;
}

}  // namespace pelorane::coin
