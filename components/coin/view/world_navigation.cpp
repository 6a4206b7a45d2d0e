/*
 * Moves the viewer's camera by one of three means: a glide to a given pose, an avatar stepped
 * through the world, or turns and shifts about the focal point. handle() decides who gets an
 * event; handleOwn() applies drags about the focal point at once, while avatar drags and held
 * arrows only fill input_ for tick() to carry out. In a tick a glide comes first, then the avatar,
 * then the arrows. The timer runs only while one of them has work. A change of way, avatar or
 * world must end in remakeMotion(), which brings motion_, the wheels and the clipping into line.
 */
#include "world_navigation.h"

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/Qt/viewers/SoQtViewer.h>
#include <Inventor/SbTime.h>
#include <Inventor/SbVec2f.h>
#include <Inventor/VRMLnodes/SoVRMLCollision.h>
#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/viewpoint_camera.h"

namespace pelorane::coin {
namespace {

using Use = ViewerHooks::Use;

// SoQt numbers the right button 2 and the middle one 3.
constexpr SoMouseButtonEvent::Button kRightButton = SoMouseButtonEvent::BUTTON2;
constexpr SoMouseButtonEvent::Button kMiddleButton = SoMouseButtonEvent::BUTTON3;

constexpr int kTickMs = 16;
// A tick later than this (a slow frame, a busy machine) moves as far as this only, so that a
// stall never carries the avatar through a wall in one step.
constexpr double kLongestTick = 0.1;
constexpr float kWheelSeconds = 0.25f;  // a notch of the wheel walks this long
constexpr float kWheelDolly = 0.1f;     // a notch moves this share of the focal distance
constexpr float kKeyDolly = 0.5f;       // of the focal distance a second, keys held
constexpr float kNearestFocus = 1e-3f;
constexpr float kNearShare = 0.5f;       // of the collision distance: the near plane walking
constexpr float kNearPlaneValue = 0.6f;  // the viewer's own choice of near plane

// A null node or one of another type gives an empty list, which waysOf() reads as "ANY".
QStringList typesOf(const SoNode* navigationInfo) {
  QStringList types;
  if (!navigationInfo || !navigationInfo->isOfType(SoVRMLNavigationInfo::getClassTypeId()))
    return types;
  const SoMFString& type = static_cast<const SoVRMLNavigationInfo*>(navigationInfo)->type;
  for (int i = 0; i < type.getNum(); ++i) types << QString::fromUtf8(type[i].getString());
  return types;
}

// The ways that get an AvatarMotion; the others move about the focal point or not at all.
bool moving(Way way) { return way == Way::Walk || way == Way::Fly; }

}  // namespace

// The hooks and the viewer's clipping both keep a pointer to this object, which the destructor has
// to take back.
WorldNavigation::WorldNavigation(SoQtViewer* viewer, ViewerHooks* hooks, Navigation client,
                                 std::function<void(const SbVec2s&)> contextMenu)
    : viewer_(viewer),
      hooks_(hooks),
      client_(client),
      contextMenu_(std::move(contextMenu)),
      ways_(waysOf({}, client)),
      way_(ways_.start) {
  timer_.setInterval(kTickMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  hooks_->setEventHandler([this](const SoEvent& event) { return handle(event); });
  setClipping();
}

WorldNavigation::~WorldNavigation() {
  hooks_->setEventHandler(nullptr);
  if (interacting_) hooks_->setInteracting(false);
  // Set again without a callback, since clipPlanes() would read this object after its end.
  viewer_->setAutoClippingStrategy(SoQtViewer::VARIABLE_NEAR_PLANE, kNearPlaneValue);
  motion_.reset();
  if (world_) world_->unref();
}

void WorldNavigation::setWorld(SoNode* world) {
  letGo();
  glide_.reset();
  motion_.reset();
  // The new world is referenced before the old one is released, so that passing the same node
  // again cannot delete it.
  if (world) world->ref();
  if (world_) world_->unref();
  world_ = world;
  navigationInfo_ = nullptr;
  ways_ = waysOf({}, client_);
  way_ = ways_.start;
  setBound(nullptr, nullptr);
}

// A way the user chose outlasts a change of Viewpoint, but not a change of NavigationInfo. If Fly
// was chosen and only the Viewpoint differs, Fly stays while still offered; with another
// NavigationInfo the start way returns.
void WorldNavigation::setBound(SoNode* navigationInfo, SoNode* viewpoint) {
  ways_ = waysOf(typesOf(navigationInfo), client_);
  const auto place = world_ && viewpoint ? viewpointPlace(world_, viewpoint) : std::nullopt;
  avatar_ = place ? avatarOf(navigationInfo, place->scale, place->up) : avatarOf(navigationInfo);
  const bool offered =
      std::find(ways_.offered.begin(), ways_.offered.end(), way_) != ways_.offered.end();
  if (navigationInfo != navigationInfo_ || !offered) {
    // Held keys and drags are dropped only if the way really changes.
    if (way_ != ways_.start) letGo();
    way_ = ways_.start;
  }
  // Kept only to be compared at the next call: no reference is held on it, so it must not be
  // followed.
  navigationInfo_ = navigationInfo;
  remakeMotion();
}

void WorldNavigation::chooseWay(Way way) {
  // A way that is not offered is ignored, and the present move goes on.
  if (std::find(ways_.offered.begin(), ways_.offered.end(), way) == ways_.offered.end()) return;
  letGo();
  stopSpinning();
  way_ = way;
  remakeMotion();
}

void WorldNavigation::remakeMotion() {
  // Where nothing may move the view, the viewer's wheels do not either.
  if (QWidget* base = viewer_->getBaseWidget()) {
    for (QWidget* child : base->findChildren<QWidget*>()) {
      if (child->inherits("SoQtThumbWheel")) child->setEnabled(way_ != Way::None);
    }
  }
  // Stays empty for Examine, Plane and None, and it is this emptiness that sends handleOwn() and
  // tick() to the moves about the focal point.
  motion_.reset();
  if (world_ && moving(way_))
    motion_ = std::make_unique<AvatarMotion>(world_, avatar_, way_ == Way::Walk);
  setClipping();
  // A walker put in the air comes down.
  if (way_ == Way::Walk) startTicking();
}

// For a camera that has just been put somewhere: a walker ticks until it has settled, and the
// other ways have nothing to do.
void WorldNavigation::placed() {
  if (way_ == Way::Walk && motion_) startTicking();
}

void WorldNavigation::stopSpinning() {
  // The examiner keeps turning a world let go while turning, which would fight any other move.
  if (viewer_->isOfType(SoQtExaminerViewer::getClassTypeId()))
    static_cast<SoQtExaminerViewer*>(viewer_)->stopAnimating();
}

// Forgets held keys and drags first, so that they do not take over again when the glide ends.
// Without a camera the call does nothing, and the height angle is applied only to a perspective
// camera.
void WorldNavigation::moveTo(const Pose& pose, float heightAngle, bool instant) {
  SoCamera* target = camera();
  if (!target) return;
  stopSpinning();
  input_.clear();
  handling_ = Handling::None;
  const bool perspective = target->isOfType(SoPerspectiveCamera::getClassTypeId());
  auto* lens = perspective ? static_cast<SoPerspectiveCamera*>(target) : nullptr;
  if (instant) {
    glide_.reset();
    setPose(target, pose);
    if (lens) lens->heightAngle = heightAngle;
    placed();
    return;
  }
  const float fromAngle = lens ? lens->heightAngle.getValue() : heightAngle;
  // Starts from where the camera is now, so a jump made during a glide goes on from there without
  // a leap.
  glide_.emplace(poseOf(target), pose, fromAngle, heightAngle);
  glided_ = 0;
  startTicking();
}

// A press breaks off a glide but a release does not: a key held before moveTo() can be let go
// during the glide without stopping it. False means that the view may not move.
bool WorldNavigation::arrow(Arrow arrow, bool down) {
  if (way_ == Way::None) return false;
  if (down) {
    glide_.reset();
    stopSpinning();
  }
  input_.setArrow(arrow, down);
  if (down) startTicking();
  return true;
}

void WorldNavigation::letGo() {
  input_.clear();
  handling_ = Handling::None;
}

// A flying client whose world names no way is left to the viewer; once the world names "FLY",
// clientsOwn is false and the flight is done here. Walk is no client's own way, so it is always
// done here.
bool WorldNavigation::viewerServes() const {
  // The client's own navigation does its way; a world that asks to fly gets collision, which
  // only the flight made here has.
  const Way own = clientWay(client_);
  return way_ == own && (way_ != Way::Fly || ways_.clientsOwn);
}

// The order of the tests matters. The right button comes first, so that the menu opens even where
// the view may not move; its release is taken too, so the viewer never sees half a click. Events
// that are not the pointer's go to the viewer, and with Way::None the pointer goes to the scene.
ViewerHooks::Use WorldNavigation::handle(const SoEvent& event) {
  const bool button = event.isOfType(SoMouseButtonEvent::getClassTypeId());
  if (button) {
    const auto& press = static_cast<const SoMouseButtonEvent&>(event);
    if (press.getButton() == kRightButton) {
      if (press.getState() == SoButtonEvent::DOWN && contextMenu_)
        contextMenu_(event.getPosition());
      return Use::Taken;
    }
  }
  const bool pointer = button || event.isOfType(SoLocation2Event::getClassTypeId());
  if (!pointer) return Use::Viewer;
  if (way_ == Way::None) return Use::Scene;
  // In the viewer's pick mode the pointer is the scene's.
  if (!viewer_->isViewing()) return Use::Viewer;
  if (button && static_cast<const SoButtonEvent&>(event).getState() == SoButtonEvent::DOWN)
    glide_.reset();
  if (viewerServes()) return Use::Viewer;
  return handleOwn(event);
}

// A press notes the position and picks what the drag does; each pointer event then applies the
// distance from last_. Everything that comes here is taken, even when it has no effect.
ViewerHooks::Use WorldNavigation::handleOwn(const SoEvent& event) {
  SoCamera* target = camera();
  if (!target) return Use::Taken;
  const SbVec2s at = event.getPosition();
  if (event.isOfType(SoMouseButtonEvent::getClassTypeId())) {
    const auto& press = static_cast<const SoMouseButtonEvent&>(event);
    const SoMouseButtonEvent::Button which = press.getButton();
    if (which == SoMouseButtonEvent::BUTTON4 || which == SoMouseButtonEvent::BUTTON5) {
      // A notch acts on its press; the release is taken so that it does not end a drag below.
      if (press.getState() != SoButtonEvent::DOWN) return Use::Taken;
      const float sign = which == SoMouseButtonEvent::BUTTON4 ? 1.0f : -1.0f;
      if (motion_) {
        Motion notch;
        // A notch is a single step at the avatar's speed lasting kWheelSeconds, made by
        // stepAvatar() like any other step.
        notch.forward = sign * avatar_.speed;
        stepAvatar(notch, kWheelSeconds);
      } else {
        const float by = sign * focalDistance() * kWheelDolly;
        setPose(target, shifted(poseOf(target), 0, 0, by));
        // Taking the advance off the focal distance leaves the focal point where it was in the
        // world. From 10, one notch forward moves by 1 and leaves 9, the next by 0.9.
        target->focalDistance = std::max(kNearestFocus, focalDistance() - by);
      }
      return Use::Taken;
    }
    // The release of any button ends the drag, even with another still down.
    if (press.getState() == SoButtonEvent::UP) {
      input_.release();
      handling_ = Handling::None;
      return Use::Taken;
    }
    const bool middle = which == kMiddleButton;
    last_ = at;
    if (motion_) {
      // Shift is tested before Ctrl, so with both held the drag looks around.
      const Drag drag = middle || event.wasShiftDown() ? Drag::Look
                        : event.wasCtrlDown()          ? Drag::Slide
                                                       : Drag::Move;
      input_.press(drag, at);
      handling_ = Handling::Motion;
      startTicking();
    } else if (way_ == Way::Examine) {
      handling_ = middle || event.wasShiftDown() ? Handling::Pan
                  : event.wasCtrlDown()          ? Handling::Dolly
                                                 : Handling::Orbit;
    } else {
      // The plane way has no turning, so a plain drag pans, and Shift changes nothing.
      handling_ = middle || event.wasCtrlDown() ? Handling::Dolly : Handling::Pan;
    }
    return Use::Taken;
  }
  // The pointer moved.
  input_.moveTo(at);
  // Drags are measured as shares of the view, so they act alike at every window size; a size of
  // zero counts as 1 to avoid dividing by it.
  const SbVec2s size = viewSize();
  const float dx =
      static_cast<float>(at[0] - last_[0]) / static_cast<float>(std::max<short>(size[0], 1));
  const float dy =
      static_cast<float>(at[1] - last_[1]) / static_cast<float>(std::max<short>(size[1], 1));
  last_ = at;
  const Pose pose = poseOf(target);
  const float focus = focalDistance();
  switch (handling_) {
    case Handling::Orbit: {
      constexpr float kHalfTurn = std::numbers::pi_v<float>;
      // The full width is half a turn: 100 pixels in a view 800 wide are 0.125 of it, or 22.5
      // degrees.
      setPose(target, orbited(pose, avatar_.up, focus, -dx * kHalfTurn, dy * kHalfTurn));
      break;
    }
    case Handling::Pan: {
      // The world follows the pointer at the depth of the focal point.
      float across = focus;
      // The height seen at the focal depth: with a focal distance of 10 and an angle of 90
      // degrees, 2 * 10 * tan(45°) = 20.
      if (target->isOfType(SoPerspectiveCamera::getClassTypeId()))
        across = 2 * focus *
                 std::tan(static_cast<SoPerspectiveCamera*>(target)->heightAngle.getValue() / 2);
      const float aspect =
          static_cast<float>(size[0]) / static_cast<float>(std::max<short>(size[1], 1));
      // The camera goes against the pointer, hence the minus signs. The height times the aspect
      // gives the width, for the sideways share.
      setPose(target, shifted(pose, -dx * across * aspect, -dy * across, 0));
      break;
    }
    case Handling::Dolly: {
      const float by = dy * focus;
      setPose(target, shifted(pose, 0, 0, by));
      target->focalDistance = std::max(kNearestFocus, focus - by);
      break;
    }
    // Nothing to do at once: input_ already has the position, and tick() makes the move.
    case Handling::Motion:
    case Handling::None:
      break;
  }
  return Use::Taken;
}

void WorldNavigation::startTicking() {
  // Leaves a running clock alone; restarting it would lose the time since the last tick.
  if (timer_.isActive()) return;
  clock_.start();
  timer_.start();
  if (!interacting_) {
    interacting_ = true;
    hooks_->setInteracting(true);
  }
}

void WorldNavigation::tick() {
  // After a stall of 250 ms the step still covers only 0.1 s.
  const double seconds = std::min(static_cast<double>(clock_.restart()) / 1000, kLongestTick);
  SoCamera* target = camera();
  bool more = false;
  if (target && glide_) {
    glided_ += seconds;
    setPose(target, glide_->poseAt(glided_));
    if (target->isOfType(SoPerspectiveCamera::getClassTypeId()))
      static_cast<SoPerspectiveCamera*>(target)->heightAngle = glide_->heightAngleAt(glided_);
    if (glide_->over(glided_)) {
      glide_.reset();
      // The glide itself ignores the ground, so the timer runs on for a walker and the next ticks
      // go to motion_.
      more = way_ == Way::Walk;  // then down to the ground
    } else {
      more = true;
    }
  } else if (target && motion_) {
    const Motion motion = input_.motion(way_, avatar_, viewSize());
    // An avatar without input is stepped until it has settled, then left alone.
    if (motion.any() || !motion_->settled()) stepAvatar(motion, seconds);
    more = input_.active() || !motion_->settled();
  } else if (target && input_.active()) {
    const Pose pose = poseOf(target);
    const auto dt = static_cast<float>(seconds);
    if (way_ == Way::Examine) {
      const SbVec2f turn = input_.examineTurn();
      setPose(target, orbited(pose, avatar_.up, focalDistance(), turn[0] * dt, turn[1] * dt));
    } else if (way_ == Way::Plane) {
      const SbVec2f by = input_.examineTurn();  // left and up held, as signs
      const float rate = focalDistance() * kKeyDolly * dt;
      // Up held with a focal distance of 10 moves 10 * 0.5 * 0.016 = 0.08 forward in a tick of 16
      // ms.
      const float forward = by[1] * rate;
      setPose(target, shifted(pose, -by[0] * rate, 0, forward));
      target->focalDistance = std::max(kNearestFocus, focalDistance() - forward);
    }
    more = true;
  }
  if (more) return;
  // Reached when nothing is left to move. Interaction is switched off once for the one time
  // startTicking() switched it on.
  timer_.stop();
  if (interacting_) {
    interacting_ = false;
    hooks_->setInteracting(false);
  }
}

void WorldNavigation::stepAvatar(const Motion& motion, double seconds) {
  SoCamera* target = camera();
  if (!target || !motion_) return;
  // The camera is moved before the collision times go out, so what they set off finds it in its
  // new place.
  setPose(target, motion_->step(poseOf(target), motion, seconds));
  // Each Collision node met says when.
  for (SoNode* node : motion_->newlyMet())
    static_cast<SoVRMLCollision*>(node)->collideTime.setValue(SbTime::getTimeOfDay());
}

// Called with the planes the viewer proposes. A visibility limit of 0 leaves the far plane alone.
// Near 40 and far 100 with a limit of 10 become 5 and 10: the last step keeps the near plane at
// half the far one at most, since the limit alone could put it behind.
SbVec2f WorldNavigation::clipPlanes(void* data, const SbVec2f& nearFar) {
  const auto* self = static_cast<const WorldNavigation*>(data);
  float nearPlane = nearFar[0];
  float farPlane = nearFar[1];
  if (self->avatar_.visibilityLimit > 0)
    farPlane = std::min(farPlane, self->avatar_.visibilityLimit);
  // A walker or flyer comes as close as its collision distance to a wall, and still sees it.
  if (moving(self->way_))
    nearPlane = std::min(nearPlane, self->avatar_.collisionDistance * kNearShare);
  nearPlane = std::min(nearPlane, farPlane * kNearShare);
  return {nearPlane, farPlane};
}

// The callback reads the avatar and the way from this object each time it is called.
void WorldNavigation::setClipping() {
  viewer_->setAutoClippingStrategy(SoQtViewer::VARIABLE_NEAR_PLANE, kNearPlaneValue, clipPlanes,
                                   this);
}

SoCamera* WorldNavigation::camera() const { return viewer_->getCamera(); }

SbVec2s WorldNavigation::viewSize() const {
  return viewer_->getViewportRegion().getViewportSizePixels();
}

// Kept above zero because the wheel, drags and arrows move by a share of it: at zero they would
// stop for good.
float WorldNavigation::focalDistance() const {
  const SoCamera* target = camera();
  return target ? std::max(kNearestFocus, target->focalDistance.getValue()) : 1.0f;
}

}  // namespace pelorane::coin
