// A frame of many large face sets is flushed in batches, counted afresh each frame.
#include "drawing/draw_batches.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QObject>
#include <string>

#include "egl_context.h"
#include "thumbnail_scene.h"

namespace {

// `sets` face sets of `indices` coordIndex entries each, in triangles, side by side.
std::string faceSets(int sets, int indices) {
  std::string text = "#VRML V2.0 utf8\n";
  for (int s = 0; s < sets; ++s) {
    text += "Transform { translation " + std::to_string(s * 2) +
            " 0 0 children Shape { appearance Appearance { material Material {} } "
            "geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } "
            "coordIndex [";
    for (int i = 0; i < indices / 4; ++i) text += "0 1 2 -1 ";
    text += "] } } }\n";
  }
  return text;
}

int flushesOver(const std::string& text, int frames) {
  SoInput input;
  input.setBuffer(text.data(), text.size());
  SoSeparator* world = SoDB::readAll(&input);
  if (!world) return -1;
  world->ref();
  SoSeparator* scene = pelorane::thumbnailer::thumbnailScene(world);
  QObject owner;  // goes after the action
  SoGLRenderAction render(SbViewportRegion(64, 64));
  int flushes = 0;
  pelorane::coin::drawInBatches(&render, &owner, [&flushes] { ++flushes; });
  for (int frame = 0; frame < frames; ++frame) render.apply(scene);
  scene->unref();
  world->unref();
  return flushes;
}

class DrawBatchesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    QString error;
    context_ = pelorane::thumbnailer::EglContext::create(&error).release();
  }
  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no surfaceless OpenGL here";
  }
  static pelorane::thumbnailer::EglContext* context_;
};
pelorane::thumbnailer::EglContext* DrawBatchesTest::context_ = nullptr;

TEST_F(DrawBatchesTest, LargeSetsAreFlushedEveryFewSets) {
  // 20,000 entries a set: a batch is full after the second, so the third and the fifth start
  // new ones.
  EXPECT_EQ(flushesOver(faceSets(5, 20000), 1), 2);
  // Each frame counts from nothing.
  EXPECT_EQ(flushesOver(faceSets(5, 20000), 3), 6);
}

TEST_F(DrawBatchesTest, SmallWorldsAreDrawnInOneGo) {
  EXPECT_EQ(flushesOver(faceSets(8, 400), 2), 0);
}

}  // namespace
