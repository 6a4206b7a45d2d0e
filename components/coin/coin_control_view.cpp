// The view's own menu and commands: the Viewpoints the world describes, the ways of moving it
// allows, the headlight, the whole world in view, the view levelled, the way back after a
// link, and a picture of the view.
#include <Inventor/Qt/viewers/SoQtViewer.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "coin_control.h"
#include "drawing/bindables.h"
#include "drawing/moving_detail.h"
#include "drawing/viewpoint_camera.h"
#include "view/pointer_router.h"
#include "view/view_image.h"
#include "view/view_menu.h"
#include "view/world_bindings.h"
#include "view/world_navigation.h"

namespace pelorane::coin {
namespace {

constexpr int kNoteMs = 4000;              // a Viewpoint's description stays this long in the band
constexpr std::size_t kLongestBack = 100;  // places remembered for "Précédent"

}  // namespace

std::vector<SoNode*> CoinControl::describedViewpoints() const {
  std::vector<SoNode*> described;
  if (!bindings_) return described;
  for (const BindableNode& bindable : bindings_->nodes()) {
    if (bindable.kind == Bindable::Viewpoint && !viewpointDescription(bindable.node).isEmpty())
      described.push_back(bindable.node);
  }
  return described;
}

void CoinControl::openViewMenu(const SbVec2s& at) {
  // Over an Anchor or a sensor the click is the world's.
  if (!viewer_ || pointer_->overTarget(at)) return;
  ViewMenuState state;
  const std::vector<SoNode*> viewpoints = describedViewpoints();
  SoNode* bound = bindings_ ? bindings_->bound(Bindable::Viewpoint) : nullptr;
  for (std::size_t i = 0; i < viewpoints.size(); ++i) {
    state.viewpoints << viewpointDescription(viewpoints[i]);
    if (viewpoints[i] == bound) state.boundViewpoint = static_cast<int>(i);
  }
  state.ways = worldNavigation_->ways().offered;
  state.way = worldNavigation_->way();
  state.headlight = viewer_->isHeadlight();
  state.canGoBack = !back_.empty();
  ViewMenuChoices choices;
  choices.viewpoint = [this, viewpoints](int index) {
    // The world may have gone while the menu was open.
    SoNode* chosen = viewpoints[static_cast<std::size_t>(index)];
    const std::vector<SoNode*> now = describedViewpoints();
    if (std::find(now.begin(), now.end(), chosen) != now.end()) chooseViewpoint(chosen);
  };
  choices.way = [this](Way way) { worldNavigation_->chooseWay(way); };
  choices.command = [this](Command command) { run(command); };
  QWidget* gl = viewer_->getGLWidget();
  // Coin counts pixels from the bottom, Qt points from the top.
  const qreal ratio = gl->devicePixelRatioF();
  const QPoint where(qRound(at[0] / ratio), gl->height() - 1 - qRound(at[1] / ratio));
  createViewMenu(gl, state, choices)->popup(gl->mapToGlobal(where));
}

void CoinControl::run(Command command) {
  if (!viewer_ || !worldNavigation_) return;
  switch (command) {
    case Command::NextViewpoint:
      stepViewpoint(1);
      return;
    case Command::PreviousViewpoint:
      stepViewpoint(-1);
      return;
    case Command::ViewpointHome:
      if (SoNode* bound = bindings_ ? bindings_->bound(Bindable::Viewpoint) : nullptr) {
        goToViewpoint(bound, !viewpointJumps(bound));
      } else {
        viewer_->resetToHomePosition();
        worldNavigation_->placed();
      }
      return;
    case Command::Back:
      goBack();
      return;
    case Command::Headlight:
      viewer_->setHeadlight(!viewer_->isHeadlight());
      return;
    case Command::ViewAll:
      viewer_->viewAll();
      worldNavigation_->placed();
      return;
    case Command::Level:
      if (SoCamera* camera = viewer_->getCamera()) {
        const float angle = camera->isOfType(SoPerspectiveCamera::getClassTypeId())
                                ? static_cast<SoPerspectiveCamera*>(camera)->heightAngle.getValue()
                                : 0;
        worldNavigation_->moveTo(levelled(poseOf(camera), worldNavigation_->avatar().up), angle,
                                 false);
      }
      return;
    case Command::SaveImage:
      saveImage();
      return;
  }
}

void CoinControl::stepViewpoint(int by) {
  const std::vector<SoNode*> viewpoints = describedViewpoints();
  if (viewpoints.empty()) return;
  const auto count = static_cast<int>(viewpoints.size());
  const auto at =
      std::find(viewpoints.begin(), viewpoints.end(), bindings_->bound(Bindable::Viewpoint));
  // From a Viewpoint without description, the next is the first and the previous the last.
  const int from =
      at == viewpoints.end() ? (by > 0 ? -1 : count) : static_cast<int>(at - viewpoints.begin());
  chooseViewpoint(viewpoints[static_cast<std::size_t>(((from + by) % count + count) % count)]);
}

void CoinControl::chooseViewpoint(SoNode* viewpoint) {
  // The bound one is gone back to; another is bound, and the view follows its binding.
  if (bindings_->bound(Bindable::Viewpoint) == viewpoint) {
    goToViewpoint(viewpoint, !viewpointJumps(viewpoint));
    noteViewpoint(viewpoint);
  } else if (SoSFBool* bind = setBindField(viewpoint)) {
    bind->setValue(TRUE);
  }
}

void CoinControl::viewpointBound(SoNode* viewpoint) {
  const bool another = viewpoint != boundViewpoint_;
  boundViewpoint_ = viewpoint;
  if (!viewpoint) return;
  if (!another) {
    // A field of the bound Viewpoint changed: the view follows it at once.
    goToViewpoint(viewpoint, true);
    return;
  }
  // A Viewpoint without jump is bound where the view stands.
  if (!viewpointJumps(viewpoint)) return;
  goToViewpoint(viewpoint, false);
  noteViewpoint(viewpoint);
}

void CoinControl::goToViewpoint(SoNode* viewpoint, bool instant) {
  if (const auto place = viewpointPlace(scene_, viewpoint))
    worldNavigation_->moveTo({place->position, place->orientation}, place->fieldOfView, instant);
}

void CoinControl::noteViewpoint(SoNode* viewpoint) {
  const QString description = viewpointDescription(viewpoint);
  if (!linkBand_ || description.isEmpty()) return;
  const QString shown = linkBand_->fontMetrics().elidedText(
      description, Qt::ElideRight, linkBand_->width() - 2 * linkBand_->margin());
  linkBand_->setText(shown);
  noteTimer_->disconnect();
  QObject::connect(noteTimer_, &QTimer::timeout, linkBand_, [band = linkBand_, shown] {
    // Unless the pointer has put an Anchor's description there since.
    if (band->text() == shown) band->clear();
  });
  noteTimer_->start(kNoteMs);
}

std::optional<CoinControl::Place> CoinControl::currentPlace() const {
  const SoCamera* camera = viewer_ ? viewer_->getCamera() : nullptr;
  if (!camera || worldPath_.isEmpty()) return std::nullopt;
  const float angle = camera->isOfType(SoPerspectiveCamera::getClassTypeId())
                          ? static_cast<const SoPerspectiveCamera*>(camera)->heightAngle.getValue()
                          : 0;
  return Place{worldPath_, poseOf(camera), angle};
}

void CoinControl::rememberPlace(const std::optional<Place>& place) {
  if (!place) return;
  if (back_.size() >= kLongestBack) back_.erase(back_.begin());
  back_.push_back(*place);
}

void CoinControl::goBack() {
  if (back_.empty()) return;
  const Place place = back_.back();
  back_.pop_back();
  if (place.world == worldPath_) {
    worldNavigation_->moveTo(place.pose, place.heightAngle, false);
    return;
  }
  pendingViewpoint_.clear();
  pendingBack_.reset();
  pendingPlace_ = place;
  load(place.world);
}

void CoinControl::saveImage() {
  const QFileInfo world(worldPath_);
  const QString suggested = world.fileName().isEmpty()
                                ? QStringLiteral("vue.png")
                                : world.absolutePath() + QLatin1Char('/') +
                                      world.completeBaseName() + QStringLiteral(".png");
  QString path = chooseImageFile_(container_, suggested);
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
  const QImage image = viewImage(viewer_, detail_);
  if (image.isNull() || !image.save(path, "PNG"))
    addMessageLine(QStringLiteral("L'image n'a pas pu être enregistrée dans « %1 »").arg(path));
}

}  // namespace pelorane::coin
