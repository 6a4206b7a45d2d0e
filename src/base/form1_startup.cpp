// Start-up (the floating-point setting, the installed clients, the client to use, the world of
// the command line) and the close sequence that remembers the chosen client.
#include <QFile>

#include "clients/client_table.h"
#include "form1.h"
#include "platform/files.h"
#include "platform/fpu.h"
#include "platform/int_syntax.h"
#include "platform/registry.h"
#include "settings_file.h"

namespace base {

namespace {

// A fresh registry key for each probe, closed whatever happens.
bool ProbeKeyExists(const char* probeKey) {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyExA(platform::HKEY_CLASSES_ROOT, probeKey, 0, platform::KEY_READ, &key) !=
      platform::ERROR_SUCCESS) {
    return false;
  }
  platform::RegCloseKey(key);
  return true;
}

}  // namespace

void TForm1::FormCreate(QObject*) {
  // All floating-point exceptions masked, extended precision, round to nearest: the client
  // components' maths must never trap.
  platform::Set8087CW(0x133F);

  ActiveClient = 0;
  bool* installed[] = {&CosmoInstalled, &CortonaInstalled, &BlaxxunInstalled, &PivoronInstalled};
  for (bool* flag : installed) *flag = false;

  const auto items = ClientItems();
  for (std::size_t i = 0; i < clients::kClients.size(); ++i) {
    if (ProbeKeyExists(clients::kClients[i].probeKey)) {
      *installed[i] = true;
      items[i]->SetEnabled(true);
    } else if (i == 0) {
      // Kept on purpose: without Cosmo Player the default mark goes to Cortona, installed or
      // not, so a machine with no client at all shows Cortona checked. A found client or the
      // saved choice moves the mark below.
      Cortona1->SetChecked(true);
    }
  }

  if (!CosmoInstalled && !CortonaInstalled && !BlaxxunInstalled && !PivoronInstalled) {
    Ouvrir1->SetEnabled(false);
    Application.ShowMessage("Aucun client VRML détecté");
    return;
  }

  // The second argument names the client; without it the one chosen last time.
  std::int32_t requested = 0;
  if (ParamCount() >= 2) {
    requested = platform::TryStrToInt(ParamStr(2)).value_or(0);
  } else {
    requested = ReadSavedClient(settingsFile_);
  }
  if (requested >= 1 && requested <= 4 && *installed[requested - 1]) {
    items[requested - 1]->SetChecked(true);
  } else {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (*installed[i]) {
        items[i]->SetChecked(true);
        break;
      }
    }
  }

  // The first argument names the world to load, as given.
  if (ParamCount() >= 1 && platform::FileAge(ParamStr(1)) != -1) {
    WorldFileName = ParamStr(1);
    CreateClientControl();
    Rafraichir1Click(this);
  }

  Timer1->SetEnabled(true);
  DragAcceptFiles(true);
}

void TForm1::FormClose(QObject*) {
  // Kept on purpose: Cortona's control is not destroyed here; it stays until the form, its
  // owner, goes at the end of the application. Tests hold this order: do not complete the list.
  CosmoControl.reset();
  BlaxxunControl.reset();
  PivoronControl.reset();
  WriteSavedClient(settingsFile_, CheckedClient());
}

}  // namespace base
