#include "form.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace platform {

TForm::TForm(QWidget* parent) : QMainWindow(parent), clientArea_(new QWidget(this)) {
  clientArea_->setObjectName("ClientArea");
  auto* layout = new QVBoxLayout(clientArea_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setCentralWidget(clientArea_);
}

void TForm::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::FramelessWindowHint, style == bsNone);
  if (QWindow* window = windowHandle(); window && isVisible()) {
    // A shown window changes its frame in place: hiding it and showing it anew races the
    // window manager, which may drop the new state while it lets go of the old window.
    overrideWindowFlags(flags);
    window->setFlags(flags);
    setWindowState(QtState());
  } else {
    setWindowFlags(flags);
  }
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (isVisible()) {
    ShowInState();
  } else {
    setWindowState(QtState());
  }
}

Qt::WindowStates TForm::QtState() const {
  Qt::WindowStates states = windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen);
  if (windowState_ == wsMaximized) {
    states |= borderStyle_ == bsNone ? Qt::WindowFullScreen : Qt::WindowMaximized;
  }
  return states;
}

void TForm::ShowInState() {
  const Qt::WindowStates states = QtState();
  if (states & Qt::WindowFullScreen) {
    showFullScreen();
  } else if (states & Qt::WindowMaximized) {
    showMaximized();
  } else {
    showNormal();
  }
}

void TForm::DragAcceptFiles(bool accept) {
  acceptFiles_ = accept;
  setAcceptDrops(accept);
}

void TForm::showEvent(QShowEvent* event) {
  // The form is first shown centred on the screen.
  if (!shownOnce_ && windowState_ == wsNormal) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  shownOnce_ = true;
  QMainWindow::showEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
  if (OnClose) Run(OnClose);
  event->accept();
}

void TForm::dragEnterEvent(QDragEnterEvent* event) {
  if (acceptFiles_ && !LocalFileNames(event->mimeData()->urls()).empty()) {
    event->acceptProposedAction();
  }
}

void TForm::dragMoveEvent(QDragMoveEvent* event) {
  if (acceptFiles_ && !LocalFileNames(event->mimeData()->urls()).empty()) {
    event->acceptProposedAction();
  }
}

void TForm::dropEvent(QDropEvent* event) {
  if (!acceptFiles_) return;
  auto names = LocalFileNames(event->mimeData()->urls());
  if (names.empty()) return;
  event->acceptProposedAction();
  // The drag ends when this event returns; the handler may open a message box, which would
  // keep the drag source waiting until it is answered, so it runs from the event loop.
  QMetaObject::invokeMethod(
      this,
      [this, names = std::move(names)]() mutable {
        TMessage message;
        message.Msg = WM_DROPFILES;
        message.WParam = reinterpret_cast<std::uintptr_t>(CreateDropHandle(std::move(names)));
        Run([this, &message] { WMDropFiles(message); });
      },
      Qt::QueuedConnection);
}

void TForm::Run(const std::function<void()>& handler) {
  if (Dispatch) {
    Dispatch(handler);
  } else {
    handler();
  }
}

}  // namespace platform
