/*
 * Rewords a built viewer in place: it looks through the widgets under the viewer's base widget,
 * replaces the wheel labels it knows and sets the buttons' tooltips by position. A label already
 * reworded, or one not in the table, is left as it is, so the call can be repeated.
 */
#include "viewer_decorations.h"

#include <Inventor/Qt/viewers/SoQtFullViewer.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <utility>

namespace pelorane::coin {
namespace {

// SoQt's wheel labels and ours.
constexpr std::array<std::pair<const char*, const char*>, 8> kWheels{{
    {"RotX", "Basculer"},
    {"RotY", "Tourner"},
    {"Dolly", "Distance"},
    {"Zoom", "Zoom"},
    {"Tilt", "Incliner"},
    {"Rotate", "Tourner"},
    {"transX", "Horizontal"},
    {"transY", "Vertical"},
}};

// The buttons every viewer has, in the order SoQt makes them.
constexpr std::array kCommonButtons{
    "Désigner : le pointeur agit sur le monde",
    "Naviguer : le pointeur déplace la vue",
    "Retour au départ",
    "Faire de cette vue le départ",
    "Tout voir",
    "Viser : la vue s'approche du point cliqué",
};
// Those the examiner adds after them, and those the plane viewer adds.
constexpr std::array kExaminerButtons{"Perspective ou projection parallèle"};
constexpr std::array kPlaneButtons{"Vue selon l'axe X", "Vue selon l'axe Y", "Vue selon l'axe Z",
                                   "Perspective ou projection parallèle"};

}  // namespace

void frenchDecorations(SoQtViewer* viewer) {
  // The cast below relies on this test; a viewer of another type has none of the decorations
  // handled here.
  if (!viewer->isOfType(SoQtFullViewer::getClassTypeId())) return;
  auto* full = static_cast<SoQtFullViewer*>(viewer);
  full->setPopupMenuEnabled(FALSE);
  QWidget* base = full->getBaseWidget();
  if (!base) return;
  for (QLabel* label : base->findChildren<QLabel*>()) {
    for (const auto& [english, french] : kWheels) {
      // The loop goes on with the new text, which is harmless as long as no French word is also
      // another entry's English one.
      if (label->text() == QLatin1String(english)) label->setText(QString::fromUtf8(french));
    }
  }
  const QList<QPushButton*> buttons = base->findChildren<QPushButton*>();
  // A text with no button at its index is dropped.
  const auto tip = [&](int index, const char* text) {
    if (index < buttons.size()) buttons[index]->setToolTip(QString::fromUtf8(text));
  };
  int index = 0;
  for (const char* text : kCommonButtons) tip(index++, text);
  // Ten buttons, 6 + 4, mean the plane viewer. Any other number takes the examiner's table: with
  // seven buttons its text lands on index 6, and with six it falls past the end and tip() drops
  // it.
  if (buttons.size() == static_cast<int>(kCommonButtons.size() + kPlaneButtons.size())) {
    for (const char* text : kPlaneButtons) tip(index++, text);
  } else {
    for (const char* text : kExaminerButtons) tip(index++, text);
  }
}

}  // namespace pelorane::coin
