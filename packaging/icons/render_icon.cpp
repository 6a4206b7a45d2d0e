// pelorane-render-icon ICON.svg SIZE OUTPUT.png: the icon drawn at one of the icon theme's
// fixed sizes, at build time, so that every size comes from the one SVG drawing.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  const QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  bool number = false;
  const int size = arguments.size() == 4 ? arguments[2].toInt(&number) : 0;
  if (!number || size < 1) {
    std::fputs("usage: pelorane-render-icon ICON.svg SIZE OUTPUT.png\n", stderr);
    return 2;
  }
  QSvgRenderer icon(arguments[1]);
  if (!icon.isValid()) {
    std::fprintf(stderr, "pelorane-render-icon: %s is no SVG drawing\n", qPrintable(arguments[1]));
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.render(&painter);
  painter.end();
  if (!image.save(arguments[3], "PNG")) {
    std::fprintf(stderr, "pelorane-render-icon: cannot write %s\n", qPrintable(arguments[3]));
    return 1;
  }
  return 0;
}
