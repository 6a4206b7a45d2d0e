// The control's view while the user turns it, on a world with large face sets: while the
// button is held and frames come the frames draw the coarse copies of the sets that have one,
// held still a moment or let go the view is drawn in full again, and the world's animation
// goes on meanwhile.
#include <gtest/gtest.h>

#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "coin/coin_control.h"
#include "coin/coin_dispids.h"
#include "coin/coin_runtime.h"
#include "view/anchor_desktop.h"

namespace pelorane::coin::test {
namespace {

class NoDesktop : public AnchorDesktop {
 public:
  bool confirmOpen(QWidget*, const QString&) override { return false; }
  bool open(const QUrl&) override { return false; }
};

void waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void settle(int ms) {
  waitFor([] { return false; }, ms);
}

// Two wavy lit sheets of 60 x 120 quads side by side facing the viewer, the right one named
// (the world may change a named set, which gets no copy), and a Transform that a TimeSensor
// moves to and fro when `animated`; it holds nothing, so that the view's clipping planes, fitted to
// what the world holds, stay where they are.
QByteArray sheetsWorld(bool animated) {
  std::string text =
      "#VRML V2.0 utf8\n"
      "Background { skyColor 0.1 0.1 0.1 }\n"
      "Viewpoint { position 0 0 18 }\n"
      "DEF Box Transform { translation -3 0 40 }\n";
  if (animated)
    text +=
        "DEF Clock TimeSensor { loop TRUE cycleInterval 2 }\n"
        "DEF Mover PositionInterpolator { key [0 0.5 1] keyValue [-3 0 40, 3 0 40, -3 0 40] }\n"
        "ROUTE Clock.fraction_changed TO Mover.set_fraction\n"
        "ROUTE Mover.value_changed TO Box.set_translation\n";
  constexpr int kColumns = 60;
  constexpr int kRows = 120;
  for (const char* name : {"", "DEF Sheet "}) {
    const double left = *name ? 0.5 : -6.5;
    text +=
        "Shape { appearance Appearance { material Material { diffuseColor 0.9 0.6 0.2 } }\n"
        "geometry " +
        std::string(name) + "IndexedFaceSet { solid FALSE creaseAngle 1 coord Coordinate { point [";
    for (int row = 0; row <= kRows; ++row)
      for (int column = 0; column <= kColumns; ++column)
        text += std::to_string(left + column * 0.1) + " " + std::to_string(row * 0.1 - 6) + " " +
                std::to_string(0.15 * std::sin(row * 0.45) * std::cos(column * 0.6)) + ",";
    text += "] } coordIndex [";
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        const int a = row * (kColumns + 1) + column;
        text += std::to_string(a) + " " + std::to_string(a + 1) + " " +
                std::to_string(a + kColumns + 2) + " " + std::to_string(a + kColumns + 1) + " -1 ";
      }
    text += "] } }\n";
  }
  return QByteArray::fromStdString(text);
}

// In the columns [`from`, `to`) of `a` and `b`: the share of pixels whose colours differ by
// more than a few steps (a frame drawn again may differ by one step here and there), and the
// share where one shows a sheet and the other the dark background.
struct Difference {
  double colour = 0;
  double outline = 0;
};
Difference difference(const QImage& a, const QImage& b, int from, int to) {
  constexpr int kSteps = 16;
  constexpr int kLit = 60;
  int colour = 0;
  int outline = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = from; x < to; ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      colour += std::abs(qRed(p) - qRed(q)) > kSteps || std::abs(qGreen(p) - qGreen(q)) > kSteps ||
                        std::abs(qBlue(p) - qBlue(q)) > kSteps
                    ? 1
                    : 0;
      outline += (qRed(p) > kLit) != (qRed(q) > kLit) ? 1 : 0;
    }
  const double pixels = static_cast<double>(a.height()) * (to - from);
  return {colour / pixels, outline / pixels};
}

class MovingViewTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    window_ = std::make_unique<QMainWindow>();
    window_->resize(480, 360);
    ensureCoinRuntime(window_.get());
    control_ = std::make_unique<CoinControl>(Navigation::Examiner, window_.get(),
                                             std::make_unique<NoDesktop>());
    window_->setCentralWidget(control_->widget());
    window_->show();
  }

  void TearDown() override {
    control_.reset();
    window_.reset();
  }

  QWidget* gl() const {
    for (QWidget* child : control_->widget()->findChildren<QWidget*>()) {
      if (child->inherits("QGLWidget")) return child;
    }
    return nullptr;
  }

  void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, gl()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(gl(), &event);
    QApplication::processEvents();
  }

  // What the view shows once it differs from `previous` and two grabs 200 ms apart agree: a
  // grab taken while the view is drawn again can still show the frame before.
  QImage steadyShot(const QImage& previous = {}) const {
    const auto shot = [this] {
      return QApplication::primaryScreen()->grabWindow(gl()->winId()).toImage();
    };
    QImage last = shot();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20'000) {
      settle(200);
      QImage now = shot();
      const bool moved = previous.isNull() || difference(now, previous, 0, now.width()).outline > 0;
      if (moved && difference(now, last, 0, now.width()).colour == 0) return now;
      last = now;
    }
    return last;
  }

  static SbVec3f boxAt() {
    SoNode* box = SoNode::getByName("Box");
    auto* field = box ? static_cast<SoSFVec3f*>(box->getField("translation")) : nullptr;
    return field ? field->getValue() : SbVec3f(0, 0, 0);
  }

  QTemporaryDir dir_;
  std::unique_ptr<QMainWindow> window_;
  std::unique_ptr<CoinControl> control_;
};

// Animated, the world is drawn again at every tick, so the view held by the button keeps
// moving and draws the copies; still, a view held by the button draws nothing for a moment and
// is then drawn in full.
TEST_P(MovingViewTest, HeldTheViewDrawsTheCopiesWhileFramesComeAndTheWorldInFullOnceStill) {
  const bool animated = GetParam();
  const QString path = dir_.filePath(QStringLiteral("nappes.wrl"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(sheetsWorld(animated));
  file.close();
  ASSERT_EQ(control_->putProperty(kDispidSource, path, nullptr), kOk);
  waitFor([this] { return !control_->property(kDispidLoading).toBool(); }, 30'000);
  const QImage before = steadyShot();
  const QString cameraBefore = control_->property(kDispidCamera).toString();
  const int half = before.width() / 2;
  const int margin = before.width() / 10;
  // Turns made until the left sheet's copy shows (it is made on a thread of its own while the
  // world is shown): each a drag one way or back, then the button held still and let go; the
  // examiner does not spin on when let go after a pause.
  const QPoint from = gl()->rect().center();
  QImage held;
  QImage atRest = before;
  SbVec3f boxEarly;
  SbVec3f boxLater;
  QElapsedTimer clock;
  clock.start();
  int way = 1;
  bool sameView = false;
  do {
    const QPoint to = from + QPoint(20, 6) * way;
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step)
      mouse(QEvent::MouseMove, from + (to - from) * step / kSteps, Qt::LeftButton);
    boxEarly = boxAt();
    held = steadyShot(atRest);
    boxLater = boxAt();
    const QString cameraHeld = control_->property(kDispidCamera).toString();
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    atRest = steadyShot();
    // A turn that went on after the button came up (a spin) tells nothing.
    sameView = control_->property(kDispidCamera).toString() == cameraHeld;
    way = -way;
  } while ((!sameView || (animated && difference(held, atRest, 0, half - margin).colour < 0.05)) &&
           clock.elapsed() < 30'000);
  ASSERT_TRUE(sameView);
  EXPECT_NE(control_->property(kDispidCamera).toString(), cameraBefore)
      << "the drags did not turn the view";
  if (!animated) {
    EXPECT_LT(difference(held, atRest, 0, before.width()).colour, 0.001);
    return;
  }
  // The left sheet was coarse while held, the named one on the right as it is; both stood
  // where they stand at rest.
  EXPECT_GT(difference(held, atRest, 0, half - margin).colour, 0.05);
  EXPECT_LT(difference(held, atRest, half + margin, before.width()).colour, 0.001);
  EXPECT_LT(difference(held, atRest, 0, before.width()).outline, 0.03);
  // Time went on while the view was held: the Transform moved.
  EXPECT_NE(boxEarly, boxLater);
}

// A frame drawn in pieces, a shape each, is shown once whole: the world, not the empty view
// shown before it, nor its sky alone.
TEST_P(MovingViewTest, AFrameInPiecesIsShownWhole) {
  const QString world = dir_.filePath(QStringLiteral("nappes.wrl"));
  const QString empty = dir_.filePath(QStringLiteral("vide.wrl"));
  QFile file(world);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(sheetsWorld(GetParam()));
  file.close();
  QFile nothing(empty);
  ASSERT_TRUE(nothing.open(QIODevice::WriteOnly));
  nothing.write("#VRML V2.0 utf8\nBackground { skyColor 0.1 0.1 0.1 }\n");
  nothing.close();
  const auto show = [this](const QString& path, const QImage& previous) {
    EXPECT_EQ(control_->putProperty(kDispidSource, path, nullptr), kOk);
    waitFor([this] { return !control_->property(kDispidLoading).toBool(); }, 30'000);
    return steadyShot(previous);
  };
  const QImage whole = show(world, {});
  const QImage before = show(empty, whole);
  control_->setFramePieceMs(0);
  const QImage pieces = show(world, before);
  // Animated, the box that moves holds nothing: the sheets look the same.
  EXPECT_LT(difference(pieces, whole, 0, whole.width()).colour, 0.001);
}

// Twelve boxes, each in a Transform of its own, a frame in pieces of a box each: a Transform
// whose cache is made in one piece is drawn from it in the next, and the boxes after it are
// drawn all the same.
TEST_P(MovingViewTest, AFrameInPiecesDrawsEveryShapeWhateverTheCachesMadeMeanwhile) {
  std::string text =
      "#VRML V2.0 utf8\nBackground { skyColor 0.1 0.1 0.1 }\nViewpoint { position 0 0 14 }\n";
  for (int i = 0; i < 12; ++i)
    text += "DEF T" + std::to_string(i) + " Transform { translation " +
            std::to_string(i % 4 * 2.5 - 3.75) + " " + std::to_string(i / 4 * 2.5 - 2.5) +
            " 0 children Shape { appearance Appearance { material Material { diffuseColor 0.9 " +
            std::to_string(0.2 + i * 0.05) + " 0.2 } } geometry Box { } } }\n";
  const QString world = dir_.filePath(QStringLiteral("boites.wrl"));
  QFile file(world);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(text));
  file.close();
  EXPECT_EQ(control_->putProperty(kDispidSource, world, nullptr), kOk);
  waitFor([this] { return !control_->property(kDispidLoading).toBool(); }, 30'000);
  const QImage whole = steadyShot();
  control_->setFramePieceMs(0);
  // Each Transform keeps a cache from the first drawing it takes part in whole: the next frame,
  // drawn in pieces, makes them one piece after the other.
  for (int i = 0; i < 12; ++i) {
    auto* group = dynamic_cast<SoVRMLGroup*>(SoNode::getByName(("T" + std::to_string(i)).c_str()));
    ASSERT_NE(group, nullptr);
    group->renderCaching = SoVRMLGroup::ON;
  }
  settle(500);
  EXPECT_LT(difference(steadyShot(), whole, 0, whole.width()).colour, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Worlds, MovingViewTest, ::testing::Bool(), [](const auto& row) {
  return std::string(row.param ? "Animated" : "Still");
});

}  // namespace
}  // namespace pelorane::coin::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
