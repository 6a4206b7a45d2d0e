// The view's frames while it moves and at rest: at rest the very picture the plain action
// draws, before and after a move, whatever Coin caches; while moving the coarse copies, which
// look like the world and follow what changes in it. Drawn off screen through Coin's scene
// manager, as the viewers draw, into a framebuffer standing for the window.
#define GL_GLEXT_PROTOTYPES 1
#include "drawing/moving_detail.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <Inventor/SbColor.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <dlfcn.h>
#include <string>
#include <vector>

#include "drawing/coarse_sets.h"
#include "egl_context.h"

namespace {

using pelorane::coin::CoarseSets;
using pelorane::coin::MovingDetail;
using Pixels = std::vector<unsigned char>;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The display lists made, counted on Coin's calls to glNewList on their way to the driver.
int listsMade = 0;

}  // namespace

extern "C" void glNewList(GLuint list, GLenum mode) {
  using Real = void (*)(GLuint, GLenum);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glNewList"));
  ++listsMade;
  real(list, mode);
}

namespace {

// Seven wavy sheets of `columns` x `rows` quads side by side, one of them half transparent,
// the first named M. No sheet folds over itself as seen: where one did, the two
// layers' depths would tie and either could show, frame to frame.
std::string sheets(int columns, int rows) {
  std::string text;
  for (int s = 0; s < 7; ++s) {
    text += std::string(s == 0 ? "DEF M " : "") + "Transform { translation " +
            std::to_string(s * 7 - 21) + " 0 " + std::to_string(-s % 3) +
            " children Shape { appearance Appearance { material Material { diffuseColor " +
            std::to_string(0.2 + s * 0.1) + " 0.5 0.3" + (s == 3 ? " transparency 0.5" : "") +
            " } } geometry IndexedFaceSet { solid FALSE creaseAngle 1 coord Coordinate { point [";
    for (int row = 0; row <= rows; ++row)
      for (int column = 0; column <= columns; ++column)
        text += std::to_string(column * 6.0 / columns) + " " +
                std::to_string(row * 12.0 / rows - 6) + " " +
                std::to_string(0.15 * std::sin(row * 0.45) * std::cos(column * 0.6)) + ",";
    text += "] } coordIndex [";
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column) {
        const int a = row * (columns + 1) + column;
        text += std::to_string(a) + " " + std::to_string(a + 1) + " " +
                std::to_string(a + columns + 2) + " " + std::to_string(a + columns + 1) + " -1 ";
      }
    text += "] } } }\n";
  }
  return text;
}

// The sheets of 60 x 120 quads over a background.
std::string world() {
  return "#VRML V2.0 utf8\nBackground { skyColor [0.1 0.2 0.5, 0.6 0.7 0.9] skyAngle [1.2] }\n" +
         sheets(60, 120);
}

// A framebuffer standing for the window, and the scene manager drawing into it.
class Window {
 public:
  Window() {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    manager_.setWindowSize(SbVec2s(kWidth, kHeight));
    manager_.setSize(SbVec2s(kWidth, kHeight));
    manager_.setBackgroundColor(SbColor(0.3F, 0.3F, 0.3F));
  }
  ~Window() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(2, renderbuffers_);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // One frame of `scene` drawn by `action`, and what the window then shows; without `clear`,
  // over what it showed.
  Pixels draw(SoNode* scene, SoGLRenderAction* action, bool clear = true) {
    manager_.setGLRenderAction(action);
    manager_.setSceneGraph(scene);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    manager_.render(clear, clear);
    Pixels pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

 private:
  GLuint framebuffer_ = 0;
  GLuint renderbuffers_[2] = {};
  SoSceneManager manager_;
};

// The share of pixels of `a` and `b` within a few steps of each other in every channel.
double alike(const Pixels& a, const Pixels& b) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    bool close = true;
    for (std::size_t c = 0; c < 3; ++c) close = close && std::abs(a[i + c] - b[i + c]) <= 8;
    same += close ? 1 : 0;
  }
  const std::size_t pixels = a.size() / 4;
  return static_cast<double>(same) / static_cast<double>(pixels);
}

class MovingDetailTest : public testing::TestWithParam<SoGLRenderAction::TransparencyType> {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    static int argc = 1;
    static char name[] = "thumbnailer_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QString error;
    context_ = pelorane::thumbnailer::EglContext::create(&error).release();
  }

  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no surfaceless OpenGL here";
    world_ = read(world());
    ASSERT_NE(world_, nullptr);
    scene_ = new SoSeparator;
    scene_->ref();
    // Caches above the sets are made at once: a frame drawn from one made in the other state
    // would show.
    scene_->renderCaching = SoSeparator::ON;
    auto* camera = new SoPerspectiveCamera;
    camera->position.setValue(0, 0, 40);
    camera->nearDistance = 1;
    camera->farDistance = 200;
    scene_->addChild(camera);
    scene_->addChild(world_);
    window_ = std::make_unique<Window>();
    plain_ = std::make_unique<SoGLRenderAction>(SbViewportRegion(kWidth, kHeight));
    plain_->setTransparencyType(GetParam());
    plain_->setCacheContext(SoGLCacheContextElement::getUniqueCacheContext());
    view_ = std::make_unique<SoGLRenderAction>(SbViewportRegion(kWidth, kHeight));
    view_->setTransparencyType(GetParam());
    view_->setCacheContext(SoGLCacheContextElement::getUniqueCacheContext());
    detail_ = new MovingDetail(view_.get(), &owner_);
  }

  void TearDown() override {
    view_.reset();
    plain_.reset();
    coarse_.reset();
    window_.reset();
    if (scene_) scene_->unref();
    if (world_) world_->unref();
  }

  static SoSeparator* read(const std::string& text) {
    SoInput input;
    input.setBuffer(text.data(), text.size());
    SoSeparator* read = SoDB::readAll(&input);
    if (read) read->ref();
    return read;
  }

  // The display lists made over a few frames at rest, after the first, with `text` shown and
  // Coin left to choose what to cache.
  int listsMadeAtRest(const std::string& text) {
    scene_->replaceChild(world_, read(text));
    world_->unref();
    world_ = static_cast<SoSeparator*>(scene_->getChild(1));
    scene_->renderCaching = SoSeparator::AUTO;
    viewFrame(false);
    const int before = listsMade;
    for (int frame = 0; frame < 6; ++frame) viewFrame(false);
    return listsMade - before;
  }

  void makeCoarseSets() {
    bool ready = false;
    coarse_ = std::make_unique<CoarseSets>(world_, [&ready] { ready = true; });
    QElapsedTimer clock;
    clock.start();
    while (!ready && clock.elapsed() < 30'000) QCoreApplication::processEvents();
    ASSERT_TRUE(ready);
    coarse_->finish();
    ASSERT_EQ(coarse_->size(), 7U);
    detail_->setCoarseSets(coarse_.get());
  }

  Pixels plainFrame() { return window_->draw(scene_, plain_.get()); }
  Pixels viewFrame(bool moving) {
    detail_->setMoving(moving);
    return viewFrame();
  }
  Pixels viewFrame() { return window_->draw(scene_, view_.get()); }

  static pelorane::thumbnailer::EglContext* context_;
  SoSeparator* world_ = nullptr;
  SoSeparator* scene_ = nullptr;
  std::unique_ptr<Window> window_;
  std::unique_ptr<SoGLRenderAction> plain_;
  QObject owner_;  // goes after the view's action
  std::unique_ptr<SoGLRenderAction> view_;
  MovingDetail* detail_ = nullptr;
  std::unique_ptr<CoarseSets> coarse_;
};
pelorane::thumbnailer::EglContext* MovingDetailTest::context_ = nullptr;

TEST_P(MovingDetailTest, AtRestThePlainFrameBeforeAndAfterAMoveAndTheCopiesWhileMoving) {
  makeCoarseSets();
  const Pixels expected = plainFrame();
  // A few frames each way, so that what Coin caches is drawn from as well.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(viewFrame(false), expected) << frame;
  for (int frame = 0; frame < 3; ++frame) {
    const Pixels moving = viewFrame(true);
    EXPECT_NE(moving, expected) << frame << ": the sets drawn, not their copies";
    EXPECT_GT(alike(moving, expected), 0.7) << frame << ": the copies look nothing like the sets";
    EXPECT_TRUE(detail_->drewCopies());
  }
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(viewFrame(false), expected) << frame;
    EXPECT_FALSE(detail_->drewCopies());
  }
}

TEST_P(MovingDetailTest, AViewHeldStillWhileMovingIsDrawnInFullAfterAMoment) {
  makeCoarseSets();
  int asked = 0;
  detail_->setRedraw([&asked] { ++asked; });
  const Pixels expected = plainFrame();
  EXPECT_NE(viewFrame(true), expected);
  QElapsedTimer clock;
  clock.start();
  while (asked == 0 && clock.elapsed() < 10'000) QCoreApplication::processEvents();
  ASSERT_EQ(asked, 1);
  // Still moving, the frame asked for, in full to its last piece.
  detail_->setPieces(0);
  Pixels shown = viewFrame();
  EXPECT_TRUE(detail_->unfinished() || GetParam() == SoGLRenderAction::BLEND);
  while (detail_->unfinished()) {
    EXPECT_FALSE(detail_->drewCopies());
    detail_->continueFrame();
    shown = window_->draw(scene_, view_.get(), false);
  }
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(detail_->drewCopies());
  // The view moves again: coarse again, and the full frame is asked for once more.
  EXPECT_NE(viewFrame(), expected);
  EXPECT_TRUE(detail_->drewCopies());
  clock.restart();
  while (asked == 1 && clock.elapsed() < 10'000) QCoreApplication::processEvents();
  EXPECT_EQ(asked, 2);
}

TEST_P(MovingDetailTest, AViewThatStopsMovingAsksForNoFrameOfItsOwn) {
  makeCoarseSets();
  int asked = 0;
  detail_->setRedraw([&asked] { ++asked; });
  viewFrame(true);
  EXPECT_EQ(viewFrame(false), plainFrame());
  // The viewer draws the view at rest when it stops: nothing more is asked, however long.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 500) QCoreApplication::processEvents();
  EXPECT_EQ(asked, 0);
}

TEST_P(MovingDetailTest, AFrameAtRestDrawnInPiecesIsThePlainFrame) {
  makeCoarseSets();
  detail_->setPieces(0);  // a shape each
  const Pixels expected = plainFrame();
  for (int frame = 0; frame < 2; ++frame) {
    Pixels shown = viewFrame(false);
    int pieces = 1;
    while (detail_->unfinished() && pieces < 100) {
      detail_->continueFrame();
      shown = window_->draw(scene_, view_.get(), false);
      ++pieces;
    }
    EXPECT_EQ(shown, expected) << frame;
    // The transparent sheet drawn with the last piece, after every opaque one, where the
    // action waits with it (a piece for each sheet at least); where it would draw it in its
    // place, the frame is one piece.
    if (GetParam() == SoGLRenderAction::BLEND) {
      EXPECT_EQ(pieces, 1) << frame;
    } else {
      EXPECT_GE(pieces, 7) << frame;
    }
  }
  // Moving, the copies in one piece.
  EXPECT_NE(viewFrame(true), expected);
  EXPECT_FALSE(detail_->unfinished());
}

TEST_P(MovingDetailTest, AFrameBegunAnewDropsTheUnfinishedOne) {
  detail_->setPieces(0);
  const Pixels expected = plainFrame();
  viewFrame(false);
  ASSERT_TRUE(detail_->unfinished() || GetParam() == SoGLRenderAction::BLEND);
  // Not continued: the next frame starts from its first shape, and is whole at its end.
  Pixels shown = viewFrame(false);
  while (detail_->unfinished()) {
    detail_->continueFrame();
    shown = window_->draw(scene_, view_.get(), false);
  }
  EXPECT_EQ(shown, expected);
}

TEST_P(MovingDetailTest, CoinKeepsSmallSetsInDisplayListsAndLargeOnesNever) {
  // Without a background, which Coin keeps in a list of its own.
  EXPECT_GT(listsMadeAtRest("#VRML V2.0 utf8\n" + sheets(4, 4)), 0);
  EXPECT_EQ(listsMadeAtRest("#VRML V2.0 utf8\n" + sheets(60, 120)), 0);
}

TEST_P(MovingDetailTest, WithoutCopiesAMovingFrameIsThePlainFrame) {
  // Copies made of a world with no large set: none.
  auto* nothing = new SoSeparator;
  nothing->ref();
  bool ready = false;
  CoarseSets none(nothing, [&ready] { ready = true; });
  while (!ready) QCoreApplication::processEvents();
  none.finish();
  detail_->setCoarseSets(&none);
  int asked = 0;
  detail_->setRedraw([&asked] { ++asked; });
  const Pixels expected = plainFrame();
  EXPECT_EQ(viewFrame(true), expected);
  EXPECT_FALSE(detail_->drewCopies());  // nothing to draw again once the view rests
  // Nor once it is held still.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 500) QCoreApplication::processEvents();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(viewFrame(false), expected);
  detail_->setCoarseSets(nullptr);
  nothing->unref();
}

TEST_P(MovingDetailTest, TheCopiesFollowTheWorldChangingWhileTheViewMoves) {
  makeCoarseSets();
  const Pixels before = viewFrame(true);
  auto* moved = static_cast<SoVRMLTransform*>(SoNode::getByName("M"));
  ASSERT_NE(moved, nullptr);
  moved->translation.setValue(-21, 4, 0);  // as an interpolator would
  const Pixels after = viewFrame(true);
  EXPECT_NE(after, before);
  // The copy of the first sheet moved up with it: the world at rest looks the same there.
  EXPECT_GT(alike(after, plainFrame()), 0.7);
}

INSTANTIATE_TEST_SUITE_P(Transparency, MovingDetailTest,
                         testing::Values(SoGLRenderAction::BLEND,
                                         SoGLRenderAction::SORTED_OBJECT_BLEND,
                                         SoGLRenderAction::DELAYED_BLEND),
                         [](const testing::TestParamInfo<SoGLRenderAction::TransparencyType>& row) {
                           switch (row.param) {
                             case SoGLRenderAction::BLEND:
                               return std::string("Blend");
                             case SoGLRenderAction::SORTED_OBJECT_BLEND:
                               return std::string("SortedObjectBlend");
                             default:
                               return std::string("DelayedBlend");
                           }
                         });

}  // namespace
