#include "pointer_sensors.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/VRMLnodes/SoVRMLCylinderSensor.h>
#include <Inventor/VRMLnodes/SoVRMLPlaneSensor.h>
#include <Inventor/VRMLnodes/SoVRMLSphereSensor.h>
#include <Inventor/VRMLnodes/SoVRMLTouchSensor.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/projectors/SbCylinderPlaneProjector.h>
#include <Inventor/projectors/SbPlaneProjector.h>
#include <Inventor/projectors/SbSpherePlaneProjector.h>

namespace pelorane::coin {
namespace {

// The world's time, which its TimeSensors and scripts follow too.
SbTime worldTime() {
  const SoField* realTime = SoDB::getGlobalField("realTime");
  if (realTime && realTime->isOfType(SoSFTime::getClassTypeId()))
    return static_cast<const SoSFTime*>(realTime)->getValue();
  return SbTime::getTimeOfDay();
}

// A TouchSensor tells of a click once: isActive TRUE at the press on its geometry, touchTime
// when the button comes up over that geometry, then isActive FALSE. Its type stays Coin's, so
// that reading, writing and the rest of the component know it as a TouchSensor.
class TouchSensor : public SoVRMLTouchSensor {
 public:
  static void* create() { return new TouchSensor; }

  void handleEvent(SoHandleEventAction* action) override {
    const SoEvent* event = action->getEvent();
    const bool press = SO_MOUSE_PRESS_EVENT(event, BUTTON1);
    const bool release = SO_MOUSE_RELEASE_EVENT(event, BUTTON1);
    const bool move = event->isOfType(SoLocation2Event::getClassTypeId());
    if (!enabled.getValue()) {
      if (active_) setActive(false);
      return;
    }
    if (!press && !release && !move) return;
    const SoPickedPoint* picked = action->getPickedPoint();
    const bool over = picked && liesUnder(*action, *picked);
    if (press && over && !active_) setActive(true);
    if (over != isOver.getValue()) isOver = over;
    if (over) tellHit(*action, *picked);
    if (release && active_) {
      if (over) touchTime = worldTime();
      setActive(false);
    }
  }

 private:
  // The sensor's geometry is what its parent holds: the point picked lies under that parent.
  static bool liesUnder(SoHandleEventAction& action, const SoPickedPoint& picked) {
    const auto* here = static_cast<const SoFullPath*>(action.getCurPath());
    SoPath* parent = here->copy(0, here->getLength() - 1);
    parent->ref();
    const bool under = picked.getPath()->containsPath(parent);
    parent->unref();
    return under;
  }

  void tellHit(SoHandleEventAction& action, const SoPickedPoint& picked) {
    const auto* here = static_cast<const SoFullPath*>(action.getCurPath());
    SoNode* parent = here->getNode(here->getLength() - 2);
    const SbMatrix& toObject = picked.getWorldToObject(parent);
    SbVec3f normal;
    toObject.multDirMatrix(picked.getNormal(), normal);
    hitNormal_changed = normal;
    SbVec3f point;
    toObject.multVecMatrix(picked.getPoint(), point);
    hitPoint_changed = point;
    SbVec4f texture;
    picked.getImageToObject(parent).multVecMatrix(picked.getTextureCoords(), texture);
    const float w = texture[3] != 0 ? texture[3] : 1.0F;
    hitTexCoord_changed = SbVec2f(texture[0] / w, texture[1] / w);
  }

  void setActive(bool active) {
    active_ = active;
    isActive = active;
  }

  bool active_ = false;
};

// The virtual shapes a drag sensor's pointer is tracked on, set where the drag starts, in the
// sensor's own space.
void shape(SbPlaneProjector& projector, const SbVec3f& start) {
  projector.setPlane(SbPlane(SbVec3f(0, 0, 1), start));
}

void shape(SbCylinderPlaneProjector& projector, const SbVec3f& start) {
  const SbLine axis(SbVec3f(0, 0, 0), SbVec3f(0, 1, 0));
  projector.setCylinder(SbCylinder(axis, (axis.getClosestPoint(start) - start).length()));
}

void shape(SbSpherePlaneProjector& projector, const SbVec3f& start) {
  projector.setSphere(SbSphere(SbVec3f(0, 0, 0), start.length()));
}

// A drag sensor that also says where the pointer is on its virtual shape, with each move while
// it is active (trackPoint_changed, unclamped).
template <class Sensor, class Projector>
class TrackingSensor : public Sensor {
 public:
  static void* create() { return new TrackingSensor; }

 protected:
  SbBool dragStart() override {
    if (!Sensor::dragStart()) return FALSE;
    shape(projector_, this->getLocalStartingPoint());
    return TRUE;
  }

  void drag() override {
    Sensor::drag();
    projector_.setViewVolume(this->getViewVolume());
    projector_.setWorkingSpace(this->getLocalToWorldMatrix());
    this->trackPoint_changed = projector_.project(this->getNormalizedLocaterPosition());
  }

 private:
  Projector projector_;
};

}  // namespace

void installPointerSensors() {
  SoType::overrideType(SoVRMLTouchSensor::getClassTypeId(), &TouchSensor::create);
  SoType::overrideType(SoVRMLPlaneSensor::getClassTypeId(),
                       &TrackingSensor<SoVRMLPlaneSensor, SbPlaneProjector>::create);
  SoType::overrideType(SoVRMLCylinderSensor::getClassTypeId(),
                       &TrackingSensor<SoVRMLCylinderSensor, SbCylinderPlaneProjector>::create);
  SoType::overrideType(SoVRMLSphereSensor::getClassTypeId(),
                       &TrackingSensor<SoVRMLSphereSensor, SbSpherePlaneProjector>::create);
}

}  // namespace pelorane::coin
