#include "sound_nodes.h"

#include <Inventor/VRMLnodes/SoVRMLAudioClip.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLMacros.h>
#include <Inventor/VRMLnodes/SoVRMLSound.h>
#include <Inventor/actions/SoAudioRenderAction.h>
#include <Inventor/elements/SoSoundElement.h>

namespace pelorane::coin {
namespace {

SoundListener*& listenerNow() {
  static SoundListener* listener = nullptr;
  return listener;
}

// Coin's own Sound would play through Coin's audio device, which stays closed.
class ReportedSound : public SoVRMLSound {
 public:
  void audioRender(SoAudioRenderAction* action) override {
    // Groups traverse again only what held a Sound, and Switches what held one playing.
    SoState* state = action->getState();
    SoSoundElement::setSceneGraphHasSoundNode(state, this, TRUE);
    SoSoundElement::setSoundNodeIsPlaying(state, this, TRUE);
    if (SoundListener* listener = listenerNow()) listener->heard(this, state);
  }
};

void* newSound() { return new ReportedSound; }
void* newAudioClip() { return new AudioClip; }

// An audio traversal goes into an Inline's part, as a drawing does.
void throughInline(SoAction* action, SoNode* node) {
  static_cast<SoVRMLInline*>(node)->doAction(action);
}

}  // namespace

SO_NODE_SOURCE(AudioClip)

void AudioClip::initClass() { SO_NODE_INIT_CLASS(AudioClip, SoNode, "Node"); }

AudioClip::AudioClip() {
  SO_NODE_CONSTRUCTOR(AudioClip);
  isBuiltIn = TRUE;
  SO_VRMLNODE_ADD_EXPOSED_FIELD(description, (""));
  SO_VRMLNODE_ADD_EXPOSED_FIELD(loop, (FALSE));
  SO_VRMLNODE_ADD_EXPOSED_FIELD(pitch, (1.0F));
  SO_VRMLNODE_ADD_EXPOSED_FIELD(startTime, (0.0));
  SO_VRMLNODE_ADD_EXPOSED_FIELD(stopTime, (0.0));
  SO_VRMLNODE_ADD_EMPTY_EXPOSED_MFIELD(url);
  SO_VRMLNODE_ADD_EVENT_OUT(duration_changed);
  SO_VRMLNODE_ADD_EVENT_OUT(isActive);
  isActive.setValue(FALSE);
}

void installSoundNodes() {
  static bool done = false;
  if (done) return;
  done = true;
  AudioClip::initClass();
  SoType::overrideType(SoVRMLAudioClip::getClassTypeId(), newAudioClip);
  SoType::overrideType(SoVRMLSound::getClassTypeId(), newSound);
  SoAudioRenderAction::addMethod(SoVRMLInline::getClassTypeId(), throughInline);
}

void setSoundListener(SoundListener* listener) { listenerNow() = listener; }

}  // namespace pelorane::coin
