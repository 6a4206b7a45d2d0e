#include "message_boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>

namespace platform {

namespace {

// Windows line ends stay in the program's texts; Qt shows them as plain line breaks. A line
// end after the last line ends it and makes no empty line of its own.
QString Displayed(QString text) {
  text.replace("\r\n", "\n");
  if (text.endsWith('\n')) text.chop(1);
  return text;
}

// A box without parent: application-modal and centred on the screen by Qt.
void Prepare(QMessageBox& box, QMessageBox::Icon icon, const QString& caption,
             const QString& text) {
  box.setIcon(icon);
  box.setWindowTitle(caption);
  box.setText(Displayed(text));
  box.setTextFormat(Qt::PlainText);
  auto* copy = new QShortcut(QKeySequence::Copy, &box);
  QObject::connect(copy, &QShortcut::activated,
                   [&box] { QApplication::clipboard()->setText(box.text()); });
}

// The window manager writes the caption in the title bar in a bold font of its own, beside an
// icon and three buttons; Qt leaves room for it in a plain font and 50 pixels, so a short
// message's box showed its caption cut in the middle. Called once the box has its buttons,
// which lay it out anew.
void WidenForCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics metrics(font);
  // The window manager's font may be a little larger than ours; its icon and buttons are
  // each about as wide as a line and a margin.
  constexpr int kFramePieces = 4;
  constexpr int kPieceMargin = 6;
  const int caption = metrics.horizontalAdvance(box.windowTitle()) * 11 / 10;
  const int width = caption + kFramePieces * (metrics.height() + kPieceMargin);
  grid->addItem(new QSpacerItem(width, 0), grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowWithOk(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box;
  Prepare(box, icon, caption, text);
  QPushButton* ok = box.addButton("OK", QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  WidenForCaption(box);
  box.exec();
}

}  // namespace

void QtMessageBoxes::Plain(const QString& caption, const QString& text) {
  ShowWithOk(QMessageBox::NoIcon, caption, text);
}

void QtMessageBoxes::Error(const QString& caption, const QString& text) {
  ShowWithOk(QMessageBox::Critical, caption, text);
}

TModalResult QtMessageBoxes::Confirm(const QString& text) {
  QMessageBox box;
  Prepare(box, QMessageBox::Question, "Confirmation", text);
  QPushButton* yes = box.addButton("&Oui", QMessageBox::YesRole);
  QPushButton* no = box.addButton("&Non", QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  WidenForCaption(box);
  box.exec();
  return box.clickedButton() == yes ? TModalResult::mrYes : TModalResult::mrNo;
}

}  // namespace platform
