/*
 * Measures and paints plain text with the same line breaker, so the height reported to the layout
 * matches the lines drawn later. The size hints pick widths from character counts, heightForWidth
 * turns a width into a height, and paintEvent breaks the paragraphs again at the width it finally
 * gets. No line layout is kept between calls.
 */
#include "wrapping_label.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace pelorane::coin {
namespace {

// Narrow enough for any window, wide enough to read a few words.
constexpr int kMinimumCharacters = 12;
constexpr int kPreferredCharacters = 80;

}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int WrappingLabel::chrome() const { return margin() + frameWidth(); }

// Setting a line's width is what breaks the text, so it comes before the height is read. An empty
// paragraph still yields one line, which keeps blank lines visible.
qreal WrappingLabel::layOut(QTextLayout& layout, qreal width) const {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setFont(font());
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return height;
}

int WrappingLabel::heightForWidth(int width) const {
  int height = 0;
  for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph);
    // Rounded up per paragraph so that the last line is not cut: two of 15.2 pixels give 32.
    height += static_cast<int>(std::ceil(layOut(layout, std::max(1, width - 2 * chrome()))));
  }
  return height + 2 * chrome();
}

QSize WrappingLabel::minimumSizeHint() const {
  const int width = fontMetrics().averageCharWidth() * kMinimumCharacters + 2 * chrome();
  return {width, fontMetrics().height() + 2 * chrome()};
}

QSize WrappingLabel::sizeHint() const {
  const int widest = fontMetrics().averageCharWidth() * kPreferredCharacters + 2 * chrome();
  // With characters 7 pixels wide and no chrome, a hint of 900 becomes 560.
  const int width = std::clamp(QLabel::sizeHint().width(), minimumSizeHint().width(), widest);
  return {width, heightForWidth(width)};
}

void WrappingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  qreal top = area.top();
  for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph);
    const qreal height = layOut(layout, area.width());
    layout.draw(&painter, QPointF(area.left(), top));
    top += height;
  }
}

}  // namespace pelorane::coin
