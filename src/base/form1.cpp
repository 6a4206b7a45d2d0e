// The form's construction from its description and the binding of its events by name.
#include "form1.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

#include "ui_form1.h"

namespace base {

// The map is built at the first call and shared from then on. A handler the form description names
// must have its entry here, or Bind throws.
const std::map<QString, TForm1::Handler>& TForm1::Handlers() {
  static const std::map<QString, Handler> handlers = {
      {"FormCreate", &TForm1::FormCreate},
      {"FormClose", &TForm1::FormClose},
      {"Timer1Timer", &TForm1::Timer1Timer},
      {"PleincranClick", &TForm1::PleincranClick},
      {"Quitter1Click", &TForm1::Quitter1Click},
      {"Apropos1Click", &TForm1::Apropos1Click},
      {"Rafraichir1Click", &TForm1::Rafraichir1Click},
      {"Ouvrir1Click", &TForm1::Ouvrir1Click},
      {"CosmoPlayer1Click", &TForm1::CosmoPlayer1Click},
      {"ApplicationEvents1Activate", &TForm1::ApplicationEvents1Activate},
  };
  return handlers;
}

// FormCreate runs inside this constructor and reads the arguments and the settings path, so both
// are stored before the body starts.
TForm1::TForm1(platform::TApplication& application, platform::FileDialogs& fileDialogs,
               std::vector<std::string> arguments, std::string settingsFile)
    : OpenDialog(fileDialogs),
      Application(application),
      arguments_(std::move(arguments)),
      settingsFile_(std::move(settingsFile)) {
  Dispatch = [this](const std::function<void()>& handler) { Application.Guard(handler); };
  // This call runs outside Guard: an unknown handler name leaves the constructor as an exception,
  // unlike an error raised in FormCreate.
  LoadDescription();
  // The form's creation catches what FormCreate raises: the error box shows and the window
  // still comes up.
  if (auto onCreate = Bind("Form1.OnCreate", property("OnCreate").toString())) onCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::LoadDescription() {
  Ui::TForm1 description;
  // Must come first: it creates the menus and sets the dynamic properties read below. A property
  // the description lacks reads as an empty string, 0 or false.
  description.setupUi(this);
  MainMenu1 = description.MainMenu1;

  OpenDialog.Title = property("OpenDialog.Title").toString();
  OpenDialog.Filter = property("OpenDialog.Filter").toString();
  OpenDialog.FileName = property("OpenDialog.FileName").toString();
  OpenDialog.DefaultExt = property("OpenDialog.DefaultExt").toString();

  // FormCreate enables the timer once the command line's world is loaded, and Timer1Timer disables
  // it at its first tick, so the window is maximised once per start.
  Timer1 = new platform::TTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->SetInterval(property("Timer1.Interval").toInt());
  Timer1->SetEnabled(property("Timer1.Enabled").toBool());
  Timer1->OnTimer = Bind("Timer1.OnTimer", property("Timer1.OnTimer").toString());

  ApplicationEvents1 = new platform::TApplicationEvents(this);
  ApplicationEvents1->setObjectName("ApplicationEvents1");
  ApplicationEvents1->OnActivate =
      Bind("ApplicationEvents1.OnActivate", property("ApplicationEvents1.OnActivate").toString());

  auto onClose = Bind("Form1.OnClose", property("OnClose").toString());
  // OnClose passes no sender, so the form stands in for it.
  OnClose = [this, onClose] { onClose(this); };

  Fichier1 = BindItem(description.Fichier1->menuAction());
  Ouvrir1 = BindItem(description.Ouvrir1);
  Rafraichir1 = BindItem(description.Rafraichir1);
  N1 = BindItem(description.N1);
  Quitter1 = BindItem(description.Quitter1);
  Navigateur1 = BindItem(description.Navigateur1->menuAction());
  CosmoPlayer1 = BindItem(description.CosmoPlayer1);
  Cortona1 = BindItem(description.Cortona1);
  Blaxxun1 = BindItem(description.Blaxxun1);
  Pivoron1 = BindItem(description.Pivoron1);
  N3 = BindItem(description.N3);
  Pleincran = BindItem(description.Pleincran);
  N2 = BindItem(description.N2->menuAction());
  Apropos1 = BindItem(description.Apropos1);

  // Built only after the items above are bound, since it copies their pointers. Each of the six
  // gets the whole list, itself included.
  const std::vector<platform::TMenuItem*> clientMenu = {CosmoPlayer1, Cortona1, Blaxxun1,
                                                        Pivoron1,     N3,       Pleincran};
  for (platform::TMenuItem* item : clientMenu) item->SetSiblings(clientMenu);
}

platform::TMenuItem* TForm1::BindItem(QAction* action) {
  // A submenu's action takes its name from the menu.
  if (action->objectName().isEmpty() && action->menu()) {
    // The name is set before the item is wrapped, because the event's key in bindings_ is built
    // from it.
    action->setObjectName(action->menu()->objectName());
  }
  auto* item = new platform::TMenuItem(action);
  const QString handler = action->property("OnClick").toString();
  if (!handler.isEmpty()) item->OnClick = Bind(item->Name() + ".OnClick", handler);
  return item;
}

// An empty name gives an empty function, which the constructor tests before calling. Otherwise the
// result captures this form and must not outlive it.
std::function<void(QObject*)> TForm1::Bind(const QString& event, const QString& handlerName) {
  if (handlerName.isEmpty()) return {};
  const auto found = Handlers().find(handlerName);
  if (found == Handlers().end()) {
    throw std::logic_error(
        ("The form description names an unknown handler: " + handlerName).toStdString());
  }
  // Recorded only once the handler is found, so EventBindings lists no unresolved name; binding an
  // event again replaces its entry.
  bindings_[event] = handlerName;
  const Handler handler = found->second;
  // Capturing by reference is enough inside, as Guard runs the handler before it returns.
  return [this, handler](QObject* sender) { Application.Guard([&] { (this->*handler)(sender); }); };
}

// The order is a contract: FormCreate and CheckedClient turn index i into client number i + 1.
std::vector<platform::TMenuItem*> TForm1::ClientItems() const {
  return {CosmoPlayer1, Cortona1, Blaxxun1, Pivoron1};
}

// Blaxxun1 checked, at index 2, gives 3; no mark gives 0, the value ActiveClient has without a
// control. CreateClientControl compares the two, and FormClose saves this result.
int TForm1::CheckedClient() const {
  const auto items = ClientItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->Checked()) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace base
