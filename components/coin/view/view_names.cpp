/*
 * Puts French labels, accessible names and tooltips on widgets that the viewers have made. Buttons
 * are recognised by their place in the list, wheels by the text of their label. Nothing is
 * remembered between calls, so each function can be called again on the same widgets.
 */
#include "view_names.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <array>

namespace pelorane::coin {
namespace {

struct WheelWords {
  const char* coin;   // Coin's label
  const char* shown;  // ours
  const char* name;   // what the wheel does
};

// The first column is compared with the label's present text and must match it exactly, case
// included.
constexpr std::array kWheels = {
    WheelWords{"RotX", "Rot. X", "Tourner autour de l'axe horizontal"},
    WheelWords{"RotY", "Rot. Y", "Tourner autour de l'axe vertical"},
    WheelWords{"Dolly", "Recul", "Avancer ou reculer"},
    WheelWords{"Zoom", "Zoom", "Zoomer"},
    WheelWords{"Tilt", "Inclin.", "Incliner la vue"},
    WheelWords{"Rotate", "Rotation", "Tourner la vue"},
    WheelWords{"transX", "Dépl. X", "Déplacer la vue horizontalement"},
    WheelWords{"transY", "Dépl. Y", "Déplacer la vue verticalement"},
};

// Entry i goes to button i, so the order here has to follow that of the buttons.
constexpr std::array kCommonButtons = {
    "Mode sélection : les clics vont au monde",
    "Mode navigation : faire glisser déplace la vue",
    "Revenir au point de vue de départ",
    "Faire de cette vue le point de départ",
    "Voir tout le monde",
    "Viser : cliquer sur ce qu'il faut rapprocher",
};
constexpr const char* kCamera = "Vue en perspective ou orthogonale";
constexpr std::array kAxes = {
    "Regarder le long de l'axe X",
    "Regarder le long de l'axe Y",
    "Regarder le long de l'axe Z",
};

void name(QWidget* widget, const char* text) {
  const QString words = QString::fromUtf8(text);
  widget->setAccessibleName(words);
  widget->setToolTip(words);
}

}  // namespace

void nameView(QWidget* view) {
  if (!view) return;
  view->setAccessibleName(QStringLiteral("Vue 3D du monde"));
  view->setAccessibleDescription(
      QStringLiteral("Faire glisser déplace la vue ; un clic sur un objet sensible ou un lien "
                     "l'active"));
}

// The number of buttons tells the viewers apart. Six get the common names only; seven also get the
// camera's on the last; ten get the axes on 6 to 8 and the camera's on 9. Below six none is named,
// and with another number, such as eight, only the first six are.
void nameViewerButtons(const QList<QPushButton*>& buttons) {
  const int common = static_cast<int>(kCommonButtons.size());
  const int axes = static_cast<int>(kAxes.size());
  if (buttons.size() < common) return;
  for (int i = 0; i < common; ++i) name(buttons[i], kCommonButtons.at(i));
  const int extra = static_cast<int>(buttons.size()) - common;
  if (extra == axes + 1) {
    for (int i = 0; i < axes; ++i) name(buttons[common + i], kAxes.at(i));
  }
  if (extra == 1 || extra == axes + 1) name(buttons.last(), kCamera);
}

void frenchWheel(QWidget* label, QWidget* wheel) {
  auto* text = qobject_cast<QLabel*>(label);
  if (!text) return;
  for (const WheelWords& words : kWheels) {
    const QString shown = QString::fromUtf8(words.shown);
    // A label already in French matches as well, so that a second call still finds the wheel to
    // name.
    if (text->text() != QLatin1String(words.coin) && text->text() != shown) continue;
    // Text and name are written only where they differ, so a repeated call changes nothing.
    if (text->text() != shown) text->setText(shown);
    if (wheel && wheel->accessibleName() != QString::fromUtf8(words.name)) name(wheel, words.name);
    return;
  }
}

}  // namespace pelorane::coin
