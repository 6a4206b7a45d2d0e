// "Enregistrer l'image...": the view as it is drawn, written to a PNG file the user names.
#pragma once

#include <QImage>
#include <QString>

class QWidget;
class SoQtViewer;

namespace pelorane::coin {

class FramePieces;

// The view drawn again off the screen at its size: the same scene, camera and headlight, whole
// when the viewer's frames come in `pieces` (nullptr for none).
QImage viewImage(SoQtViewer* viewer, FramePieces* pieces);

// Asks the user where to save the image, offering `suggested`, through Qt's own file dialog
// (in French once Qt's French texts are loaded, its files' sizes and dates too); empty when the
// user gives up.
QString askImageFile(QWidget* parent, const QString& suggested);

}  // namespace pelorane::coin
