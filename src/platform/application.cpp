/*
 * Shows messages and errors in boxes under the application's title, errors passing through
 * ExceptionText first, and runs pending Qt events on request.
 */
#include "application.h"

#include <QCoreApplication>

#include "exception.h"

namespace platform {

QString ExceptionText(const QString& message) {
  // "Erreur 5" gains a stop, as '5' sorts above '.'; a text ending in '!' or ')' stays unchanged.
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::HandleException(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) {
    ShowException(own->Message());
  } else {
    ShowException(QString::fromLocal8Bit(error.what()));
  }
}

void TApplication::ShowException(const QString& message) {
  boxes_.Error(title_, ExceptionText(message));
}

void TApplication::ShowMessage(const QString& text) { boxes_.Plain(title_, text); }

}  // namespace platform
