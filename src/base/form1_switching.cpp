// Moving the world to another client, and offering to reload a world changed on disk.
#include "form1.h"
#include "platform/files.h"

namespace base {

void TForm1::CosmoPlayer1Click(QObject* Sender) {
  auto* item = static_cast<platform::TMenuItem*>(Sender);
  if (item->Checked()) return;
  item->SetChecked(true);
  // Without a control the choice takes effect at the next load.
  if (ActiveClient == 0) return;
  DestroyActiveControl();
  ActiveClient = 0;
  CreateClientControl();
  Rafraichir1Click(this);
}

void TForm1::DestroyActiveControl() {
  switch (ActiveClient) {
    case 1:
      CosmoControl.reset();
      break;
    case 2:
      CortonaControl.reset();
      break;
    case 3:
      BlaxxunControl.reset();
      break;
    case 4:
      PivoronControl.reset();
      break;
    default:
      break;
  }
}

void TForm1::ApplicationEvents1Activate(QObject*) {
  // Coming back while the question is open must not ask it a second time on top of the first.
  if (ActiveClient == 0 || askingToReload_) return;
  if (platform::FileAge(WorldFileName) == WorldFileAge) return;

  askingToReload_ = true;
  const platform::TModalResult answer =
      Application.Confirm("Le fichier VRML a été modifié. Voulez-vous le recharger?");
  askingToReload_ = false;

  if (answer == platform::TModalResult::mrYes) {
    Rafraichir1Click(this);
  } else {
    WorldFileAge = platform::FileAge(WorldFileName);
  }
}

}  // namespace base
