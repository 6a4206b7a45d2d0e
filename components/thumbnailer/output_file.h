// The thumbnail goes into the very file the caller named, never a new file put in its place:
// a file manager that made the file and holds it open (XFCE's tumbler) reads the image through
// its own descriptor.
#pragma once

#include <QByteArray>
#include <QString>

namespace pelorane::thumbnailer {

// Writes `bytes` into `path` from its start and cuts the file after them, creating it when it
// does not exist. On failure returns false with `error` set, in French, and leaves no image
// behind: a file this call created is removed, one it found is left empty.
bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace pelorane::thumbnailer
