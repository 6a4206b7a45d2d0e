#include "view_image.h"

#include <Inventor/Qt/viewers/SoQtViewer.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoSceneManager.h>

#include <QFileDialog>
#include <QGLWidget>
#include <QOpenGLFramebufferObject>

#include "drawing/frame_pieces.h"
#include "french_file_details.h"

namespace pelorane::coin {

QImage viewImage(SoQtViewer* viewer, FramePieces* pieces) {
  auto* widget = qobject_cast<QGLWidget*>(viewer->getGLWidget());
  SoSceneManager* manager = viewer->getSceneManager();
  if (!widget || !manager || !manager->getSceneGraph()) return {};
  // Drawn again into a framebuffer of the view's own context, with the viewer's own render
  // action and its caches: what is on the screen cannot be read back reliably once shown, and
  // Coin's own off-screen contexts are not always to be had (a virtual X server has none).
  widget->makeCurrent();
  const SbVec2s size = viewer->getViewportRegion().getViewportSizePixels();
  QOpenGLFramebufferObject frame(QSize(size[0], size[1]),
                                 QOpenGLFramebufferObject::CombinedDepthStencil);
  if (!frame.isValid() || !frame.bind()) return {};
  manager->render(TRUE, TRUE);
  while (pieces && pieces->unfinished()) {
    pieces->continueFrame();
    manager->render(FALSE, FALSE);
  }
  QImage image = frame.toImage();
  frame.release();
  viewer->scheduleRedraw();
  return image.convertToFormat(QImage::Format_RGB32);
}

QString askImageFile(QWidget* parent, const QString& suggested) {
  QFileDialog dialog(parent, QStringLiteral("Enregistrer l'image"), suggested,
                     QStringLiteral("Images PNG (*.png)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setProxyModel(new FrenchFileDetails(&dialog));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace pelorane::coin
