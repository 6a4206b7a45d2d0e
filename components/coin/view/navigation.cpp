#include "navigation.h"

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/Qt/viewers/SoQtFlyViewer.h>
#include <Inventor/Qt/viewers/SoQtPlaneViewer.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/events/SoKeyboardEvent.h>

#include <GL/gl.h>

#include <QEvent>
#include <QGLWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "pointer_router.h"
#include "view_names.h"
#include "window_size_refresh.h"

namespace pelorane::coin {
namespace {

// Tells the router when the pointer leaves the view, which Coin's events do not say.
class LeaveWatch : public QObject {
 public:
  explicit LeaveWatch(PointerRouter* router) : router_(router) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Leave) router_->left();
    return QObject::eventFilter(watched, event);
  }

 private:
  PointerRouter* router_;
};

// Remembers the size of the frames drawn, so the control can tell a frame drawn before the
// last resize from a current one. Mesa under Xvfb may draw the first frame after a resize
// at the old size, so a size counts as drawn after its second frame.
template <class Base>
class Tracked : public Base, public DrawnSize, public ViewerHooks {
 public:
  explicit Tracked(QWidget* parent)
      : Base(parent),
        router_([this](const SbVec2s& at, const QString& world) { return pick(at, world); },
                [this](bool hand) { showHand(hand); }) {
    if (QWidget* gl = this->getGLWidget()) gl->installEventFilter(&leaveWatch_);
    nameView(this->getGLWidget());
    if (this->rightDecoration) {
      QList<QPushButton*> buttons = this->rightDecoration->template findChildren<QPushButton*>();
      std::sort(buttons.begin(), buttons.end(),
                [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
      nameViewerButtons(buttons);
    }
    frenchWheels();
    // The view's own menu, in French, takes the place of the viewers' English one.
    this->setPopupMenuEnabled(FALSE);
  }
  QSize drawnSize() const override { return framesAtSize_ >= 2 ? size_ : QSize(); }
  PointerRouter* router() { return &router_; }

  void setEventHandler(std::function<Use(const SoEvent&)> handler) override {
    handler_ = std::move(handler);
  }

  void drawInPieces(FramePieces* pieces) override { pieces_ = pieces; }

  void setInteracting(bool interacting) override {
    if (interacting) {
      this->interactiveCountInc();
    } else if (this->getInteractiveCount() > 0) {
      this->interactiveCountDec();
    }
  }

 protected:
  SbBool processSoEvent(const SoEvent* event) override {
    const Use use = router_.route(*event) == PointerRouter::Route::Scene ? Use::Scene
                    : handler_                                           ? handler_(*event)
                                                                         : Use::Viewer;
    switch (use) {
      case Use::Scene:
        // The scene's own handling, as the viewers give it in their pick mode: the render
        // area's, past the viewer's navigation on purpose.
        // NOLINTNEXTLINE(bugprone-parent-virtual-call)
        return SoQtRenderArea::processSoEvent(event);
      case Use::Taken:
        return TRUE;
      case Use::Viewer:
        break;
    }
    // Escape would put the viewer in its pick mode, where the view no longer moves and, in a
    // view without decorations, nothing says so; sensors and Anchors take a plain click anyway.
    if (event->isOfType(SoKeyboardEvent::getClassTypeId()) &&
        static_cast<const SoKeyboardEvent*>(event)->getKey() == SoKeyboardEvent::ESCAPE)
      return TRUE;
    return Base::processSoEvent(event);
  }

  // The viewers write their wheels' labels anew now and then (another camera): each frame
  // finds them in French again.
  void frenchWheels() {
    frenchWheel(this->getLeftWheelLabelWidget(), this->leftWheel);
    frenchWheel(this->getBottomWheelLabelWidget(), this->bottomWheel);
    frenchWheel(this->getRightWheelLabelWidget(), this->rightWheel);
  }

  // As SoQt's own, but a frame left unfinished is not shown: it is continued from the event
  // loop and shown once whole. A new frame asked for meanwhile waits for it, unless the view
  // moves.
  void redraw() override {
    if (!pieces_ || !this->isDoubleBuffer() || this->isDrawToFrontBufferEnable()) {
      Base::redraw();
      return;
    }
    if (pending_ && !pieces_->moving()) {
      again_ = true;
      return;
    }
    drawPiece(false);
  }

  void drawPiece(bool continuing) {
    if (!this->isVisible() || !this->hasNormalGLArea() || this->waitForExpose) return;
    if (!continuing) ++frame_;
    this->glLockNormal();
    if (!continuing) takeWindowSize();
    glDrawBuffer(GL_BACK);
    if (continuing) {
      pieces_->continueFrame();
      // Onto what the earlier pieces drew: the camera, its clipping planes and the headlight
      // are as they set them.
      this->getSceneManager()->render(FALSE, FALSE);
    } else {
      this->actualRedraw();
    }
    const bool whole = !pieces_->unfinished();
    if (whole) this->glSwapBuffers();
    this->glUnlockNormal();
    pending_ = !whole;
    if (!whole) {
      QTimer::singleShot(0, this->getGLWidget(), [this, frame = frame_] {
        // A frame begun since, or no longer any pieces: nothing to go on with.
        if (frame != frame_ || !pending_) return;
        pending_ = false;
        if (pieces_ && pieces_->unfinished()) drawPiece(true);
        if (!pending_ && std::exchange(again_, false)) this->scheduleRedraw();
      });
    } else if (std::exchange(again_, false)) {
      this->scheduleRedraw();
    }
  }

  // Before the first frame at a new size.
  void takeWindowSize() {
    auto* widget = qobject_cast<QGLWidget*>(this->getGLWidget());
    if (widget && widget->size() != size_) sizeRefresh_.refresh(widget);
  }

  void actualRedraw() override {
    frenchWheels();
    if (QWidget* gl = this->getGLWidget()) {
      if (gl->size() == size_) {
        ++framesAtSize_;
      } else {
        size_ = gl->size();
        framesAtSize_ = 1;
      }
    }
    Base::actualRedraw();
  }

 private:
  PointerTarget pick(const SbVec2s& at, const QString& worldFile) {
    SoRayPickAction action(this->getViewportRegion());
    action.setPoint(at);
    action.apply(this->getSceneManager()->getSceneGraph());
    const SoPickedPoint* point = action.getPickedPoint();
    return pointerTargetOf(point ? point->getPath() : nullptr, worldFile);
  }

  void showHand(bool hand) {
    QWidget* gl = this->getGLWidget();
    if (!gl) return;
    if (hand) {
      gl->setCursor(Qt::PointingHandCursor);
    } else {
      // Each viewer sets the cursor of its current way of moving again.
      this->setCursorEnabled(this->isCursorEnabled());
    }
  }

  QSize size_;
  int framesAtSize_ = 0;
  WindowSizeRefresh sizeRefresh_;
  FramePieces* pieces_ = nullptr;
  int frame_ = 0;         // frames begun
  bool pending_ = false;  // an unfinished frame waits for its next piece
  bool again_ = false;    // a frame was asked for meanwhile
  std::function<Use(const SoEvent&)> handler_;
  PointerRouter router_;
  LeaveWatch leaveWatch_{&router_};  // gone before the router, and its filter with it
};

template <class Base>
Viewer tracked(QWidget* parent) {
  auto* viewer = new Tracked<Base>(parent);
  return {viewer, viewer, viewer->router(), viewer};
}

}  // namespace

QString navigationName(Navigation navigation) {
  switch (navigation) {
    case Navigation::Examiner:
      return QStringLiteral("examiner");
    case Navigation::Fly:
      return QStringLiteral("fly");
    case Navigation::Plane:
      return QStringLiteral("plane");
    case Navigation::Bare:
      return QStringLiteral("bare");
  }
  return {};
}

Viewer createViewer(Navigation navigation, QWidget* parent) {
  switch (navigation) {
    case Navigation::Examiner:
      return tracked<SoQtExaminerViewer>(parent);
    case Navigation::Fly:
      return tracked<SoQtFlyViewer>(parent);
    case Navigation::Plane:
      return tracked<SoQtPlaneViewer>(parent);
    case Navigation::Bare: {
      const Viewer bare = tracked<SoQtExaminerViewer>(parent);
      static_cast<SoQtExaminerViewer*>(bare.viewer)->setDecoration(FALSE);
      return bare;
    }
  }
  return {nullptr, nullptr, nullptr, nullptr};
}

}  // namespace pelorane::coin
