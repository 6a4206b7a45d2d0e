// The form: a main window with a menu bar and a client area below it, with the caption,
// border style and window state of the class library's forms, and the acceptance of dropped
// files.
#pragma once

#include <QMainWindow>
#include <functional>

#include "drop_files.h"

namespace platform {

enum TBorderStyle { bsNone, bsSizeable };
enum TWindowState { wsNormal, wsMaximized };

class TForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm(QWidget* parent = nullptr);

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }

  TBorderStyle BorderStyle() const { return borderStyle_; }
  // The window keeps its state and its acceptance of drops across a change of border style.
  void SetBorderStyle(TBorderStyle style);

  // Maximised without a border covers the whole screen.
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);

  // The area below the menu bar that hosted controls fill.
  QWidget* ClientArea() const { return clientArea_; }

  // From now on files dropped on the window reach WMDropFiles, from the event loop once the
  // drop is over.
  void DragAcceptFiles(bool accept);
  bool AcceptsDroppedFiles() const { return acceptFiles_; }

  void Close() { close(); }

  // Runs every handler of the form, so that no exception leaves it (set by the form).
  std::function<void(const std::function<void()>&)> Dispatch;

  // The close event's handler.
  std::function<void()> OnClose;

 protected:
  virtual void WMDropFiles(TMessage& message) = 0;

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  Qt::WindowStates QtState() const;
  void ShowInState();
  void Centre();
  void CentreOnceFramed(int triesLeft);
  void Run(const std::function<void()>& handler);

  QWidget* clientArea_;
  TBorderStyle borderStyle_ = bsSizeable;
  TWindowState windowState_ = wsNormal;
  bool acceptFiles_ = false;
  bool shownOnce_ = false;
  QSize framedSize_;  // the size to give the window and its frame together
};

}  // namespace platform
