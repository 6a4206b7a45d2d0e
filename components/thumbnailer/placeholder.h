// The picture of a world the thumbnailer could not see: Pelorane's icon. A file manager's
// sandbox may show the thumbnailer the world file alone, and a world made only of parts kept
// in other files then has nothing of its own to draw.
#pragma once

#include <QImage>

namespace pelorane::thumbnailer {

// Pelorane's icon drawn into a transparent size x size image.
QImage placeholderImage(int size);

}  // namespace pelorane::thumbnailer
