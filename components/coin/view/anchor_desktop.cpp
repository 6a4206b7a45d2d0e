/*
 * Asks the user in a modal box whether an address may be opened, and separately passes an address
 * to the desktop. The two calls share no state: open() asks nothing itself, so the caller must
 * have had a yes from confirmOpen first.
 */
#include "anchor_desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

namespace pelorane::coin {

bool SystemAnchorDesktop::confirmOpen(QWidget* parent, const QString& address) {
  QMessageBox box(parent);
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(QStringLiteral("Lien hors du monde"));
  // Markup within the address is shown as written, not rendered.
  box.setTextFormat(Qt::PlainText);
  box.setText(
      QStringLiteral("Ce monde mène à l'adresse\n« %1 »\nL'ouvrir avec le programme du bureau ?")
          .arg(address));
  QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
  // The address comes from the world, not from the user: opening it takes a deliberate yes.
  box.setDefaultButton(no);
  // Dismissing the box with Escape counts as a click on this button, so the comparison below gives
  // false.
  box.setEscapeButton(no);
  // Owned by the box, so it goes with it; it copies the whole question, address included.
  auto* copy = new QShortcut(QKeySequence::Copy, &box);
  QObject::connect(copy, &QShortcut::activated,
                   [&box] { QApplication::clipboard()->setText(box.text()); });
  box.exec();
  return box.clickedButton() == yes;
}

bool SystemAnchorDesktop::open(const QUrl& address) { return QDesktopServices::openUrl(address); }

}  // namespace pelorane::coin
