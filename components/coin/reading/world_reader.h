// Reads a world into a Coin scene graph: gzip or plain, VRML97 or VRML 1.0, Inline files,
// EXTERNPROTO files and textures relative to the file that names them, and a tolerant parse
// that skips what Coin does not know instead of rejecting the whole world.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class SoSeparator;
class SoVRMLGroup;

namespace pelorane::coin {

class WorldFiles;
struct PreparedFile;

struct ReadResult {
  SoSeparator* root = nullptr;  // referenced once for the caller; nullptr on failure
  QString error;                // on failure: the first error, with its line when known
  QStringList warnings;         // what was skipped or could not be fetched
  QStringList parts;  // the files read besides the world's own: Inlines, EXTERNPROTOs, textures
};

// Installs Coin's callbacks for Inline and EXTERNPROTO files, images and read errors. Call
// once, after Coin is initialised and before the first readWorld.
void installWorldReading();

// The scene of a world whose file, and the parts it names, `files` has read ahead (on any
// thread); the rest is read here. Coin's reader is not thread-safe: GUI thread only.
ReadResult buildWorld(WorldFiles& files, const std::shared_ptr<PreparedFile>& world);

// Reads ahead and builds at once.
ReadResult readWorld(const QString& path);

struct StringScene {
  SoVRMLGroup* group = nullptr;  // referenced once for the caller; nullptr on failure
  QString error;                 // on failure, in French, with its line when known
};

// VRML97 text a script gives (Browser.createVrmlFromString), read as a world's file is: within
// the same bounds, its long lists taken out and put back. GUI thread only.
StringScene readVrmlString(const QString& text);

}  // namespace pelorane::coin
