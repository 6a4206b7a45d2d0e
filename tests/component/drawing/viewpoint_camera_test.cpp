// The camera a world starts with, placed by its first Viewpoint and the transforms above it.
#include <gtest/gtest.h>

#include <Inventor/SbLinear.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string>

#include "drawing/viewpoint_camera.h"

namespace pelorane::coin {
namespace {

// Each test reads one world: read() stores it in world_ with a reference added, and TearDown gives
// that reference back. A second read() in the same test would overwrite world_ and lose the first
// reference.
class ViewpointCameraTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SoDB::init(); }

  void TearDown() override {
    if (world_) world_->unref();
  }

  SoSeparator* read(const std::string& text) {
    SoInput input;
    // The buffer is used where it lies, so the text must stay alive until readAll is done; as a
    // parameter it does.
    input.setBuffer(text.data(), text.size());
    world_ = SoDB::readAll(&input);
    // readAll hands back a node with no reference. Without this one, the first ref and unref pair
    // made on it would delete the world.
    if (world_) world_->ref();
    return world_;
  }

  // The tolerance covers the angles written as 1.5707963, slightly short of a quarter turn.
  static void expectNear(const SbVec3f& actual, const SbVec3f& expected) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << "component " << i;
  }

  SoSeparator* world_ = nullptr;
};

TEST_F(ViewpointCameraTest, TakesTheTransformsAboveTheViewpoint) {
  ASSERT_NE(read("#VRML V2.0 utf8\n"
                 "Transform { translation 5 0 0 rotation 0 1 0 1.5707963\n"
                 "  children Viewpoint { position 0 0 10 fieldOfView 0.5 } }\n"
                 "Shape { geometry Box { } }\n"),
            nullptr);
  SoCamera* camera = viewpointCamera(world_);
  ASSERT_NE(camera, nullptr);
  camera->ref();
  // The quarter turn about Y takes (0, 0, 10) to (10, 0, 0), then the translation adds 5, giving
  // 15.
  expectNear(camera->position.getValue(), SbVec3f(15, 0, 0));
  SbVec3f direction;
  // A camera looks along its own -Z, so turning that vector gives the direction of view.
  camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), direction);
  expectNear(direction, SbVec3f(-1, 0, 0));
  camera->unref();
}

TEST_F(ViewpointCameraTest, ViewpointOrientationComesBeforeTheTransforms) {
  // Looking down, under a transform that turns about the vertical: still looking down. Taken
  // in the other order it would look along -X.
  ASSERT_NE(read("#VRML V2.0 utf8\n"
                 "Transform { rotation 0 1 0 1.5707963\n"
                 "  children Viewpoint { position 0 0 0 orientation 1 0 0 -1.5707963 } }\n"),
            nullptr);
  SoCamera* camera = viewpointCamera(world_);
  ASSERT_NE(camera, nullptr);
  camera->ref();
  SbVec3f direction;
  // The viewpoint's own turn about X takes -Z to -Y, which the turn about Y then leaves alone.
  camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), direction);
  expectNear(direction, SbVec3f(0, -1, 0));
  camera->unref();
}

TEST_F(ViewpointCameraTest, NoViewpointNoCamera) {
  ASSERT_NE(read("#VRML V2.0 utf8\nShape { geometry Box { } }\n"), nullptr);
  EXPECT_EQ(viewpointCamera(world_), nullptr);
  EXPECT_FALSE(hasOwnCamera(world_));
}

TEST_F(ViewpointCameraTest, VrmlOneCamerasAreTheWorldsOwn) {
  ASSERT_NE(read("#VRML V1.0 ascii\nSeparator { PerspectiveCamera { } Cube { } }\n"), nullptr);
  EXPECT_TRUE(hasOwnCamera(world_));
}

}  // namespace
}  // namespace pelorane::coin
