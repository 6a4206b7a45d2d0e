#include "input_focus.h"

#include <xcb/xcb.h>

#include <QCoreApplication>

namespace platform {

namespace {

// Focus events that say nothing of where the keyboard goes: those sent because the pointer is
// over a window, and those of a keyboard grab (a menu, the window manager's switcher), which
// lends the keyboard without moving the focus.
template <class Event>
bool Moves(const Event& event) {
  return event.detail != XCB_NOTIFY_DETAIL_POINTER && event.mode != XCB_NOTIFY_MODE_GRAB &&
         event.mode != XCB_NOTIFY_MODE_UNGRAB;
}

}  // namespace

InputFocusWatch::InputFocusWatch(std::function<void()> cameIn) : cameIn_(std::move(cameIn)) {
  settle_.setSingleShot(true);
  settle_.setInterval(0);
  QObject::connect(&settle_, &QTimer::timeout, [this] {
    if (leaving_) inside_ = false;
    leaving_ = false;
  });
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->installNativeEventFilter(this);
  }
}

InputFocusWatch::~InputFocusWatch() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->removeNativeEventFilter(this);
  }
}

bool InputFocusWatch::nativeEventFilter(const QByteArray& eventType, void* message, long*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & ~0x80) {
    case XCB_FOCUS_IN:
      if (Moves(*reinterpret_cast<const xcb_focus_in_event_t*>(event))) FocusIn();
      break;
    case XCB_FOCUS_OUT: {
      const auto& out = *reinterpret_cast<const xcb_focus_out_event_t*>(event);
      // Into a window inside this one: still ours.
      if (Moves(out) && out.detail != XCB_NOTIFY_DETAIL_INFERIOR) FocusOut();
      break;
    }
    default:
      break;
  }
  return false;
}

void InputFocusWatch::FocusIn() {
  leaving_ = false;
  if (inside_) return;
  inside_ = true;
  // Not from inside the X events' handling: the handler may open a modal box.
  QTimer::singleShot(0, &settle_, [this] {
    if (cameIn_) cameIn_();
  });
}

void InputFocusWatch::FocusOut() {
  if (!inside_) return;
  leaving_ = true;
  settle_.start();
}

}  // namespace platform
