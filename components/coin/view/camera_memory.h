// The camera the user had in the world shown last, shared by every control of the process, so
// that reloading that world (F5, the reload question, another client, opening it again) keeps
// the view where the user left it. Any other world starts at its own Viewpoint.
#pragma once

#include <QString>

class SoCamera;

namespace pelorane::coin {

class CameraMemory {
 public:
  CameraMemory() = default;
  ~CameraMemory();
  CameraMemory(const CameraMemory&) = delete;
  CameraMemory& operator=(const CameraMemory&) = delete;

  // The one memory of this process.
  static CameraMemory& shared();

  // `camera` is where the user is in `world` (an absolute name), now.
  void remember(const QString& world, const SoCamera* camera);

  // A world has just been shown with `camera` at its start: when it is the world remembered,
  // the camera is put back where the user was. Either way `world` becomes the one remembered.
  // True when the camera was put back.
  bool restore(const QString& world, SoCamera* camera);

 private:
  QString world_;
  SoCamera* camera_ = nullptr;  // a copy, referenced
};

}  // namespace pelorane::coin
