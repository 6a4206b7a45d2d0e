#include "camera_memory.h"

#include <Inventor/nodes/SoCamera.h>

namespace pelorane::coin {

CameraMemory::~CameraMemory() {
  if (camera_) camera_->unref();
}

CameraMemory& CameraMemory::shared() {
  // Never destroyed: its camera is a Coin node, which must not outlive Coin at exit.
  static auto* memory = new CameraMemory;
  return *memory;
}

void CameraMemory::remember(const QString& world, const SoCamera* camera) {
  if (world.isEmpty() || !camera) return;
  auto* copy = static_cast<SoCamera*>(camera->copy());
  copy->ref();
  if (camera_) camera_->unref();
  camera_ = copy;
  world_ = world;
}

bool CameraMemory::restore(const QString& world, SoCamera* camera) {
  const bool same = camera && camera_ && world == world_;
  if (same) {
    if (camera->getTypeId() == camera_->getTypeId()) {
      camera->copyFieldValues(camera_);
    } else {
      // A perspective camera and an orthographic one share where they are and where they look.
      camera->position = camera_->position.getValue();
      camera->orientation = camera_->orientation.getValue();
      camera->focalDistance = camera_->focalDistance.getValue();
    }
  }
  if (!same && camera_) {
    camera_->unref();
    camera_ = nullptr;
  }
  world_ = world;
  return same;
}

}  // namespace pelorane::coin
