// Textures read through Qt (Debian's Coin has no image library of its own): regular files
// only, relative names against the file naming them, and a bound on the decoded size.
#pragma once

#include <QString>

class SbImage;

namespace pelorane::coin {

// Largest side a texture keeps; larger images are scaled down to fit. An image too large to
// decode whole is refused unless its format decodes at a smaller size (JPEG).
inline constexpr int kMaxTextureSide = 8192;

// Reads `name` into `image`. A relative name is taken against the folder of `namingFile`,
// never against the current folder. False when the image cannot be read; `warning` tells
// what was changed or why it failed, when the user should hear of it.
// `read`, when given, receives the name of the file read.
bool readTextureImage(const QString& name, const QString& namingFile, SbImage* image,
                      QString* warning, QString* read = nullptr);

}  // namespace pelorane::coin
