#include "navigation.h"

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/Qt/viewers/SoQtFlyViewer.h>
#include <Inventor/Qt/viewers/SoQtPlaneViewer.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/events/SoKeyboardEvent.h>

#include <QEvent>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "pointer_router.h"
#include "view_names.h"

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
class Tracked : public Base, public DrawnSize {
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
  }
  QSize drawnSize() const override { return framesAtSize_ >= 2 ? size_ : QSize(); }
  PointerRouter* router() { return &router_; }

 protected:
  // Home brings the world's start view back in every way of moving, decorations or not.
  SbBool processSoEvent(const SoEvent* event) override {
    if (SoKeyboardEvent::isKeyPressEvent(event, SoKeyboardEvent::HOME)) {
      this->resetToHomePosition();
      return TRUE;
    }
    // Escape would put the viewer in its pick mode, where the view no longer moves and, in a
    // view without decorations, nothing says so; sensors and Anchors take a plain click anyway.
    if (event->isOfType(SoKeyboardEvent::getClassTypeId()) &&
        static_cast<const SoKeyboardEvent*>(event)->getKey() == SoKeyboardEvent::ESCAPE)
      return TRUE;
    // The scene's own handling, as the viewers give it in their pick mode: the render area's,
    // past the viewer's navigation on purpose.
    if (router_.route(*event) == PointerRouter::Route::Scene)
      // NOLINTNEXTLINE(bugprone-parent-virtual-call)
      return SoQtRenderArea::processSoEvent(event);
    return Base::processSoEvent(event);
  }

  // The viewers write their wheels' labels anew now and then (another camera): each frame
  // finds them in French again.
  void frenchWheels() {
    frenchWheel(this->getLeftWheelLabelWidget(), this->leftWheel);
    frenchWheel(this->getBottomWheelLabelWidget(), this->bottomWheel);
    frenchWheel(this->getRightWheelLabelWidget(), this->rightWheel);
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
  PointerRouter router_;
  LeaveWatch leaveWatch_{&router_};  // gone before the router, and its filter with it
};

template <class Base>
Viewer tracked(QWidget* parent) {
  auto* viewer = new Tracked<Base>(parent);
  return {viewer, viewer, viewer->router()};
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
  return {nullptr, nullptr, nullptr};
}

}  // namespace pelorane::coin
