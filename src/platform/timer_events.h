// The form's non-visual components: its timer and its application-events component.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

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
// own windows.
class TApplicationEvents : public QObject {
  Q_OBJECT

 public:
  explicit TApplicationEvents(QObject* owner);

  std::function<void(QObject* sender)> OnActivate;

 private:
  Qt::ApplicationState last_;
};

}  // namespace platform
