// The AudioClip and Sound nodes as the component plays them. Coin's AudioClip reads its files
// through a library of its own, never relative to the file naming it, and Coin's Sound knows
// no ellipsoid: the AudioClip nodes Coin makes are ours, holding the same fields, and each
// Sound, met by an audio traversal, tells the player of the world what is heard and where.
#pragma once

#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSubNode.h>

class SoState;
class SoVRMLSound;

namespace pelorane::coin {

// A VRML97 AudioClip: its fields, which the player reads and whose eventOuts it sends.
class AudioClip : public SoNode {
  SO_NODE_HEADER(AudioClip);

 public:
  static void initClass();
  AudioClip();

  SoSFString description;
  SoSFBool loop;
  SoSFFloat pitch;
  SoSFTime startTime;
  SoSFTime stopTime;
  SoMFString url;
  SoSFTime duration_changed;  // NOLINT(readability-identifier-naming): the VRML name
  SoSFBool isActive;

 protected:
  ~AudioClip() override = default;
};

// Hears the Sound nodes an audio traversal meets.
class SoundListener {
 public:
  virtual ~SoundListener() = default;
  // `sound` is met with the traversal's `state`: its transforms, the listener's place.
  virtual void heard(SoVRMLSound* sound, SoState* state) = 0;
};

// From now on Coin makes our AudioClip nodes and Sound nodes that report to the listener of
// the traversal under way. Once, after Coin is initialised, before any world is read.
void installSoundNodes();

// The listener Sound nodes report to while `listener` is set; nullptr for none.
void setSoundListener(SoundListener* listener);

}  // namespace pelorane::coin
