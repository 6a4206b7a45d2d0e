// Whether the keyboard focus is in one of the program's windows, as the X server tells it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <functional>

namespace platform {

// Reports each time the focus comes into the program's windows from outside them. Qt takes
// the program for active until it sees the focus leave a window of its own; when a message box
// closes while another program's window takes the focus, it sees nothing leave and then misses
// the user's return, which this watch does not.
class InputFocusWatch : public QAbstractNativeEventFilter {
 public:
  // Watches the events of the X connection of the application; `cameIn` runs from the event
  // loop.
  explicit InputFocusWatch(std::function<void()> cameIn);
  ~InputFocusWatch() override;
  InputFocusWatch(const InputFocusWatch&) = delete;
  InputFocusWatch& operator=(const InputFocusWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

  // Whether the focus was last seen in one of the program's windows.
  bool Inside() const { return inside_; }

 private:
  void FocusIn();
  void FocusOut();

  std::function<void()> cameIn_;
  bool inside_ = false;
  // The focus left a window of ours; unless it arrives in another of ours in the same turn of
  // the event loop, it left the program.
  bool leaving_ = false;
  QTimer settle_;
};

}  // namespace platform
