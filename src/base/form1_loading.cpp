// The three roads of a world into the hosted client (Open, a drop, the command line) and the
// reload that ends each of them.
#include <QFile>
#include <cstddef>
#include <string>

#include "form1.h"
#include "platform/files.h"

namespace base {

namespace {

// Names are bytes in the local 8-bit encoding, as the file system gives them; controls take text.
QString FromLocal8Bit(const std::string& name) { return QString::fromLocal8Bit(name.c_str()); }

}  // namespace

template <class Control>
void TForm1::PlaceControl(std::unique_ptr<Control>& slot) {
  slot = std::make_unique<Control>(this);
  slot->SetParent(this);
  slot->SetAlign(platform::alClient);
}

void TForm1::CreateClientControl() {
  // A load that arrives while Cortona's control is being made goes to that control.
  if (ActiveClient != 0 || creatingControl_) return;
  creatingControl_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{creatingControl_};

  // A client chosen while Cortona's control was being made takes its place before the world
  // goes in, so that the client shown is the one checked and saved.
  while (CheckedClient() != ActiveClient) {
    DestroyActiveControl();
    ActiveClient = 0;
    CreateCheckedControl();
  }
}

void TForm1::CreateCheckedControl() {
  if (CosmoPlayer1->Checked()) {
    PlaceControl(CosmoControl);
    ActiveClient = 1;
  } else if (Cortona1->Checked()) {
    PlaceControl(CortonaControl);
    // Kept on purpose, for Cortona only: its control settles its window from the event queue
    // before it takes a world; the other clients are ready once placed.
    Application.ProcessMessages();
    ActiveClient = 2;
  } else if (Blaxxun1->Checked()) {
    PlaceControl(BlaxxunControl);
    ActiveClient = 3;
  } else if (Pivoron1->Checked()) {
    PlaceControl(PivoronControl);
    ActiveClient = 4;
  }
}

void TForm1::Rafraichir1Click(QObject*) {
  // The stamp belongs to this attempt whether the control takes the world or refuses it:
  // coming back to the program then asks only about a later change of the file.
  WorldFileAge = platform::FileAge(WorldFileName);
  switch (ActiveClient) {
    case 1:
      CosmoControl->SetSRC(FromLocal8Bit(WorldFileName));
      break;
    case 2:
      CortonaControl->SetProperty1(
          FromLocal8Bit("file://" + platform::GetFullPathNameA(WorldFileName)));
      break;
    case 3:
      BlaxxunControl->Seturl(FromLocal8Bit(WorldFileName));
      break;
    case 4:
      PivoronControl->SetSRC(FromLocal8Bit(WorldFileName));
      break;
    default:
      break;
  }
  const QString title = FromLocal8Bit(platform::ExtractFileName(WorldFileName)) + " - Pelorane";
  SetCaption(title);
  Application.SetTitle(title);
  Rafraichir1->SetEnabled(true);
}

void TForm1::Ouvrir1Click(QObject*) {
  if (!OpenDialog.Execute()) return;
  const std::string name = QFile::encodeName(OpenDialog.FileName).toStdString();
  if (platform::FileAge(name) == -1) return;
  WorldFileName = name;
  CreateClientControl();
  Rafraichir1Click(this);
}

void TForm1::WMDropFiles(platform::TMessage& message) {
  // The message carries the drop handle in its WParam, as the window's messages do.
  const auto drop =
      reinterpret_cast<platform::HDROP>(message.WParam);  // NOLINT(performance-no-int-to-ptr)
  struct Finish {
    platform::HDROP drop;
    ~Finish() { platform::DragFinish(drop); }
  } finish{drop};

  if (platform::DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0) == 1) {
    // The whole name, however long the system lets it be: its length first, then the name
    // and its ending zero. A name cut short would load another file, or none.
    std::string name(platform::DragQueryFileA(drop, 0, nullptr, 0) + std::size_t{1}, '\0');
    name.resize(
        platform::DragQueryFileA(drop, 0, name.data(), static_cast<platform::UINT>(name.size())));
    WorldFileName = name;
    CreateClientControl();
    Rafraichir1Click(this);
  } else {
    Application.ShowMessage("Un seul fichier à la fois");
  }
}

}  // namespace base
