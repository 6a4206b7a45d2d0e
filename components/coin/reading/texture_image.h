// Textures read through Qt (Debian's Coin has no image library of its own): regular files
// only, relative names against the file naming them, and bounds on the decoded size that hold
// before anything is decoded.
#pragma once

#include <QString>

class SbImage;

namespace pelorane::coin {

// Largest side a texture keeps; larger images are scaled down to fit.
inline constexpr int kMaxTextureSide = 8192;
// Most pixels a texture is decoded to (64 MB at four bytes a pixel): a JPEG claiming more is
// decoded at a fraction of its size, an image of another format that does is refused unread.
inline constexpr qint64 kMaxDecodedPixels = qint64{16} << 20;
// Most pixels a texture's file may claim, whatever its format: a JPEG decoded at a fraction of
// its size still goes through every block its header claims.
inline constexpr qint64 kMaxTexturePixels = qint64{64} << 20;

// Reads `name` into `image`. A relative name is taken against the folder of `namingFile`,
// never against the current folder (without a naming file it is refused). False when the
// image cannot be read; `warning` tells what was changed or why it failed, when the user
// should hear of it.
// `read`, when given, receives the name of the file read.
bool readTextureImage(const QString& name, const QString& namingFile, SbImage* image,
                      QString* warning, QString* read = nullptr);

}  // namespace pelorane::coin
