// How the control follows links: Anchors under the pointer, a script's loadURL, a Viewpoint
// named after "#".
#include "coin_control.h"

#include <Inventor/Qt/viewers/SoQtViewer.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QFileInfo>
#include <QMetaObject>

#include "drawing/bindables.h"
#include "drawing/viewpoint_camera.h"
#include "view/anchor_desktop.h"
#include "view/anchor_url.h"
#include "view/link_band.h"
#include "view/pointer_target.h"

namespace pelorane::coin {

void CoinControl::showLinkOver(const PointerTarget& target) {
  if (linkBand_) showLinkIn(linkBand_, target);
}

void CoinControl::followAnchor(const PointerTarget& target) {
  if (target.urls.isEmpty()) return;
  followUrl(target.urls[chooseAnchorUrl(target.urls, target.namingFile)], target.namingFile);
}

void CoinControl::jumpToViewpoint(const QString& name) {
  if (!viewer_ || !scene_) return;
  SoNode* viewpoint = viewpointNamed(scene_, name);
  if (!viewpoint) {
    showMessage(QStringLiteral("Point de vue « %1 » introuvable dans « %2 »")
                    .arg(name, QFileInfo(worldPath_).fileName()));
    return;
  }
  // The Viewpoint a link leads to is bound, and the view goes there even when it already was.
  if (SoSFBool* bind = setBindField(viewpoint)) bind->setValue(TRUE);
  moveToViewpoint(scene_, viewpoint, viewer_->getCamera());
}

void CoinControl::followUrl(const QString& url, const QString& baseFile, LinkFrom from) {
  // From the event loop: the scene may be replaced, or a question asked, only once Coin is
  // done with the event or the traversal that asked for the url.
  QMetaObject::invokeMethod(
      container_, [this, url, baseFile, from] { followNow(url, baseFile, from); },
      Qt::QueuedConnection);
}

void CoinControl::followNow(const QString& url, const QString& baseFile, LinkFrom from) {
  if (!container_) return;  // the window is gone
  // The question is modal: the world goes on meanwhile, and what it asks for is dropped.
  if (asking_) return;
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
      askToOpen(url, target.address, from);
      return;
    case AnchorTarget::Kind::Refused:
      showMessage(QStringLiteral("Lien non suivi : « %1 »\n%2").arg(url.trimmed(), target.reason));
      return;
  }
}

void CoinControl::askToOpen(const QString& url, const QUrl& address, LinkFrom from) {
  if (from == LinkFrom::World) {
    // A world that keeps asking would ask again as soon as the user answers.
    if (!worldMayAsk_) {
      addMessageLine(
          QStringLiteral("Ce monde demande encore à ouvrir des adresses hors du monde "
                         ": ignoré jusqu'au prochain clic dans la vue"));
      return;
    }
    worldMayAsk_ = false;
  }
  asking_ = true;
  // Asked in its encoded form, what the desktop is given: no look-alike letters, no characters
  // that turn the text around.
  const bool yes = desktop_->confirmOpen(container_, address.toString(QUrl::FullyEncoded));
  asking_ = false;
  if (yes && !desktop_->open(address))
    showMessage(QStringLiteral("Le bureau n'a pas pu ouvrir « %1 »").arg(url));
}

}  // namespace pelorane::coin
