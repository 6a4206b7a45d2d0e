// Which Background, Fog and headlight a world is drawn with: the first of each in the world's
// own files, wherever it stands, and never one of its Inline parts'.
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <string>

#include "egl_context.h"
#include "offscreen_render.h"
#include "reading/world_reader.h"
#include "support/row_name.h"
#include "thumbnail_scene.h"

namespace {

constexpr int kSize = 64;

// Full alpha is required so that a transparent pixel, whatever its colour channels, does not pass.
bool red(QRgb p) { return qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool nothing(QRgb p) { return qAlpha(p) == 0; }
// Opaque as well as dark: an unlit shape was drawn there, which tells it from an empty pixel.
bool black(QRgb p) { return qAlpha(p) == 255 && qRed(p) + qGreen(p) + qBlue(p) <= 6; }
bool lit(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }
bool reddened(QRgb p) { return qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100; }
// Red and green nearly equal: enough to rule out the red fog, which would pull them far apart.
bool grey(QRgb p) { return qRed(p) > 100 && std::abs(qRed(p) - qGreen(p)) < 10; }

// One world and what two of its pixels must look like: the corner shows the background, the middle
// the shape.
struct Case {
  const char* name;
  std::string world;
  std::string part;  // part.wrl beside the world, when not empty
  std::function<bool(QRgb)> corner;
  std::function<bool(QRgb)> middle;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Looks down the z axis from 10 away, so the box's front face, at z = 2, is 8 away and both shapes
// leave the corners free.
const std::string kView = "Viewpoint { position 0 0 10 }\n";
const std::string kWhiteBox =
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
    "  geometry Box { size 4 4 4 } }\n";
const std::string kWhiteSphere =
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } }\n"
    "  geometry Sphere { radius 3 } }\n";

class BindablesRenderTest : public testing::TestWithParam<Case> {
 protected:
  // Run once for all rows. Coin must be initialised before any other use of it, and the world
  // reading is installed before a row reads its file.
  static void SetUpTestSuite() {
    SoDB::init();
    pelorane::coin::installWorldReading();
    QString error;
    // Released from its owner, so it stays for the rest of the process; null when it can't be
    // made, and each row then skips.
    context_ = pelorane::thumbnailer::EglContext::create(&error).release();
  }
  static pelorane::thumbnailer::EglContext* context_;
};
pelorane::thumbnailer::EglContext* BindablesRenderTest::context_ = nullptr;

TEST_P(BindablesRenderTest, DrawsWithTheFirstOfEach) {
  if (!context_) GTEST_SKIP() << "no surfaceless OpenGL here";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto write = [&](const char* name, const std::string& text) {
    QFile file(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The header line is added here, so the rows hold nodes only.
    file.write(("#VRML V2.0 utf8\n" + text).c_str());
  };
  write("world.wrl", GetParam().world);
  // Written beside world.wrl, where the relative url of the Inline node points.
  if (!GetParam().part.empty()) write("part.wrl", GetParam().part);
  pelorane::coin::ReadResult read = pelorane::coin::readWorld(dir.filePath("world.wrl"));
  ASSERT_NE(read.root, nullptr) << qPrintable(read.error);
  SoSeparator* scene = pelorane::thumbnailer::thumbnailScene(read.root);
  ASSERT_NE(scene, nullptr);
  QString error;
  const QImage image = pelorane::thumbnailer::renderScene(scene, kSize, &error);
  // Both references are dropped before the image is checked, since a failed assertion returns from
  // the test at once.
  scene->unref();
  read.root->unref();
  ASSERT_FALSE(image.isNull()) << qPrintable(error);
  // One pixel in from the edge, clear of the shape, so it shows the background or nothing.
  const QRgb corner = image.pixel(1, 1);
  const QRgb middle = image.pixel(kSize / 2, kSize / 2);
  EXPECT_TRUE(GetParam().corner(corner)) << "corner " << std::hex << corner;
  EXPECT_TRUE(GetParam().middle(middle)) << "middle " << std::hex << middle;
}

// The fog rows rest on distance: with a range of 10.5 and the box's face 8 away, linear fog leaves
// 2.5 / 10.5, about 24%, of the white and adds 76% red. Red stays near 255 while green falls to
// about 61, under the 100 that `reddened` allows. A range of 0 turns fog off, so when the first
// Fog has it the box must stay grey. In the Inline row a transparent corner shows that the part's
// green sky was not taken.
INSTANTIATE_TEST_SUITE_P(
    Worlds, BindablesRenderTest,
    testing::Values(
        Case{"TheFirstBackgroundOfTwo",
             kView + "Background { skyColor 1 0 0 }\nBackground { skyColor 0 1 0 }\n" + kWhiteBox,
             "", red, lit},
        Case{"TheFirstBackgroundDeepInAGroup",
             kView + "Transform { children Background { skyColor 1 0 0 } }\n" +
                 "Background { skyColor 0 1 0 }\n" + kWhiteBox,
             "", red, lit},
        Case{"NoneFromAnInlinePart", kView + "Inline { url \"part.wrl\" }\n" + kWhiteBox,
             "Background { skyColor 0 1 0 }\n", nothing, lit},
        Case{
            "AFogInAGroupCoversTheWholeWorld",
            kView + "Transform { children Fog { color 1 0 0 visibilityRange 10.5 } }\n" + kWhiteBox,
            "", nothing, reddened},
        Case{"TheSecondFogIsNotInForce",
             kView + "Fog { color 0 0 1 visibilityRange 0 }\n" +
                 "Fog { color 1 0 0 visibilityRange 10.5 }\n" + kWhiteBox,
             "", nothing, grey},
        Case{"NoHeadlightNoLight", kView + "NavigationInfo { headlight FALSE }\n" + kWhiteSphere,
             "", nothing, black},
        Case{"AHeadlightByDefault", kView + kWhiteSphere, "", nothing, lit},
        Case{"TheFirstNavigationInfosHeadlight",
             kView + "NavigationInfo { headlight FALSE }\nNavigationInfo { headlight TRUE }\n" +
                 kWhiteSphere,
             "", nothing, black}),
    testing_support::RowName());

}  // namespace
