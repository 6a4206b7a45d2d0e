// Draws a Coin scene into an image through framebuffer objects of the current OpenGL context.
#pragma once

#include <QImage>
#include <QString>

class SoNode;

namespace pelorane::thumbnailer {

// A size x size image of `scene`, premultiplied, transparent where nothing was drawn; a null
// image and `error` set when the context cannot draw it.
QImage renderScene(SoNode* scene, int size, QString* error);

}  // namespace pelorane::thumbnailer
