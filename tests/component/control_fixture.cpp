/*
 * Drives a CoinControl built directly, without the plug-in, and reads back its properties and the
 * pixels on screen. start makes the window and the control and has to come before the members that
 * use them. putAndWait loads a world; mouse and key send single events to the drawing area, and
 * click, drag and press combine them into gestures. Waiting goes through waitFor, which keeps Qt's
 * event loop turning so that the control can load and draw meanwhile.
 */
#include "control_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "coin/coin_dispids.h"
#include "coin/coin_runtime.h"

namespace pelorane::coin::test {

// Returns silently when `ms` runs out, so a caller that cares must check the condition again
// itself.
void waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Guards against a passing state: the check must hold three times in a row, about 50 ms apart,
// within five seconds. True, true, false starts the count afresh, so three more true readings are
// needed.
bool steadily(const std::function<bool()>& check) {
  constexpr int kReadings = 3;
  int inARow = 0;
  QElapsedTimer clock;
  clock.start();
  while (inARow < kReadings && clock.elapsed() < 5000) {
    inARow = check() ? inARow + 1 : 0;
    // The condition is never true, so this is a plain pause that still handles events. It is left
    // out after the last reading.
    if (inARow < kReadings) waitFor([] { return false; }, 50);
  }
  return inARow == kReadings;
}

void ControlFixture::start(Navigation navigation, std::unique_ptr<AnchorDesktop> desktop) {
  ASSERT_TRUE(dir_.isValid());
  window_ = std::make_unique<QMainWindow>();
  window_->resize(480, 360);
  // The runtime is made ready before the control is constructed.
  ensureCoinRuntime(window_.get());
  control_ = std::make_unique<CoinControl>(navigation, window_.get(), std::move(desktop));
  window_->setCentralWidget(control_->widget());
  window_->show();
}

void ControlFixture::TearDown() {
  // The control goes first, while the window holding its widget still exists.
  control_.reset();
  window_.reset();
}

QString ControlFixture::write(const QString& name, const char* text) {
  QString path = dir_.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  return path;
}

void ControlFixture::putAndWait(const QString& source) {
  ASSERT_EQ(control_->putProperty(kDispidSource, source, nullptr), kOk);
  // putProperty returns while the world is still being read, so the loading flag decides when to
  // go on.
  waitFor([this] { return !control_->property(kDispidLoading).toBool(); });
}

void ControlFixture::settle(int ms) {
  waitFor([] { return false; }, ms);
}

QWidget* ControlFixture::gl() const {
  for (QWidget* child : control_->widget()->findChildren<QWidget*>()) {
    if (child->inherits("QGLWidget")) return child;
  }
  return nullptr;
}

QPoint ControlFixture::middle() const { return gl()->rect().center(); }

void ControlFixture::mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons held,
                           Qt::MouseButton button) {
  // A move has no button as its cause, whatever the caller passed; `held` still tells which are
  // down.
  if (type == QEvent::MouseMove) button = Qt::NoButton;
  QMouseEvent event(type, at, gl()->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(gl(), &event);
  QApplication::processEvents();
}

void ControlFixture::click(const QPoint& at) {
  // The pointer arrives with no button down first, so the scene can notice it before the press.
  mouse(QEvent::MouseMove, at, Qt::NoButton);
  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  settle();
}

void ControlFixture::drag(const QPoint& from, const QPoint& to) {
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
  constexpr int kSteps = 8;
  // Multiplying before dividing keeps rounding from adding up: a span of 100 gives 13 at the first
  // step and exactly 100 at the eighth, so the last move lands on `to`.
  for (int step = 1; step <= kSteps; ++step)
    mouse(QEvent::MouseMove, from + (to - from) * step / kSteps, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  settle();
}

void ControlFixture::key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent event(type, key, modifiers);
  QApplication::sendEvent(gl(), &event);
  QApplication::processEvents();
}

void ControlFixture::press(int pressed, Qt::KeyboardModifiers modifiers) {
  key(QEvent::KeyPress, pressed, modifiers);
  key(QEvent::KeyRelease, pressed, modifiers);
}

QRgb ControlFixture::colourAt(const QPoint& at) const {
  // Reads what the screen shows, so the window must be visible and drawn. `at` counts from the
  // corner of the drawing area.
  const QImage shot = QApplication::primaryScreen()->grabWindow(gl()->winId()).toImage();
  return shot.pixel(at);
}

// The margins allow for shading: (230, 20, 20) is red, while white fails because its other
// channels are too high.
bool ControlFixture::red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool ControlFixture::green(QRgb c) { return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60; }
bool ControlFixture::blue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

QString ControlFixture::worldPath() const {
  return control_->property(kDispidWorldPath).toString();
}
QString ControlFixture::message() const { return control_->property(kDispidMessage).toString(); }
QString ControlFixture::camera() const { return control_->property(kDispidCamera).toString(); }

// Waits until the view stops moving, for at most about 30 seconds. The first reading is compared
// with an empty text and so counts as a change; three equal ones must follow, which takes some 600
// ms for a view already at rest.
void ControlFixture::waitStill() {
  QString last;
  int still = 0;
  waitFor(
      [&] {
        // The pause sits inside the condition, so readings are 150 ms apart and a slow glide has
        // time to show a difference.
        settle(150);
        still = camera() == last ? still + 1 : 0;
        last = camera();
        return still >= 3;
      },
      30000);
}

}  // namespace pelorane::coin::test
