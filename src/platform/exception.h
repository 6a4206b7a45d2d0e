// The base of the program's exceptions: what the application's error box shows.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// An error with a message in the user's language.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const QString& message);
  QString Message() const;
};

}  // namespace platform
