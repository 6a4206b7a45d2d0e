// The window's own commands: the maximise timer, full screen, quitting and the about message.
#include "about.h"
#include "form1.h"

namespace base {

void TForm1::Timer1Timer(QObject*) {
  Timer1->SetEnabled(false);
  SetWindowState(platform::wsMaximized);
}

void TForm1::PleincranClick(QObject*) {
  Pleincran->SetChecked(!Pleincran->Checked());
  if (Pleincran->Checked()) {
    SetBorderStyle(platform::bsNone);
    SetWindowState(platform::wsMaximized);
  } else {
    // The window keeps its maximised state and gets its frame back.
    SetBorderStyle(platform::bsSizeable);
  }
}

void TForm1::Quitter1Click(QObject*) { Close(); }

void TForm1::Apropos1Click(QObject*) { Application.ShowMessage(QString::fromUtf8(kAboutText)); }

}  // namespace base
