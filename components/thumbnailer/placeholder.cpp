#include "placeholder.h"

#include <QPainter>
#include <QSvgRenderer>

// The icon's resource lives in a library of its own; its loader is declared in the global
// namespace.
static void loadIconResource() { Q_INIT_RESOURCE(pelorane_icons); }

namespace pelorane::thumbnailer {

QImage placeholderImage(int size) {
  loadIconResource();
  QSvgRenderer icon(QStringLiteral(":/pelorane/pelorane.svg"));
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.render(&painter);
  return image;
}

}  // namespace pelorane::thumbnailer
