// Draws a Coin scene into an image through framebuffer objects of the current OpenGL context.
#pragma once

#include <Inventor/actions/SoGLRenderAction.h>

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

class SoNode;

namespace pelorane::thumbnailer {

class Framebuffers;

// Draws scenes into size x size images, again and again: its framebuffers and Coin's caches
// of what it drew last stay from one image to the next, as in a window's view. Made and used
// while one OpenGL context is current.
class OffscreenRenderer {
 public:
  explicit OffscreenRenderer(int size);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // The image of `scene`, premultiplied, transparent where nothing was drawn; a null image and
  // `error` set when the context cannot draw it.
  QImage render(SoNode* scene, QString* error);
  // Draws `scene` and waits until it is drawn, without reading the image back, as a window's
  // frame does; false and `error` set when the context cannot draw it.
  bool draw(SoNode* scene, QString* error);

 private:
  int size_;
  std::unique_ptr<Framebuffers> framebuffers_;
  QObject batchesOwner_;  // goes after the action
  SoGLRenderAction action_;
};

// One image of `scene`, as OffscreenRenderer draws it.
QImage renderScene(SoNode* scene, int size, QString* error);

}  // namespace pelorane::thumbnailer
