// The view's frames fill its window: the first frame after the window grows is drawn at the
// window's new size, not into the driver's buffers of the old one. Each frame is checked on its
// way to the screen.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QGLWidget>
#include <QSize>
#include <cstddef>

#include "control_fixture.h"
#include "frames_shown.h"

namespace pelorane::coin::test {
namespace {

QSize sizeOf(const FrameShown& frame) { return {frame.width, frame.height}; }

using FrameSizeTest = ControlFixture;

TEST_F(FrameSizeTest, TheFirstFrameAfterTheWindowGrowsFillsIt) {
  start(Navigation::Examiner);
  putAndWait(write(QStringLiteral("boite.wrl"),
                   "#VRML V2.0 utf8\nBackground { skyColor 0.2 0.3 0.6 }\n"
                   "Shape { appearance Appearance { material Material { diffuseColor 1 0.5 0 } }"
                   " geometry Box {} }\n"));
  auto* view = qobject_cast<QGLWidget*>(gl());
  ASSERT_NE(view, nullptr);
  waitFor([&] { return !framesShown().empty() && sizeOf(framesShown().back()) == view->size(); });
  ASSERT_FALSE(framesShown().empty());
  const QSize small = view->size();
  ASSERT_EQ(sizeOf(framesShown().back()), small);
  // The program may touch GL between two frames, where the driver takes the buffers' size.
  view->makeCurrent();
  unsigned char pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  const std::size_t before = framesShown().size();
  window_->resize(640, 480);
  waitFor([&] { return view->size() != small && sizeOf(framesShown().back()) == view->size(); },
          20'000);
  ASSERT_NE(view->size(), small);
  ASSERT_GT(framesShown().size(), before);
  for (std::size_t frame = before; frame < framesShown().size(); ++frame)
    EXPECT_TRUE(framesShown()[frame].filled)
        << "frame " << frame - before + 1 << " after the resize, at " << framesShown()[frame].width
        << "x" << framesShown()[frame].height;
}

}  // namespace
}  // namespace pelorane::coin::test
