#include "link_band.h"

#include <QLabel>

#include "pointer_target.h"

namespace pelorane::coin {

QLabel* createLinkBand(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setMargin(4);
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(true);
  label->setStyleSheet(QStringLiteral("QLabel { background: #e8eef6; color: #1a2a40; }"));
  // One line, whatever the description: the view below keeps its size. Its text is elided to
  // the width it has, which it never asks to widen.
  label->setFixedHeight(label->fontMetrics().height() + 2 * label->margin());
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  label->hide();
  return label;
}

void showLinkIn(QLabel* band, const PointerTarget& target) {
  if (target.kind != PointerTarget::Kind::Anchor) {
    band->clear();
    return;
  }
  // An Anchor without description shows where it leads.
  const QString text =
      target.description.isEmpty() ? target.urls.value(0) : target.description.simplified();
  band->setText(
      band->fontMetrics().elidedText(text, Qt::ElideRight, band->width() - 2 * band->margin()));
}

}  // namespace pelorane::coin
