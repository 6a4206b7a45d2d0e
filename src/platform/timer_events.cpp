/*
 * Turns Qt's timeouts and activations into calls of the OnTimer and OnActivate handlers, which may
 * be empty. Activation has one source, chosen at construction: the focus watch on xcb, otherwise
 * Qt's state changes.
 */
#include "timer_events.h"

#include <QGuiApplication>

namespace platform {

TTimer::TTimer(QObject* owner) : QObject(owner) {
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (OnTimer) OnTimer(this);
  });
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

void TTimer::SetInterval(int milliseconds) {
  timer_.setInterval(milliseconds);
  // Starting a running timer restarts its count; a disabled one only keeps the new interval.
  if (enabled_) timer_.start();
}

TApplicationEvents::TApplicationEvents(QObject* owner)
    : QObject(owner), last_(QGuiApplication::applicationState()) {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    focus_ = std::make_unique<InputFocusWatch>([this] { Activated(); });
    return;
  }
  connect(
      qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool becameActive = state == Qt::ApplicationActive && last_ != Qt::ApplicationActive;
        // Stored before the handler runs, so that a state change during it compares with the
        // current state.
        last_ = state;
        if (becameActive) Activated();
      });
}

TApplicationEvents::~TApplicationEvents() = default;

void TApplicationEvents::Activated() {
  if (OnActivate) OnActivate(this);
}

}  // namespace platform
