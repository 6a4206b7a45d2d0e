// The application object: its title, the processing of pending events, and the default
// handler that turns an exception escaping a handler into the error box.
#pragma once

#include <QString>
#include <exception>
#include <utility>

#include "message_boxes.h"

namespace platform {

class TApplication {
 public:
  explicit TApplication(MessageBoxes& boxes) : boxes_(boxes) {}

  // Names the running program in its message boxes; the main form keeps it equal to its
  // caption, which is what the desktop shows for the program.
  const QString& Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }

  void ProcessMessages();

  // The error box: error icon, "OK", the title as caption, the message with a full stop
  // appended when its last character sorts above the full stop.
  void HandleException(const std::exception& error);
  void ShowException(const QString& message);

  // The plain message box with the title as caption.
  void ShowMessage(const QString& text);
  TModalResult Confirm(const QString& text) { return boxes_.Confirm(text); }

  // Runs a handler; an exception it raises ends it there and reaches HandleException, so no
  // exception ever crosses the event loop.
  template <class Handler>
  void Guard(Handler&& handler) {
    try {
      std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
      HandleException(error);
    } catch (...) {
      ShowException("Exception inconnue");
    }
  }

 private:
  MessageBoxes& boxes_;
  QString title_;
};

// The error box text for a message.
QString ExceptionText(const QString& message);

}  // namespace platform
