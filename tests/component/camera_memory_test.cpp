// The view stays where the user left it when the world shown last is loaded again, by this
// control or another; any other world starts at its own Viewpoint, and Home goes back there.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

// The Viewpoint's 0 0 12 differs from kOther's 1 2 20, so the two starting views cannot be
// mistaken for each other.
const QByteArray kBoxes =
    "#VRML V2.0 utf8\nViewpoint { position 0 0 12 }\nShape { geometry Box { } }\n"
    "Transform { translation 3 0 0 children Shape { geometry Sphere { } } }\n";
const QByteArray kOther =
    "#VRML V2.0 utf8\nViewpoint { position 1 2 20 }\nShape { geometry Cone { } }\n";

class CameraMemoryTest : public ComponentTest {
 protected:
  static QString camera(Control* control) { return control->property(kDispidCamera).toString(); }

  // Finds the drawing area by its class name, through Qt's meta-object, and returns nullptr when
  // the control has no such child. Events must go to this child, as it is the one that handles the
  // mouse and keys.
  static QWidget* glArea(Control* control) {
    for (QWidget* child : control->widget()->findChildren<QWidget*>()) {
      if (child->inherits("QGLWidget")) return child;
    }
    return nullptr;
  }

  // A drag with the middle button, which pans in the examiner.
  static void drag(Control* control) {
    QWidget* area = glArea(control);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(area, nullptr);
    const QPoint from = area->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton,
                      Qt::NoModifier);
    QApplication::sendEvent(area, &press);
    // The pointer travels in five moves, from an offset of (12, 7) to (60, 35), the point where
    // the button is released. A move names no button as its cause but keeps the middle one in the
    // held state, without which it would not count as a drag.
    for (int step = 1; step <= 5; ++step) {
      QMouseEvent move(QEvent::MouseMove, from + QPoint(12 * step, 7 * step), Qt::NoButton,
                       Qt::MiddleButton, Qt::NoModifier);
      QApplication::sendEvent(area, &move);
    }
    // Qt gives the buttons held after the event, so the release reports none.
    QMouseEvent release(QEvent::MouseButtonRelease, from + QPoint(60, 35), Qt::MiddleButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area, &release);
    QApplication::processEvents();
  }

  static void pressHome(Control* control) {
    QWidget* area = glArea(control);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(area, &press);
    QApplication::sendEvent(area, &release);
    QApplication::processEvents();
  }
};

TEST_F(CameraMemoryTest, AReloadKeepsTheViewAndHomeGoesBackToTheStart) {
  const QString world = writeWorld(QStringLiteral("boxes.wrl"), kBoxes);
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  const QString start = camera(control_.get());
  drag(control_.get());
  const QString moved = camera(control_.get());
  // Without this guard a drag that had no effect would let the reload check below pass for
  // nothing.
  ASSERT_NE(moved, start);
  // The same path is put into the same control. Had the view been reset, the camera would read
  // `start` again instead of `moved`.
  put(control_.get(), world);
  EXPECT_EQ(camera(control_.get()), moved);
  pressHome(control_.get());
  // The view glides back to the Viewpoint.
  EXPECT_TRUE(runUntil([&] { return camera(control_.get()) == start; }))
      << qPrintable(camera(control_.get()));
}

TEST_F(CameraMemoryTest, AnotherWorldStartsAtItsOwnViewpoint) {
  const QString world = writeWorld(QStringLiteral("boxes.wrl"), kBoxes);
  const QString other = writeWorld(QStringLiteral("other.wrl"), kOther);
  control_.reset(create(kCosmo));
  // The other world goes first, so its starting view is recorded before any drag could have
  // influenced it.
  put(control_.get(), other);
  const QString otherStart = camera(control_.get());
  put(control_.get(), world);
  const QString start = camera(control_.get());
  drag(control_.get());
  put(control_.get(), other);
  // The drag moved the view in boxes.wrl only; none of it may carry over to this world.
  EXPECT_EQ(camera(control_.get()), otherStart);
  // The world shown last is now the other one: the first starts afresh.
  put(control_.get(), world);
  EXPECT_EQ(camera(control_.get()), start);
}

TEST_F(CameraMemoryTest, AnotherClientTakesTheViewOver) {
  const QString world = writeWorld(QStringLiteral("boxes.wrl"), kBoxes);
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  drag(control_.get());
  const QString moved = camera(control_.get());
  // The view is handed from class to class and ends at the one it began with. Each is compared
  // with the same `moved`, so small errors adding up over the four loads would show as well.
  for (const QString& id : {kCortona, kBlaxxun, kPivoron, kCosmo}) {
    SCOPED_TRACE(qPrintable(id));
    // create runs before reset lets go of the old control, so the two exist side by side for a
    // moment.
    control_.reset(create(id));
    put(control_.get(), world);
    EXPECT_EQ(camera(control_.get()), moved);
  }
}

TEST_F(CameraMemoryTest, AFailedLoadChangesNothing) {
  const QString world = writeWorld(QStringLiteral("boxes.wrl"), kBoxes);
  control_.reset(create(kBlaxxun));
  put(control_.get(), world);
  drag(control_.get());
  const QString moved = camera(control_.get());
  // The same path now holds text that cannot be parsed. The put itself still answers kOk, and the
  // failure is reported through the message property.
  writeWorld(QStringLiteral("boxes.wrl"), "#VRML V2.0 utf8\nShape { ] }\n");
  put(control_.get(), world);
  // Proves that the load did fail; otherwise the next check would only repeat the plain reload
  // case.
  ASSERT_FALSE(message(control_.get()).isEmpty());
  EXPECT_EQ(camera(control_.get()), moved);
  // With the file readable again, the path must still count as the world shown last, in spite of
  // the failed load in between.
  writeWorld(QStringLiteral("boxes.wrl"), kBoxes);
  put(control_.get(), world);
  EXPECT_EQ(camera(control_.get()), moved);
}

}  // namespace
}  // namespace pelorane::coin::test
