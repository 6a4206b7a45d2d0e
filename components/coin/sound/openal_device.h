// The process's audio output through OpenAL, loaded at run time when the first world that has
// sound is shown (a world without sound never loads it), its default device opened once.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <QString>

namespace pelorane::coin {

// The functions of OpenAL the component uses.
struct OpenAl {
  ALenum (*getError)();
  void (*genSources)(ALsizei, ALuint*);
  void (*deleteSources)(ALsizei, const ALuint*);
  void (*genBuffers)(ALsizei, ALuint*);
  void (*deleteBuffers)(ALsizei, const ALuint*);
  void (*bufferData)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei);
  void (*sourcei)(ALuint, ALenum, ALint);
  void (*sourcef)(ALuint, ALenum, ALfloat);
  void (*source3f)(ALuint, ALenum, ALfloat, ALfloat, ALfloat);
  void (*sourcePlay)(ALuint);
  void (*sourceStop)(ALuint);
  void (*getSourcei)(ALuint, ALenum, ALint*);
  void (*listenerf)(ALenum, ALfloat);
  void (*distanceModel)(ALenum);
};

// The output, ready; nullptr with `problem` set, in French, when there is none: no OpenAL
// library, or no device it can open. Asked again, it tries again.
const OpenAl* openAudioDevice(QString* problem);

// Closes the device, so that what it wrote is whole (OpenAL's file output writes its header
// then). Sounds still playing are cut.
void closeAudioDevice();

}  // namespace pelorane::coin
