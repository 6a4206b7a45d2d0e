// The main form: the viewer's window, its menu and all of the program's own logic.
#pragma once

#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clients/blaxxun_cc3d.h"
#include "clients/cortona.h"
#include "clients/nxp.h"
#include "clients/ucp.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/menu_item.h"
#include "platform/open_dialog.h"
#include "platform/timer_events.h"

class QMenuBar;

namespace base {

class TForm1 : public platform::TForm {
  Q_OBJECT

 public:
  // `arguments` are the command line's, the program's own name first; `settingsFile` is where
  // VRML.INI lives for this run. Loads the form description, binds its events by name, then
  // runs FormCreate.
  TForm1(platform::TApplication& application, platform::FileDialogs& fileDialogs,
         std::vector<std::string> arguments, std::string settingsFile);
  ~TForm1() override;

  // Components, as the form description names them. These names are the form's own (see
  // "Names" in ARCHITECTURE.md): they stay, and the comments give each item's caption.
  platform::TOpenDialog OpenDialog;
  platform::TTimer* Timer1;
  QMenuBar* MainMenu1;
  platform::TApplicationEvents* ApplicationEvents1;
  platform::TMenuItem* Fichier1;      // "&Fichier"
  platform::TMenuItem* Ouvrir1;       // Fichier > "&Ouvrir ..."
  platform::TMenuItem* Rafraichir1;   // Fichier > "&Rafraichir"
  platform::TMenuItem* N1;            // Fichier > separator above "&Quitter"
  platform::TMenuItem* Quitter1;      // Fichier > "&Quitter"
  platform::TMenuItem* Navigateur1;   // "&Client", the menu of the four clients
  platform::TMenuItem* CosmoPlayer1;  // Client > "Cosmo &Player"
  platform::TMenuItem* Cortona1;      // Client > "&Cortona"
  platform::TMenuItem* Blaxxun1;      // Client > "&Blaxxun"
  platform::TMenuItem* Pivoron1;      // Client > "Pi&voron"
  platform::TMenuItem* N3;            // Client > separator above "P&lein écran"
  platform::TMenuItem* Pleincran;     // Client > "P&lein écran"
  platform::TMenuItem* N2;            // "?", the help menu (not a separator)
  platform::TMenuItem* Apropos1;      // ? > "&A propos ..."

  // Event handlers, bound by name from the form description.
  void FormCreate(QObject* Sender);
  void FormClose(QObject* Sender);
  void Timer1Timer(QObject* Sender);
  void PleincranClick(QObject* Sender);
  void Quitter1Click(QObject* Sender);
  void Apropos1Click(QObject* Sender);
  void Rafraichir1Click(QObject* Sender);
  void Ouvrir1Click(QObject* Sender);
  // The one handler of the four client items, named after the first of them: the sender is
  // the item chosen, so a fifth client would need no new handler.
  void CosmoPlayer1Click(QObject* Sender);
  void ApplicationEvents1Activate(QObject* Sender);

  // The viewer's state.
  bool CosmoInstalled = false;
  bool CortonaInstalled = false;
  bool BlaxxunInstalled = false;
  bool PivoronInstalled = false;
  std::int32_t ActiveClient = 0;
  std::unique_ptr<clients::TCortona> CortonaControl;
  std::unique_ptr<clients::TUcp> CosmoControl;
  std::unique_ptr<clients::TblaxxunCC3D> BlaxxunControl;
  std::unique_ptr<clients::TNxp> PivoronControl;
  std::string WorldFileName;
  std::int32_t WorldFileAge = 0;

  using Handler = void (TForm1::*)(QObject* Sender);
  // The handlers the form description may name.
  static const std::map<QString, Handler>& Handlers();
  // The events of the form description and the names of their handlers ("Ouvrir1.OnClick" ->
  // "Ouvrir1Click").
  const std::map<QString, QString>& EventBindings() const { return bindings_; }

  // The menu items of the four clients in client-number order.
  std::vector<platform::TMenuItem*> ClientItems() const;

 protected:
  void WMDropFiles(platform::TMessage& message) override;

 private:
  void CreateClientControl();
  void CreateCheckedControl();
  template <class Control>
  void PlaceControl(std::unique_ptr<Control>& slot);
  void DestroyActiveControl();
  int CheckedClient() const;
  int ParamCount() const { return static_cast<int>(arguments_.size()) - 1; }
  const std::string& ParamStr(int index) const { return arguments_[index]; }

  void LoadDescription();
  platform::TMenuItem* BindItem(QAction* action);
  std::function<void(QObject*)> Bind(const QString& event, const QString& handlerName);

  platform::TApplication& Application;
  std::vector<std::string> arguments_;
  std::string settingsFile_;
  std::map<QString, QString> bindings_;
  bool creatingControl_ = false;
  bool askingToReload_ = false;
};

}  // namespace base
