// The words of the viewers' own widgets in French, for the eye and for screen readers: Coin's
// viewers label their wheels in English ("RotX", "Dolly") and leave the view and its buttons
// without names.
#pragma once

#include <QList>

class QPushButton;
class QWidget;

namespace pelorane::coin {

// Names the 3D view.
void nameView(QWidget* view);

// Names the buttons beside the view, in the viewers' order: the six every viewer has, then the
// examiner's camera, or the plane viewer's three axes and camera.
void nameViewerButtons(const QList<QPushButton*>& buttons);

// Writes a wheel's label in French and names the wheel. Coin's viewers may write the label
// anew (the examiner's "Dolly" becomes "Zoom" with another camera): call it again then.
void frenchWheel(QWidget* label, QWidget* wheel);

}  // namespace pelorane::coin
