/*
 * Renders a Coin scene in two stages: draw() traverses it into a multisampled framebuffer, then
 * render() resolves that into a plain one, reads the pixels back and flips them. The constructor
 * builds both framebuffers and configures the Coin action, which later images reuse. A framebuffer
 * that could not be completed is reported by draw(), not by the constructor. The same OpenGL
 * context has to be current from construction to destruction, because the destructor deletes
 * OpenGL objects.
 */
#include "offscreen_render.h"

// Has to precede the OpenGL headers: glext.h declares the framebuffer functions only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/elements/SoGLCacheContextElement.h>

#include <algorithm>

#include "drawing/draw_batches.h"

namespace pelorane::thumbnailer {
namespace {

// Edges are smoothed by multisampling, then resolved into a plain framebuffer to be read.
constexpr GLint kSamples = 4;

GLint samplesToUse() {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A driver limit of 8 gives 4 samples and a limit of 2 gives 2. If the query fails, the limit
  // stays 0 and the storage is single-sampled.
  return std::clamp(maxSamples, 0, kSamples);
}

}  // namespace

// The multisampled framebuffer drawn into and the plain one it is resolved into.
class Framebuffers {
 public:
  Framebuffers(int size, GLint samples) {
    glGenFramebuffers(2, framebuffers_);
    glGenRenderbuffers(3, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size, size);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    // Depth and stencil take the same sample count as the colour buffer; differing counts would
    // make the framebuffer incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size, size);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    // The check concerns the framebuffer bound at that moment, so it comes before the second one
    // is bound.
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[1]);
    // Colour is enough here, since the resolve copies nothing else.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[2]);
    complete_ = complete_ && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[0]);
  }
  ~Framebuffers() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, framebuffers_);
    glDeleteRenderbuffers(3, renderbuffers_);
  }
  Framebuffers(const Framebuffers&) = delete;
  Framebuffers& operator=(const Framebuffers&) = delete;

  bool complete() const { return complete_; }
  GLuint drawn() const { return framebuffers_[0]; }
  GLuint resolved() const { return framebuffers_[1]; }

 private:
  GLuint framebuffers_[2] = {};
  GLuint renderbuffers_[3] = {};
  bool complete_ = false;
};

// The viewport takes shorts, so `size` must not exceed 32767; parseOptions stops at 2048.
OffscreenRenderer::OffscreenRenderer(int size)
    : size_(size),
      framebuffers_(std::make_unique<Framebuffers>(size, samplesToUse())),
      action_(SbViewportRegion(static_cast<short>(size), static_cast<short>(size))) {
  coin::drawInBatches(&action_, &batchesOwner_);
  // Coin files its display lists and textures under this number. A fresh one keeps it from using
  // objects that belong to another OpenGL context.
  action_.setCacheContext(SoGLCacheContextElement::getUniqueCacheContext());
  action_.setTransparencyType(SoGLRenderAction::SORTED_OBJECT_BLEND);
}

// Defined here because unique_ptr needs the complete Framebuffers type to delete it, and the
// header only declares that class.
OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::draw(SoNode* scene, QString* error) {
  if (!framebuffers_->complete()) {
    *error = QStringLiteral("OpenGL ne peut pas dessiner hors écran en %1 x %1").arg(size_);
    return false;
  }
  // Sets the read and draw targets together. An earlier render() left both on the resolved
  // framebuffer, where the next drawing would otherwise land.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_->drawn());
  glViewport(0, 0, size_, size_);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  action_.apply(scene);
  // What Coin left in the error flags says nothing of the drawing's own outcome.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Blocks until the drawing is done. The flags were just emptied, so an error found below arose
  // while finishing.
  glFinish();
  if (glGetError() != GL_NO_ERROR) {
    *error = QStringLiteral("OpenGL n'a pas pu dessiner le monde");
    return false;
  }
  return true;
}

QImage OffscreenRenderer::render(SoNode* scene, QString* error) {
  if (!draw(scene, error)) return {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers_->drawn());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers_->resolved());
  // glReadPixels cannot read a multisampled framebuffer, hence this copy, which averages the
  // samples. Both rectangles must have the same size for such a resolve.
  glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers_->resolved());
  QImage image(size_, size_, QImage::Format_RGBA8888_Premultiplied);
  // A row takes size x 4 bytes, always a multiple of 4, so OpenGL's rows match QImage's without
  // padding: 3 pixels make 12 bytes in both.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, size_, size_, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
  if (glGetError() != GL_NO_ERROR) {
    *error = QStringLiteral("OpenGL n'a pas pu dessiner le monde");
    return {};
  }
  // OpenGL's rows start at the bottom.
  return image.mirrored();
}

QImage renderScene(SoNode* scene, int size, QString* error) {
  // The temporary renderer dies at the end of this statement, so the context must outlive the
  // call.
  return OffscreenRenderer(size).render(scene, error);
}

}  // namespace pelorane::thumbnailer
