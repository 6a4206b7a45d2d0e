// The form's non-visual components: its timer and its application-events component.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "input_focus.h"

namespace platform {

class TTimer : public QObject {
  Q_OBJECT

 public:
  explicit TTimer(QObject* owner);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return timer_.interval(); }
  void SetInterval(int milliseconds);

  std::function<void(QObject* sender)> OnTimer;

 private:
  QTimer timer_;
  bool enabled_ = false;
};

// Reports each time the application as a whole becomes active, not focus changes between its
// own windows. On X11 the X server's focus says so, elsewhere Qt's application state.
class TApplicationEvents : public QObject {
  Q_OBJECT

 public:
  explicit TApplicationEvents(QObject* owner);
  ~TApplicationEvents() override;

  std::function<void(QObject* sender)> OnActivate;

 private:
  void Activated();

  Qt::ApplicationState last_;
  std::unique_ptr<InputFocusWatch> focus_;
};

}  // namespace platform
