// The view's frames fill its window: the first frame after the window grows is drawn at the
// window's new size, not into the driver's buffers of the old one. Each frame is checked on its
// way to the screen.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGLWidget>
#include <QMainWindow>
#include <QTemporaryDir>
#include <cstddef>
#include <functional>
#include <memory>

#include "coin/coin_control.h"
#include "coin/coin_dispids.h"
#include "coin/coin_runtime.h"
#include "frames_shown.h"
#include "view/anchor_desktop.h"

namespace pelorane::coin::test {
namespace {

class NoDesktop : public AnchorDesktop {
 public:
  bool confirmOpen(QWidget*, const QString&) override { return false; }
  bool open(const QUrl&) override { return false; }
};

QSize sizeOf(const FrameShown& frame) { return {frame.width, frame.height}; }

void waitFor(const std::function<bool()>& done, int ms = 20'000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(FrameSizeTest, TheFirstFrameAfterTheWindowGrowsFillsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("boite.wrl"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "#VRML V2.0 utf8\nBackground { skyColor 0.2 0.3 0.6 }\n"
      "Shape { appearance Appearance { material Material { diffuseColor 1 0.5 0 } }"
      " geometry Box {} }\n");
  file.close();
  QMainWindow window;
  window.resize(400, 300);
  ensureCoinRuntime(&window);
  CoinControl control(Navigation::Examiner, &window, std::make_unique<NoDesktop>());
  window.setCentralWidget(control.widget());
  window.show();
  ASSERT_EQ(control.putProperty(kDispidSource, path, nullptr), kOk);
  waitFor([&] { return !control.property(kDispidLoading).toBool() && !framesShown().empty(); });
  QGLWidget* gl = control.widget()->findChild<QGLWidget*>();
  ASSERT_NE(gl, nullptr);
  const QSize small = gl->size();
  waitFor([&] { return sizeOf(framesShown().back()) == small; });
  ASSERT_EQ(sizeOf(framesShown().back()), small);
  // The program may touch GL between two frames, where the driver takes the buffers' size.
  gl->makeCurrent();
  unsigned char pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  const std::size_t before = framesShown().size();
  window.resize(640, 480);
  waitFor([&] { return gl->size() != small && sizeOf(framesShown().back()) == gl->size(); });
  ASSERT_NE(gl->size(), small);
  ASSERT_GT(framesShown().size(), before);
  for (std::size_t frame = before; frame < framesShown().size(); ++frame)
    EXPECT_TRUE(framesShown()[frame].filled)
        << "frame " << frame - before + 1 << " after the resize, at " << framesShown()[frame].width
        << "x" << framesShown()[frame].height;
}

}  // namespace
}  // namespace pelorane::coin::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
