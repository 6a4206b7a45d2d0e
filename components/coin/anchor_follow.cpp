#include "anchor_follow.h"

#include <Inventor/Qt/viewers/SoQtViewer.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>

#include "anchor_desktop.h"
#include "anchor_url.h"
#include "coin_control.h"
#include "pointer_target.h"
#include "viewpoint_camera.h"

namespace pelorane::coin {

QLabel* createLinkBand(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setMargin(4);
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(true);
  label->setStyleSheet(QStringLiteral("QLabel { background: #e8eef6; color: #1a2a40; }"));
  // One line, whatever the description: the view below keeps its size.
  label->setFixedHeight(label->fontMetrics().height() + 2 * label->margin());
  label->hide();
  return label;
}

void CoinControl::showLinkOver(const PointerTarget& target) {
  if (!linkBand_) return;
  if (target.kind != PointerTarget::Kind::Anchor) {
    linkBand_->clear();
    return;
  }
  // An Anchor without description shows where it leads.
  const QString text =
      target.description.isEmpty() ? target.urls.value(0) : target.description.simplified();
  linkBand_->setText(linkBand_->fontMetrics().elidedText(
      text, Qt::ElideRight, linkBand_->width() - 2 * linkBand_->margin()));
}

void CoinControl::followAnchor(const PointerTarget& target) {
  if (target.urls.isEmpty()) return;
  followUrl(target.urls[chooseAnchorUrl(target.urls, target.namingFile)], target.namingFile);
}

void CoinControl::jumpToViewpoint(const QString& name) {
  if (!viewer_ || !scene_) return;
  if (!moveToViewpoint(scene_, name, viewer_->getCamera()))
    showMessage(QStringLiteral("Point de vue « %1 » introuvable dans « %2 »")
                    .arg(name, QFileInfo(worldPath_).fileName()));
}

void CoinControl::followUrl(const QString& url, const QString& baseFile) {
  // From the event loop: the scene may be replaced, or a question asked, only once Coin is
  // done with the event or the traversal that asked for the url.
  QMetaObject::invokeMethod(
      container_, [this, url, baseFile] { followNow(url, baseFile); }, Qt::QueuedConnection);
}

void CoinControl::followNow(const QString& url, const QString& baseFile) {
  if (!container_) return;  // the window is gone
  const AnchorTarget target = resolveAnchorUrl(url, baseFile);
  switch (target.kind) {
    case AnchorTarget::Kind::Viewpoint:
      jumpToViewpoint(target.viewpoint);
      return;
    case AnchorTarget::Kind::World:
      // A link into the world shown only moves the view.
      if (target.path == worldPath_ && !target.viewpoint.isEmpty()) {
        jumpToViewpoint(target.viewpoint);
        return;
      }
      pendingViewpoint_ = target.viewpoint;
      load(target.path);
      return;
    case AnchorTarget::Kind::Desktop:
      // Asked in its encoded form, what the desktop is given: no look-alike letters, no
      // characters that turn the text around.
      if (desktop_->confirmOpen(container_, target.address.toString(QUrl::FullyEncoded)) &&
          !desktop_->open(target.address))
        showMessage(QStringLiteral("Le bureau n'a pas pu ouvrir « %1 »").arg(url));
      return;
    case AnchorTarget::Kind::Refused:
      showMessage(QStringLiteral("Lien non suivi : « %1 »\n%2").arg(url.trimmed(), target.reason));
      return;
  }
}

}  // namespace pelorane::coin
