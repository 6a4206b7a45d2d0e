// Reads a world into a Coin scene graph: gzip or plain, VRML97 or VRML 1.0, Inline files and
// textures relative to the file that names them, and a tolerant parse that skips what Coin
// does not know instead of rejecting the whole world.
#pragma once

#include <QString>
#include <QStringList>

class SoSeparator;

namespace pelorane::coin {

struct ReadResult {
  SoSeparator* root = nullptr;  // referenced once for the caller; nullptr on failure
  QString error;                // on failure: the first error, with its line when known
  QStringList warnings;         // what was skipped or could not be fetched
};

// Installs Coin's callbacks for Inline files, images and read errors. Call once, after Coin
// is initialised and before the first readWorld.
void installWorldReading();

ReadResult readWorld(const QString& path);

}  // namespace pelorane::coin
