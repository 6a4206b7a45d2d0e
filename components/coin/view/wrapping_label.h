// A label whose plain text wraps between words, and inside a word too long for a line: a long
// file name in a message neither widens the window nor runs out of the label.
#pragma once

#include <QLabel>

class QTextLayout;

namespace pelorane::coin {

class WrappingLabel : public QLabel {
 public:
  explicit WrappingLabel(QWidget* parent);

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Lays the text out in lines of `width` pixels; returns the height taken.
  qreal layOut(QTextLayout& layout, qreal width) const;
  int chrome() const;  // margins and frame, on each side
};

}  // namespace pelorane::coin
