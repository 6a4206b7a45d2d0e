/*
 * Keeps the message as UTF-8 in std::runtime_error and decodes it back.
 */
#include "exception.h"

namespace platform {

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

QString Exception::Message() const { return QString::fromStdString(what()); }

}  // namespace platform
