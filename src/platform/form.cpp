#include "form.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "window_frame.h"

namespace platform {

namespace {

constexpr int kFrameTries = 40;
constexpr int kFrameTryInterval = 50;  // milliseconds

}  // namespace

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
  // The form is first shown centred on the screen, then sized and centred again with its frame
  // once the window manager has framed it.
  if (!shownOnce_ && windowState_ == wsNormal) {
    framedSize_ = size();
    Centre();
    QTimer::singleShot(0, this, [this] { CentreOnceFramed(kFrameTries); });
  }
  shownOnce_ = true;
  QMainWindow::showEvent(event);
}

// The form's designed size is its outer size, frame included, as the user sees it. Qt tells no
// one when the window manager has framed the window, and a move or resize asked for meanwhile
// may be lost: until the window is seen at that size and centred with its frame, for two
// seconds at most, it is sized and centred again.
void TForm::CentreOnceFramed(int triesLeft) {
  if (windowState_ != wsNormal || !isVisible()) return;
  if (const std::optional<QMargins> extents = FrameExtents(*this); extents && !extents->isNull()) {
    const qreal ratio = devicePixelRatioF();
    const QMargins frame(qRound(extents->left() / ratio), qRound(extents->top() / ratio),
                         qRound(extents->right() / ratio), qRound(extents->bottom() / ratio));
    // Counted in device pixels, so that a frame of an odd width costs at most one pixel.
    const QSizeF frameSize(extents->left() + extents->right(), extents->top() + extents->bottom());
    const QSize inside =
        (QSizeF(framedSize_) - frameSize / ratio).toSize().expandedTo(minimumSizeHint());
    QRect centred(QPoint(), inside.grownBy(frame));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      centred.moveCenter(screen->availableGeometry().center());
    }
    if (geometry().marginsAdded(frame) == centred) return;
    setGeometry(centred.marginsRemoved(frame));
  }
  if (triesLeft > 0) {
    QTimer::singleShot(kFrameTryInterval, this,
                       [this, triesLeft] { CentreOnceFramed(triesLeft - 1); });
  }
}

void TForm::Centre() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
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
