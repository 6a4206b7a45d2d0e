// A Coin control of the component's own, in a main window of the test's, driven by synthetic Qt
// events on its GL widget and read through its properties and grabs of the screen.
#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "coin/coin_control.h"

class QWidget;

namespace pelorane::coin::test {

// Runs the event loop until `done`, for `ms` at most.
void waitFor(const std::function<bool()>& done, int ms = 5000);

// Whether `check` comes to hold at three readings in a row, 50 ms apart: a grab taken while the
// view is drawn again can still show the frame before.
bool steadily(const std::function<bool()>& check);

class ControlFixture : public ::testing::Test {
 protected:
  // A control moving as `navigation` does; `desktop` answers for links out of the world.
  void start(Navigation navigation, std::unique_ptr<AnchorDesktop> desktop = nullptr);
  void TearDown() override;

  QString write(const QString& name, const char* text);
  // Puts `source` and waits until it is read.
  void putAndWait(const QString& source);
  // Lets the view be drawn and the queued work run.
  static void settle(int ms = 300);

  QWidget* gl() const;
  QPoint middle() const;
  void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons held,
             Qt::MouseButton button = Qt::LeftButton);
  void click(const QPoint& at);
  void drag(const QPoint& from, const QPoint& to);
  void key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);  // down and up
  QRgb colourAt(const QPoint& at) const;

  static bool red(QRgb c);
  static bool green(QRgb c);
  static bool blue(QRgb c);

  QString worldPath() const;
  QString message() const;
  QString camera() const;
  // Until the view has not moved for a while: it stands, or something stops it.
  void waitStill();

  QTemporaryDir dir_;
  std::unique_ptr<QMainWindow> window_;
  std::unique_ptr<CoinControl> control_;
};

}  // namespace pelorane::coin::test
