#include "message_boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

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

void ShowWithOk(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box;
  Prepare(box, icon, caption, text);
  QPushButton* ok = box.addButton("OK", QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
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
  box.exec();
  return box.clickedButton() == yes ? TModalResult::mrYes : TModalResult::mrNo;
}

}  // namespace platform
