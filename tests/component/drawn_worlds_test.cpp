// Small worlds shown in the control's real window, read back pixel by pixel: the colours of an
// ElevationGrid coloured face by face, and textures whose alpha lets what stands behind show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "coin/coin_control.h"
#include "coin/coin_dispids.h"
#include "coin/coin_runtime.h"
#include "support/row_name.h"
#include "view/anchor_desktop.h"

namespace pelorane::coin::test {
namespace {

using Colour = std::function<bool(QRgb)>;

// Both ends count: for 127, values from 103 to 151 pass.
bool near(int value, int wanted) { return std::abs(value - wanted) <= 24; }
// The numbers are captured by copy because the returned function outlives this call.
Colour rgb(int r, int g, int b) {
  return [=](QRgb p) { return near(qRed(p), r) && near(qGreen(p), g) && near(qBlue(p), b); };
}
// The named colours use wide thresholds instead of exact values, so a lit face somewhat darker
// than its material still passes, while a mix of two colours does not.
const Colour kRed = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 60 && qBlue(p) < 60; };
const Colour kGreen = [](QRgb p) { return qGreen(p) > 180 && qRed(p) < 60 && qBlue(p) < 60; };
const Colour kBlue = [](QRgb p) { return qBlue(p) > 180 && qRed(p) < 60 && qGreen(p) < 60; };
const Colour kYellow = [](QRgb p) { return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) < 60; };

// Where to look, as fractions of the view's width and height, and what to see there.
struct Probe {
  double x;
  double y;
  Colour colour;
};

// The world is written without its header line, which the test puts in front.
struct Case {
  const char* name;
  std::string world;
  std::vector<Probe> probes;
};

// GoogleTest finds this by its argument's type and prints the row's name instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Never asked: these worlds have no link.
class NoDesktop : public AnchorDesktop {
 public:
  bool confirmOpen(QWidget*, const QString&) override { return false; }
  bool open(const QUrl&) override { return false; }
};

// Turns the event loop until done() holds or the time runs out. The condition is tested first, so
// one that already holds costs no turn. A timeout is not reported: callers must test the condition
// again.
void waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class DrawnWorldsTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    window_ = std::make_unique<QMainWindow>();
    window_->resize(480, 360);
    // The runtime is set up with the window before the control is made, and the window is shown
    // only once the control's widget sits in it.
    ensureCoinRuntime(window_.get());
    control_ = std::make_unique<CoinControl>(Navigation::Bare, window_.get(),
                                             std::make_unique<NoDesktop>());
    window_->setCentralWidget(control_->widget());
    window_->show();
  }

  void TearDown() override {
    // The control goes first, while the window that holds its widget still exists. The reverse
    // order would delete the widget under the control.
    control_.reset();
    window_.reset();
  }

  // Searched by class name at each call, so a view made late or replaced is still found. Null
  // until there is one; shot() must not be called before then.
  QWidget* gl() const {
    for (QWidget* child : control_->widget()->findChildren<QWidget*>()) {
      if (child->inherits("QGLWidget")) return child;
    }
    return nullptr;
  }

  // Taken from the screen and not from the widget, so it shows what really reached the window.
  QImage shot() const { return QApplication::primaryScreen()->grabWindow(gl()->winId()).toImage(); }

  // What the probes see, each "x,y: #rrggbb", once all see what they should two shots in a row
  // (a shot taken while the view is drawn may show the frame before), or after a generous wait.
  bool probesHold(const std::vector<Probe>& probes, QString* seen) {
    int inARow = 0;
    waitFor(
        [&] {
          if (!gl() || !gl()->isVisible()) return false;
          const QImage image = shot();
          bool all = true;
          // Cleared for each shot, so a failure reports the last shot only.
          seen->clear();
          for (const Probe& probe : probes) {
            // Scaled by the size less one, so that 1.0 falls on the last pixel and not past it: in
            // an image 101 wide, 0.5 gives 50 and 1.0 gives 100.
            const QPoint at(static_cast<int>(probe.x * (image.width() - 1)),
                            static_cast<int>(probe.y * (image.height() - 1)));
            const QRgb pixel = image.pixel(at);
            // Once a probe has failed, the later colours are no longer tested, but their pixels
            // are still read and listed in the message.
            all = all && probe.colour(pixel);
            *seen +=
                QStringLiteral("%1,%2: %3  ").arg(probe.x).arg(probe.y).arg(QColor(pixel).name());
          }
          // One miss starts the count again, so a single lucky shot between two wrong ones does
          // not pass.
          inARow = all ? inARow + 1 : 0;
          return inARow == 2;
        },
        10000);
    return inARow == 2;
  }

  QTemporaryDir dir_;
  std::unique_ptr<QMainWindow> window_;
  std::unique_ptr<CoinControl> control_;
};

TEST_P(DrawnWorldsTest, ShowsWhatTheWorldSays) {
  const QString path = dir_.filePath(QStringLiteral("monde.wrl"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(("#VRML V2.0 utf8\n" + GetParam().world).c_str());
  file.close();
  ASSERT_EQ(control_->putProperty(kDispidSource, path, nullptr), kOk);
  waitFor([this] { return !control_->property(kDispidLoading).toBool(); }, 10000);
  // Checked before any pixel, so a world that failed to load reports its own message and not a
  // list of wrong colours.
  ASSERT_TRUE(control_->property(kDispidMessage).toString().isEmpty())
      << qPrintable(control_->property(kDispidMessage).toString());
  QString seen;
  EXPECT_TRUE(probesHold(GetParam().probes, &seen)) << qPrintable(seen);
}

// A grid of 2 x 2 units a cell, seen from straight above, its first row at the top.
std::string grid(int columns, int rows, const std::string& more) {
  // One height for each grid point, not for each face: 3 by 2 points take six zeros and make two
  // faces.
  std::string heights;
  for (int i = 0; i < columns * rows; ++i) heights += "0 ";
  // With points 2 units apart, the middle of the grid lies at columns - 1 and rows - 1. For
  // grid(3, 2) the viewpoint is at x 2, z 1 and height 2 * (2 + 1) + 2 = 8.
  const double x = columns - 1.0;
  const double z = rows - 1.0;
  // The text stops inside the ElevationGrid, so the caller can add colours and normals. It must
  // then close two braces, the grid's and the Shape's.
  return "Viewpoint { position " + std::to_string(x) + " " + std::to_string(2 * (x + z) + 2) + " " +
         std::to_string(z) + " orientation 1 0 0 -1.5708 }\n" +
         "Shape { appearance Appearance { material Material {} " + more +
         "}\n  geometry ElevationGrid { xDimension " + std::to_string(columns) + " zDimension " +
         std::to_string(rows) + " xSpacing 2 zSpacing 2 height [ " + heights +
         " ] colorPerVertex FALSE solid FALSE\n";
}

const std::string kTwoFaces = "color Color { color [ 1 0 0, 0 1 0 ] }";
// For a grid of 3 by 3 points: red and green in the first row of faces, blue and yellow in the
// second.
const std::string kFourFaces = "color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 0 ] }";

// A square of texture, one face, in front of a red box, both seen head on without a headlight: what
// the square lets through of the box shows at the middle.
std::string inFront(const std::string& image) {
  // With black diffuse colours and no headlight, only the emissive colours count, so the expected
  // values need no allowance for shading. The box's front face is at z -1 and spans 2 units,
  // behind a square 3 units wide at z 0: from z 6 the square covers it whole, and red can be seen
  // only through the texture.
  return "NavigationInfo { headlight FALSE }\nViewpoint { position 0 0 6 }\n"
         "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor "
         "1 1 1 }\n  texture PixelTexture { image " +
         image +
         " } }\n  geometry IndexedFaceSet { coord Coordinate {\n"
         "    point [ -1.5 -1.5 0, 1.5 -1.5 0, 1.5 1.5 0, -1.5 1.5 0 ] } coordIndex [ 0 1 2 3 ] } "
         "}\n"
         "Transform { translation 0 0 -2 children Shape { appearance Appearance {\n"
         "  material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }\n"
         "  geometry Box {} } }\n";
}

// The half clear rows have an alpha of 0x80, 128 of 255. Blue over the red box keeps 128 of its
// blue and lets 127 of the red through: (127, 0, 128). White over red keeps red at 255 and brings
// green and blue to 128. The white texture on the grid multiplies each face colour by one, so
// those probes expect the same colours as without it.
INSTANTIATE_TEST_SUITE_P(
    Worlds, DrawnWorldsTest,
    testing::Values(
        Case{"AGridOfTwoFacesColouredEachItsOwn",
             grid(3, 2, "") + kTwoFaces + " } }\n",
             {{0.38, 0.5, kRed}, {0.62, 0.5, kGreen}}},
        Case{"TheColoursGoRowAfterRow",
             grid(3, 3, "") + kFourFaces + " } }\n",
             {{0.4, 0.4, kRed}, {0.6, 0.4, kGreen}, {0.4, 0.6, kBlue}, {0.6, 0.6, kYellow}}},
        Case{"FaceColoursWithNormalsGiven",
             grid(3, 3, "") + kFourFaces +
                 " normalPerVertex FALSE normal Normal { vector [ 0 1 0, 0 1 0, 0 1 0, 0 1 0 ] }"
                 " } }\n",
             {{0.4, 0.4, kRed}, {0.6, 0.4, kGreen}, {0.4, 0.6, kBlue}, {0.6, 0.6, kYellow}}},
        Case{"FaceColoursUnderAGreyTexture",
             grid(3, 3, "texture PixelTexture { image 1 1 1 0xFF } ") + kFourFaces + " } }\n",
             {{0.4, 0.4, kRed}, {0.6, 0.4, kGreen}, {0.4, 0.6, kBlue}, {0.6, 0.6, kYellow}}},
        Case{"AClearTextureShowsWhatIsBehind",
             inFront("2 2 4 0xFFFFFF00 0xFFFFFF00 "
                     "0xFFFFFF00 0xFFFFFF00"),
             {{0.5, 0.5, kRed}}},
        Case{"HalfClearTextureBlendsWithWhatIsBehind",
             inFront("1 1 4 0x0000FF80"),
             {{0.5, 0.5, rgb(127, 0, 128)}}},
        Case{"AClearGreyTextureShowsWhatIsBehind", inFront("1 1 2 0xFF00"), {{0.5, 0.5, kRed}}},
        Case{"HalfClearGreyTextureBlendsWithWhatIsBehind",
             inFront("1 1 2 0xFF80"),
             {{0.5, 0.5, rgb(255, 128, 128)}}},
        Case{"AGreyTextureIsOpaqueGrey", inFront("1 1 1 0x80"), {{0.5, 0.5, rgb(128, 128, 128)}}},
        Case{"AnOpaqueTextureHidesWhatIsBehind", inFront("1 1 3 0x0000FF"), {{0.5, 0.5, kBlue}}}),
    testing_support::RowName());

}  // namespace
}  // namespace pelorane::coin::test

// The application object must exist before any test makes a widget, and it outlives them all,
// since the tests run inside its scope.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
