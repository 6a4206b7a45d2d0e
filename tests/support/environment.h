// Environment variables changed by a test and put back when it ends.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace testing_support {

// Restores a variable to what it was when the guard was made.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(const char* name)
      : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
  ~EnvironmentGuard() {
    if (wasSet_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  const char* name_;
  bool wasSet_;
  QByteArray old_;
};

// Sets a variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : guard_(name) { qputenv(name, value); }

 private:
  EnvironmentGuard guard_;
};

}  // namespace testing_support
