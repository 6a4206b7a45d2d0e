// How the user moves through the shown world: in the way its bound NavigationInfo allows or
// the user chose, at its speed, walking on the ground and stopped by walls where it says so,
// and gliding to the Viewpoints the world or the user jumps to. The viewer's own navigation
// serves the client's way when it has it; the others are made here.
#pragma once

#include <Inventor/SbVec2f.h>
#include <Inventor/SbVec2s.h>

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "avatar.h"
#include "avatar_motion.h"
#include "motion_input.h"
#include "navigation.h"
#include "viewpoint_glide.h"
#include "way_of_moving.h"

class SoCamera;
class SoEvent;
class SoNode;
class SoQtViewer;

namespace pelorane::coin {

class WorldNavigation {
 public:
  // `contextMenu` is asked for the view's menu at a point of the view (pixels, from the
  // bottom left).
  WorldNavigation(SoQtViewer* viewer, ViewerHooks* hooks, Navigation client,
                  std::function<void(const SbVec2s&)> contextMenu);
  ~WorldNavigation();
  WorldNavigation(const WorldNavigation&) = delete;
  WorldNavigation& operator=(const WorldNavigation&) = delete;

  // The world shown from now on (referenced), with no NavigationInfo bound yet.
  void setWorld(SoNode* world);
  // The bound NavigationInfo (nullptr: none) or Viewpoint (nullptr: none), or a field of
  // theirs, changed: the ways offered and the avatar follow. Another NavigationInfo starts
  // with its own way; the same one keeps the way the user chose, while it offers it.
  void setBound(SoNode* navigationInfo, SoNode* viewpoint);
  // The user's choice among the ways offered.
  void chooseWay(Way way);

  Way way() const { return way_; }
  const Ways& ways() const { return ways_; }
  const Avatar& avatar() const { return avatar_; }

  // The view goes to `pose` over about a second; `instant`: at once.
  void moveTo(const Pose& pose, float heightAngle, bool instant);
  bool gliding() const { return glide_.has_value(); }
  // The camera was put somewhere by another hand (Home, "Tout voir"): a walker falls to the
  // ground from there.
  void placed();
  // An arrow key went down or up; false when the way of moving takes no keys.
  bool arrow(Arrow arrow, bool down);
  // Forgets the keys and drags held: the view lost the keyboard.
  void letGo();

 private:
  ViewerHooks::Use handle(const SoEvent& event);
  ViewerHooks::Use handleOwn(const SoEvent& event);
  bool viewerServes() const;
  void stopSpinning();
  void startTicking();
  void tick();
  void stepAvatar(const Motion& motion, double seconds);
  void remakeMotion();
  static SbVec2f clipPlanes(void* data, const SbVec2f& nearFar);
  void setClipping();
  SoCamera* camera() const;
  SbVec2s viewSize() const;
  float focalDistance() const;

  SoQtViewer* viewer_;
  ViewerHooks* hooks_;
  Navigation client_;
  std::function<void(const SbVec2s&)> contextMenu_;
  SoNode* world_ = nullptr;
  const SoNode* navigationInfo_ = nullptr;  // compared only
  Ways ways_;
  Way way_;
  Avatar avatar_;
  std::unique_ptr<AvatarMotion> motion_;
  MotionInput input_;
  std::optional<ViewpointGlide> glide_;
  double glided_ = 0;  // seconds of the glide under way
  // A drag made here rather than by the viewer, when examining or panning.
  enum class Handling { None, Orbit, Pan, Dolly, Motion };
  Handling handling_ = Handling::None;
  SbVec2s last_;
  QTimer timer_;
  QElapsedTimer clock_;
  bool interacting_ = false;
};

}  // namespace pelorane::coin
