#include "coin_control.h"

#include <Inventor/Qt/viewers/SoQtViewer.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QColor>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <utility>

#include <malloc.h>

#include "coin_dispids.h"
#include "drawing/bindables.h"
#include "drawing/coarse_sets.h"
#include "drawing/moving_detail.h"
#include "drawing/viewpoint_camera.h"
#include "reading/scene_count.h"
#include "reading/world_load.h"
#include "scripts/script_world.h"
#include "sound/sound_player.h"
#include "view/anchor_desktop.h"
#include "view/camera_memory.h"
#include "view/link_band.h"
#include "view/part_watch.h"
#include "view/pointer_router.h"
#include "view/view_image.h"
#include "view/view_keys.h"
#include "view/view_rates.h"
#include "view/world_bindings.h"
#include "view/world_navigation.h"
#include "view/wrapping_label.h"

namespace pelorane::coin {
namespace {

// A load shorter than this shows no progress: the figure would only flicker.
constexpr qint64 kQuietLoadMs = 300;
constexpr int kProgressEveryMs = 100;
constexpr std::size_t kSmallWorldBytes = std::size_t{256} * 1024;

QString shownName(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return name.isEmpty() ? path : name;
}

// The control's window. When the host destroys it before the control, the viewer must go
// first, while the widgets SoQt keeps pointers to still exist.
class ControlWindow : public QWidget {
 public:
  ControlWindow(QWidget* parent, std::function<void()> beforeDestruction)
      : QWidget(parent), beforeDestruction_(std::move(beforeDestruction)) {}
  ~ControlWindow() override { beforeDestruction_(); }
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;

 private:
  std::function<void()> beforeDestruction_;
};

// The name of the file to read from a source value: a plain name, relative to the current
// folder or absolute, or "file://" followed by one.
QString fileNameOf(const QString& source) {
  const QString prefix = QStringLiteral("file://");
  return source.startsWith(prefix, Qt::CaseInsensitive) ? source.mid(prefix.size()) : source;
}

QLabel* createMessageLabel(QWidget* parent) {
  // A long file name wraps too, rather than widen the control past its window.
  auto* label = new WrappingLabel(parent);
  label->setMargin(8);
  label->setAutoFillBackground(true);
  label->setStyleSheet(
      QStringLiteral("QLabel { background: #fff4d6; color: #5a1a00; border: 1px solid #c07000; }"));
  label->hide();
  return label;
}

// Tells of each press of a mouse button on the object it watches.
class PressWatch : public QObject {
 public:
  PressWatch(QObject* parent, std::function<void()> pressed)
      : QObject(parent), pressed_(std::move(pressed)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) pressed_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> pressed_;
};

}  // namespace

// Notes each time the X server asks the GL window to be drawn again (a menu closed over it,
// a window moved away): under Xvfb those requests do not always reach the viewer.
class ExposeWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) exposed = true;
    return QObject::eventFilter(watched, event);
  }
  bool exposed = false;
};

CoinControl::CoinControl(Navigation navigation, QWidget* parent,
                         std::unique_ptr<AnchorDesktop> desktop)
    : navigation_(navigation),
      container_(new ControlWindow(parent, [this] { destroyViewer(); })),
      desktop_(desktop ? std::move(desktop) : std::make_unique<SystemAnchorDesktop>()),
      chooseImageFile_(askImageFile),
      framePieceMs_(kFramePieceMs) {
  // The message takes a band at the top, above the view: drawn over the GL window it would need
  // a native window of its own, and native windows in the control lose their place when the
  // host moves the control before its window is first shown.
  auto* layout = new QVBoxLayout(container_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  message_ = createMessageLabel(container_);
  layout->addWidget(message_);
  linkBand_ = createLinkBand(container_);
  layout->addWidget(linkBand_);
  // An empty scene until the first world, so the view is drawn (in its background colour) and
  // does not keep whatever the screen held there.
  scene_ = new SoSeparator;
  scene_->ref();
  // Making the viewer loads the GL driver, the longest step of a start: it waits for the event
  // loop, by which time the host's first put has set the world's reading going on its thread.
  QTimer::singleShot(0, container_, [this] { ensureViewer(); });
  // Under Xvfb with Mesa a frame can be drawn at the window's old size and never again after
  // a resize: a frame older than the window's size is drawn anew.
  exposeWatch_ = new ExposeWatch(container_);
  auto* watch = new QTimer(container_);
  QObject::connect(watch, &QTimer::timeout, watch, [this] { redrawIfStale(); });
  constexpr int kWatchMs = 250;
  watch->start(kWatchMs);
  partWatch_ = new PartWatch(container_, [this](const QString& name) { partChanged(name); });
  progressTimer_ = new QTimer(container_);
  QObject::connect(progressTimer_, &QTimer::timeout, progressTimer_, [this] { showProgress(); });
  noteTimer_ = new QTimer(container_);
  noteTimer_->setSingleShot(true);
  soundTimer_ = new QTimer(container_);
  QObject::connect(soundTimer_, &QTimer::timeout, soundTimer_, [this] { updateSounds(); });
}

CoinControl::~CoinControl() {
  stopLoad();
  destroyViewer();
  sounds_.reset();
  bindings_.reset();
  scripts_.reset();
  coarse_.reset();
  if (scene_) scene_->unref();
  delete container_;
}

void CoinControl::ensureViewer() {
  if (viewer_ || !container_) return;
  const Viewer created = createViewer(navigation_, container_);
  viewer_ = created.viewer;
  drawn_ = created.drawn;
  pointer_ = created.pointer;
  pointer_->setEvents({[this](const PointerTarget& target) { showLinkOver(target); },
                       [this](const PointerTarget& target) { followAnchor(target); }});
  worldNavigation_ = std::make_unique<WorldNavigation>(
      viewer_, created.hooks, navigation_, [this](const SbVec2s& at) { openViewMenu(at); });
  keys_ = new ViewKeys(viewer_->getGLWidget(), worldNavigation_.get(),
                       [this](Command command) { run(command); });
  viewerWidget_ = viewer_->getBaseWidget();
  rates_ = std::make_unique<ViewRates>(viewer_);
  // A press in the view is the user acting: the world may ask about an address again.
  QWidget* gl = viewer_->getGLWidget();
  gl->installEventFilter(new PressWatch(gl, [this] { worldMayAsk_ = true; }));
  drawCoarseWhileMoving(created.hooks);
  viewer_->getGLRenderAction()->addPreRenderCallback(&CoinControl::frameStarts, this);
  // Transparent surfaces after the opaque ones, farthest first: drawn in the file's order, a
  // surface that a texture's alpha makes clear would hide what stands behind it.
  viewer_->setTransparencyType(SoGLRenderAction::SORTED_OBJECT_BLEND);
  static_cast<QVBoxLayout*>(container_->layout())->addWidget(viewerWidget_, 1);
  viewer_->setSceneGraph(scene_);
}

void CoinControl::drawCoarseWhileMoving(ViewerHooks* hooks) {
  detail_ = new MovingDetail(viewer_->getGLRenderAction(), viewerWidget_);
  detail_->setCoarseSets(coarse_.get());  // a viewer made anew keeps the world's copies
  detail_->setRedraw([this] {
    if (viewer_) viewer_->scheduleRedraw();
  });
  detail_->setPieces(framePieceMs_);
  hooks->drawInPieces(detail_);
  // The viewers count the user's drags, the spins that follow them and the thumbwheels' turns.
  viewer_->addStartCallback(
      [](void* self, SoQtViewer*) { static_cast<CoinControl*>(self)->detail_->setMoving(true); },
      this);
  viewer_->addFinishCallback(
      [](void* self, SoQtViewer* viewer) {
        MovingDetail* detail = static_cast<CoinControl*>(self)->detail_;
        detail->setMoving(false);
        if (detail->drewCopies()) viewer->scheduleRedraw();  // the view at rest, in full
      },
      this);
}

void CoinControl::setFramePieceMs(qint64 pieceMs) {
  framePieceMs_ = pieceMs;
  if (detail_) detail_->setPieces(pieceMs);
}

void CoinControl::makeCoarseSets(SoSeparator* world) {
  // Made on a thread of their own while the world is shown and drawn.
  coarse_ = std::make_unique<CoarseSets>(world, [this] {
    coarse_->finish();
    if (detail_) detail_->setCoarseSets(coarse_.get());
  });
}

void CoinControl::redrawIfStale() {
  QWidget* gl = viewer_ ? viewer_->getGLWidget() : nullptr;
  if (!gl || !gl->isVisible()) return;
  // SoQt sizes its GL window to the frame around it on the frame's resize events, and can miss
  // one when the host moves the control while it is being shown.
  if (QWidget* frame = gl->parentWidget(); frame && gl->geometry() != frame->contentsRect())
    gl->setGeometry(frame->contentsRect());
  if (QWindow* window = gl->windowHandle(); window && window != exposeWatched_) {
    window->installEventFilter(exposeWatch_);
    exposeWatched_ = window;
    exposeWatch_->exposed = true;
  }
  if (!exposeWatch_->exposed && drawn_->drawnSize() == gl->size()) return;
  exposeWatch_->exposed = false;
  const QSize pixels = gl->size() * gl->devicePixelRatioF();
  const SbVec2s size(static_cast<short>(pixels.width()), static_cast<short>(pixels.height()));
  if (viewer_->getViewportRegion().getWindowSize() != size)
    viewer_->setViewportRegion(SbViewportRegion(size));
  viewer_->render();
}

void CoinControl::rememberCamera() {
  if (viewer_ && !worldPath_.isEmpty())
    CameraMemory::shared().remember(worldPath_, viewer_->getCamera());
}

void CoinControl::destroyViewer() {
  stopLoad();
  message_ = nullptr;  // goes with the window
  linkBand_ = nullptr;
  if (!viewer_) return;
  // Another client may take this world over where the user was.
  rememberCamera();
  sounds_.reset();
  bindings_.reset();
  scripts_.reset();
  delete keys_;  // it sends to the navigation
  worldNavigation_.reset();
  rates_.reset();
  // SoQt never deletes its Qt widgets: the viewer first, then its base widget.
  delete static_cast<SoQtComponent*>(viewer_);  // the viewers' own destructors are protected
  viewer_ = nullptr;
  detail_ = nullptr;  // went with the viewer's widget
  drawn_ = nullptr;
  pointer_ = nullptr;
  delete viewerWidget_;
}

QWidget* CoinControl::widget() { return container_; }

HResult CoinControl::putProperty(int dispid, const QString& value, QString* description) {
  if (dispid != kDispidSource) return kDispatchMemberNotFound;
  if (!container_) {
    if (description) *description = QStringLiteral("La fenêtre du client n'existe plus");
    return kFail;
  }
  // A world that cannot be shown is the control's own business: the put succeeds and the
  // control says why in its window, as a browser plug-in would.
  source_ = value;
  pendingViewpoint_.clear();
  // The host's world starts a new history.
  back_.clear();
  pendingBack_.reset();
  pendingPlace_.reset();
  worldMayAsk_ = true;
  load(value);
  putPath_ = loadingPath_;
  return kOk;
}

QVariant CoinControl::property(int dispid) const {
  switch (dispid) {
    case kDispidSource:
      return source_;
    case kDispidBackColor:
      // The colour around the view, which the host gives its own frame of the control.
      return container_ ? container_->palette().color(QPalette::Window) : QVariant();
    case kDispidEnabled:
      return container_ ? container_->isEnabled() : false;
    case kDispidMessage:
      return message_ && !message_->isHidden() ? message_->text() : QString();
    case kDispidWorldPath:
      return worldPath_;
    case kDispidShapeCount:
      return static_cast<int>(countScene(scene_).shapes);
    case kDispidWarnings:
      return warnings_;
    case kDispidNavigation:
      return navigationName(navigation_);
    case kDispidLoadCount:
      return loadCount_;
    case kDispidLoading:
      return load_ != nullptr;
    case kDispidCamera:
      return cameraText();
    case kDispidLinkText:
      return linkBand_ && !linkBand_->isHidden() ? linkBand_->text() : QString();
    case kDispidBindings:
      return boundNames();
    case kDispidHeadlight:
      return viewer_ && viewer_->isHeadlight();
    case kDispidMemoryGivenBack:
      return memoryGivenBack_;
    case kDispidWay:
      return worldNavigation_ ? wayName(worldNavigation_->way()) : QString();
    case kDispidWays: {
      QStringList names;
      if (worldNavigation_) {
        for (const Way way : worldNavigation_->ways().offered) names << wayName(way);
      }
      return names;
    }
    case kDispidViewpoints: {
      QStringList descriptions;
      for (SoNode* viewpoint : describedViewpoints())
        descriptions << viewpointDescription(viewpoint);
      return descriptions;
    }
    case kDispidAvatar: {
      if (!worldNavigation_) return {};
      const Avatar& avatar = worldNavigation_->avatar();
      return QStringLiteral("%1 %2 %3 %4 %5")
          .arg(avatar.collisionDistance)
          .arg(avatar.height)
          .arg(avatar.stepHeight)
          .arg(avatar.speed)
          .arg(avatar.visibilityLimit);
    }
    default:
      return {};
  }
}

void CoinControl::load(const QString& source) {
  stopLoad();
  const QString path = fileNameOf(source);
  if (path.isEmpty()) {
    showMessage(QStringLiteral("Aucun monde à afficher : le nom de fichier est vide"));
    return;
  }
  // A relative name is taken against the current folder of the moment of the put.
  loadingPath_ = QFileInfo(path).absoluteFilePath();
  const int number = ++loadNumber_;
  // A small world of one file is read at once: its first frame then shows it, and a thread
  // would only add a frame of the empty view before it. Small is judged by its text, once
  // inflated. One with parts is read on, by the thread, from what was read here.
  WorldFiles files;
  if (const std::shared_ptr<PreparedFile> world =
          files.prepareSmallWorld(loadingPath_, kSmallWorldBytes);
      world && world->scanned.partUrls.empty()) {
    applyLoad(buildWorld(files, world));
    return;
  }
  load_ = std::make_unique<WorldLoad>(loadingPath_, std::move(files), container_, [this, number] {
    if (number == loadNumber_ && load_) finishLoad();
  });
  loadClock_.start();
  progressTimer_->start(kProgressEveryMs);
}

void CoinControl::stopLoad() {
  load_.reset();
  if (progressTimer_) progressTimer_->stop();
}

void CoinControl::showProgress() {
  if (!load_ || loadClock_.elapsed() < kQuietLoadMs) return;
  showMessage(QStringLiteral("Chargement de « %1 » : %2 %")
                  .arg(shownName(loadingPath_))
                  .arg(load_->permille() / 10));
}

void CoinControl::finishLoad() {
  progressTimer_->stop();
  const ReadResult result = load_->finish();
  load_.reset();
  applyLoad(result);
}

void CoinControl::applyLoad(const ReadResult& result) {
  const QString shown = shownName(loadingPath_);
  warnings_ = result.warnings;
  warnings_.removeDuplicates();
  for (const QString& warning : std::as_const(warnings_))
    qWarning("%s : %s", qUtf8Printable(shown), qUtf8Printable(warning));
  const QString viewpoint = std::exchange(pendingViewpoint_, {});
  const std::optional<Place> from = std::exchange(pendingBack_, std::nullopt);
  const std::optional<Place> place = std::exchange(pendingPlace_, std::nullopt);
  if (!result.root) {
    showMessage(QStringLiteral("Impossible d'afficher « %1 »\n%2").arg(shown, result.error));
    giveMemoryBack();
    return;
  }
  rememberCamera();
  worldPath_ = loadingPath_;
  ++loadCount_;
  show(result.root);
  result.root->unref();
  message_->hide();
  partWatch_->watch(result.parts);
  // Coin deletes what the GL held for the world before (its vertex arrays, its display lists)
  // in the next frame.
  memoryToGiveBack_ = true;
  rememberPlace(from);
  // Arriving in another world, the view is at once where it leads.
  if (!viewpoint.isEmpty()) jumpToViewpoint(viewpoint, true);
  if (place) worldNavigation_->moveTo(place->pose, place->heightAngle, true);
}

void CoinControl::frameStarts(void* control, SoGLRenderAction* /*action*/) {
  auto* self = static_cast<CoinControl*>(control);
  if (!std::exchange(self->memoryToGiveBack_, false)) return;
  QTimer::singleShot(0, self->container_, [self] { self->giveMemoryBack(); });
}

// glibc keeps what the program frees for its next allocations, and hands back to the system only
// the free end of its heap. A large world, and the text and arrays of its reading, are freed under
// blocks still in use: without this, a 200 MB world reloaded left over 1 GB in the process, which
// stayed there after a small world had replaced it. Every load ends here, shown or refused, once
// the world before it, the load's own buffers and what the GL held for them are gone.
void CoinControl::giveMemoryBack() {
  malloc_trim(0);
  ++memoryGivenBack_;
}

void CoinControl::show(SoSeparator* world) {
  ensureViewer();
  auto* scene = new SoSeparator;
  scene->ref();
  std::vector<BindableNode> bindables = findBindables(world);
  const bool ownCamera = hasOwnCamera(world);
  SoCamera* camera = ownCamera ? nullptr : viewpointCamera(world);
  if (camera) scene->addChild(camera);
  scene->addChild(newBoundEnvironment(world, bindables));
  scene->addChild(world);
  viewer_->setSceneGraph(scene);
  if (!ownCamera && !camera) viewer_->viewAll();
  // Home goes back to the world's start, even when the view is put back where the user was.
  viewer_->saveHomePosition();
  const bool restored = CameraMemory::shared().restore(worldPath_, viewer_->getCamera());
  worldNavigation_->setWorld(world);
  sounds_.reset();
  bindings_.reset();
  scripts_.reset();  // the old world's scripts end before its nodes
  detail_->setCoarseSets(nullptr);
  coarse_.reset();  // and the copies made of them
  makeCoarseSets(world);
  if (scene_) scene_->unref();
  scene_ = scene;
  const PointerNodes pointerNodes = findPointerNodes(world);
  pointer_->setScene(pointerNodes.any(), worldPath_);
  // A script's Browser.loadURL() follows its url as a click on an Anchor does.
  scripts_ = std::make_unique<ScriptWorld>(
      world, worldPath_, [this](const QString& line) { addMessageLine(line); },
      [this](const QString& url, const QString& baseFile) {
        followUrl(url, baseFile, LinkFrom::World);
      });
  scripts_->setViewer({[this] { return rates_ ? rates_->speed() : 0.0; },
                       [this] { return rates_ ? rates_->frameRate() : 0.0; },
                       [this](SoSeparator* shown) { replaceWorld(shown); }});
  // Bound once the scripts run, so that they hear the first isBound events.
  bindings_ = std::make_unique<WorldBindings>(
      std::move(bindables), [this](Bindable kind, SoNode* bound) { bindingChanged(kind, bound); });
  viewer_->setHeadlight(headlightWanted(bindings_->nodes()));
  SoNode* viewpoint = bindings_->bound(Bindable::Viewpoint);
  boundViewpoint_ = viewpoint;
  worldNavigation_->setBound(bindings_->bound(Bindable::NavigationInfo), viewpoint);
  // Kept while the world has links or named Viewpoints, so that the view does not move under
  // the pointer when they are shown.
  noteTimer_->stop();
  linkBand_->clear();
  linkBand_->setVisible(pointerNodes.anchors || !describedViewpoints().empty());
  if (!restored && viewpoint) noteViewpoint(viewpoint);
  startSounds(world);
}

void CoinControl::replaceWorld(SoSeparator* world) {
  show(world);
  world->unref();
}

void CoinControl::startSounds(SoSeparator* world) {
  QStringList said;
  sounds_ = SoundPlayer::forWorld(world, worldPath_, &said);
  for (const QString& warning : std::as_const(said))
    qWarning("%s : %s", qUtf8Printable(shownName(worldPath_)), qUtf8Printable(warning));
  warnings_ << said;
  if (!sounds_) {
    soundTimer_->stop();
    return;
  }
  // Often enough for a sound to follow the camera, seldom enough to cost nothing.
  constexpr int kSoundMs = 50;
  soundTimer_->start(kSoundMs);
  updateSounds();
}

void CoinControl::updateSounds() {
  if (!sounds_ || !viewer_) return;
  const auto* realTime = static_cast<SoSFTime*>(SoDB::getGlobalField("realTime"));
  // The viewer's own graph holds its camera, which places the listener.
  sounds_->update(viewer_->getSceneManager()->getSceneGraph(),
                  realTime ? realTime->getValue().getValue() : SbTime::getTimeOfDay().getValue());
}

void CoinControl::bindingChanged(Bindable kind, SoNode* bound) {
  if (!viewer_) return;
  switch (kind) {
    case Bindable::NavigationInfo:
      viewer_->setHeadlight(headlightWanted(bindings_->nodes()));
      worldNavigation_->setBound(bound, bindings_->bound(Bindable::Viewpoint));
      return;
    case Bindable::Viewpoint:
      worldNavigation_->setBound(bindings_->bound(Bindable::NavigationInfo), bound);
      viewpointBound(bound);
      return;
    case Bindable::Background:
    case Bindable::Fog:
      return;  // drawn from the nodes themselves
  }
}

QStringList CoinControl::boundNames() const {
  QStringList names;
  if (!bindings_) return names;
  for (const auto& [kind, word] :
       {std::pair{Bindable::Background, "Background"}, std::pair{Bindable::Fog, "Fog"},
        std::pair{Bindable::NavigationInfo, "NavigationInfo"},
        std::pair{Bindable::Viewpoint, "Viewpoint"}}) {
    if (const SoNode* node = bindings_->bound(kind))
      names << QStringLiteral("%1 %2").arg(QLatin1String(word),
                                           QString::fromUtf8(node->getName().getString()));
  }
  return names;
}

QString CoinControl::cameraText() const {
  const SoCamera* camera = viewer_ ? viewer_->getCamera() : nullptr;
  if (!camera) return {};
  const SbVec3f p = camera->position.getValue();
  SbVec3f axis;
  float angle = 0;
  camera->orientation.getValue().getValue(axis, angle);
  return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
      .arg(p[0])
      .arg(p[1])
      .arg(p[2])
      .arg(axis[0])
      .arg(axis[1])
      .arg(axis[2])
      .arg(angle);
}

void CoinControl::partChanged(const QString& fileName) {
  // F5 puts the host's world again, which is not the one shown after a link was followed.
  addMessageLine(
      worldPath_ == putPath_
          ? QStringLiteral("Un fichier de ce monde a été modifié : %1. F5 pour recharger.")
                .arg(fileName)
          : QStringLiteral("Un fichier de ce monde a été modifié : %1.").arg(fileName));
}

void CoinControl::addMessageLine(const QString& line) {
  // Below a message already shown (a failed reload, a script stopped), not in its place.
  if (!message_->isHidden() && !message_->text().startsWith(QLatin1String("Chargement"))) {
    if (!message_->text().contains(line)) showMessage(message_->text() + QLatin1Char('\n') + line);
  } else {
    showMessage(line);
  }
}

void CoinControl::showMessage(const QString& text) {
  message_->setText(text);
  message_->show();
}

}  // namespace pelorane::coin
