/*
 * Opening the output happens in two stages: the OpenAL library is loaded and its functions are
 * looked up by name, then the default device gets a context that is made current. Both results
 * stay in one process-wide record, so a repeated call returns the same function table at once,
 * while a failure leaves the record ready for another attempt. Closing undoes the second stage
 * only, and the library stays loaded.
 */
#include "openal_device.h"

#include <dlfcn.h>

namespace pelorane::coin {
namespace {

// The handle is set only once every function has been found. Between calls from outside, device
// and context are either both set or both null, so testing the context is enough.
struct Library {
  void* handle = nullptr;
  OpenAl al{};
  ALCdevice* (*openDevice)(const ALCchar*) = nullptr;
  ALCboolean (*closeDevice)(ALCdevice*) = nullptr;
  ALCcontext* (*createContext)(ALCdevice*, const ALCint*) = nullptr;
  void (*destroyContext)(ALCcontext*) = nullptr;
  ALCboolean (*makeContextCurrent)(ALCcontext*) = nullptr;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

Library& library() {
  static Library loaded;
  return loaded;
}

template <typename Function>
bool resolve(void* handle, const char* name, Function*& function) {
  // dlsym hands back an object pointer for what is a function.
  function = reinterpret_cast<Function*>(dlsym(handle, name));  // NOLINT
  return function != nullptr;
}

bool load(Library& lib, QString* problem) {
  if (lib.handle) return true;
  // The run-time name: the unversioned one comes with the development package only.
  void* handle = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    *problem = QStringLiteral("bibliothèque OpenAL absente (paquet libopenal1)");
    return false;
  }
  OpenAl& al = lib.al;
  // The chain stops at the first name not found. Pointers already filled in then belong to a
  // library about to be unloaded; they stay unused because the handle is still null, and the next
  // attempt looks them all up again.
  const bool all =
      resolve(handle, "alcOpenDevice", lib.openDevice) &&
      resolve(handle, "alcCloseDevice", lib.closeDevice) &&
      resolve(handle, "alcCreateContext", lib.createContext) &&
      resolve(handle, "alcDestroyContext", lib.destroyContext) &&
      resolve(handle, "alcMakeContextCurrent", lib.makeContextCurrent) &&
      resolve(handle, "alGetError", al.getError) &&
      resolve(handle, "alGenSources", al.genSources) &&
      resolve(handle, "alDeleteSources", al.deleteSources) &&
      resolve(handle, "alGenBuffers", al.genBuffers) &&
      resolve(handle, "alDeleteBuffers", al.deleteBuffers) &&
      resolve(handle, "alBufferData", al.bufferData) && resolve(handle, "alSourcei", al.sourcei) &&
      resolve(handle, "alSourcef", al.sourcef) && resolve(handle, "alSource3f", al.source3f) &&
      resolve(handle, "alSourcePlay", al.sourcePlay) &&
      resolve(handle, "alSourceStop", al.sourceStop) &&
      resolve(handle, "alGetSourcei", al.getSourcei) &&
      resolve(handle, "alListenerf", al.listenerf) &&
      resolve(handle, "alDistanceModel", al.distanceModel);
  if (!all) {
    dlclose(handle);
    *problem = QStringLiteral("bibliothèque OpenAL incomplète");
    return false;
  }
  lib.handle = handle;
  return true;
}

}  // namespace

const OpenAl* openAudioDevice(QString* problem) {
  Library& lib = library();
  if (!load(lib, problem)) return nullptr;
  if (lib.context) return &lib.al;
  lib.device = lib.openDevice(nullptr);
  if (!lib.device) {
    *problem = QStringLiteral("aucun périphérique audio");
    return nullptr;
  }
  lib.context = lib.createContext(lib.device, nullptr);
  // Failure is undone in reverse order, context before device, and both pointers are cleared so
  // that the next call starts from opening the device.
  if (!lib.context || !lib.makeContextCurrent(lib.context)) {
    if (lib.context) lib.destroyContext(lib.context);
    lib.context = nullptr;
    lib.closeDevice(lib.device);
    lib.device = nullptr;
    *problem = QStringLiteral("périphérique audio inutilisable");
    return nullptr;
  }
  // The sounds' gains are worked out by the component, as VRML97 lays them out.
  lib.al.distanceModel(AL_NONE);
  return &lib.al;
}

void closeAudioDevice() {
  Library& lib = library();
  if (!lib.context) return;
  // The context stops being current before it is destroyed, and its device is closed last.
  lib.makeContextCurrent(nullptr);
  lib.destroyContext(lib.context);
  lib.closeDevice(lib.device);
  lib.context = nullptr;
  lib.device = nullptr;
}

}  // namespace pelorane::coin
