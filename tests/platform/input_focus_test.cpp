#include "platform/input_focus.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <string>
#include <vector>

namespace {

// One step of the X server's focus events: an event, or "|" for a turn of the event loop
// between the batches the server sends.
struct Step {
  std::uint8_t type;  // XCB_FOCUS_IN, XCB_FOCUS_OUT, or 0 for a turn
  std::uint8_t detail = XCB_NOTIFY_DETAIL_NONLINEAR;
  std::uint8_t mode = XCB_NOTIFY_MODE_NORMAL;
};

const Step kIn{XCB_FOCUS_IN};
const Step kOut{XCB_FOCUS_OUT};
const Step kTurn{0};

struct FocusCase {
  const char* label;
  std::vector<Step> steps;
  int activations;
  bool insideAtEnd;
};

class InputFocusWatchTest : public testing::TestWithParam<FocusCase> {};

void Turn() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TEST_P(InputFocusWatchTest, ReportsEachComingInFromOutside) {
  int activations = 0;
  platform::InputFocusWatch watch([&] { ++activations; });
  for (const Step& step : GetParam().steps) {
    if (step.type == 0) {
      Turn();
      continue;
    }
    xcb_focus_in_event_t event{};  // a focus-out event has the same layout
    event.response_type = step.type;
    event.detail = step.detail;
    event.mode = step.mode;
    watch.nativeEventFilter("xcb_generic_event_t", &event, nullptr);
  }
  Turn();
  EXPECT_EQ(activations, GetParam().activations);
  EXPECT_EQ(watch.Inside(), GetParam().insideAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputFocusWatchTest,
    testing::Values(
        FocusCase{"FirstFocus", {kIn}, 1, true},
        FocusCase{"AwayAndBack", {kIn, kTurn, kOut, kTurn, kIn}, 2, true},
        FocusCase{"AwayStaysAway", {kIn, kTurn, kOut}, 1, false},
        // The main window to a message box of ours: one batch, one focus.
        FocusCase{"BetweenOwnWindows", {kIn, kTurn, kOut, kIn, kTurn, kOut, kIn}, 1, true},
        // A message box closes and another program's window takes the focus: Qt saw nothing
        // leave. The return is an activation.
        FocusCase{"BoxClosedThenBack", {kIn, kTurn, kOut, kTurn, kTurn, kIn}, 2, true},
        FocusCase{"IntoAChildWindow",
                  {kIn, kTurn, {XCB_FOCUS_OUT, XCB_NOTIFY_DETAIL_INFERIOR}, kTurn, kIn},
                  1,
                  true},
        // A menu or the window manager's switcher grabs the keyboard and gives it back.
        FocusCase{"AGrabLendsTheKeyboard",
                  {kIn,
                   kTurn,
                   {XCB_FOCUS_OUT, XCB_NOTIFY_DETAIL_NONLINEAR, XCB_NOTIFY_MODE_GRAB},
                   kTurn,
                   {XCB_FOCUS_IN, XCB_NOTIFY_DETAIL_NONLINEAR, XCB_NOTIFY_MODE_UNGRAB}},
                  1,
                  true},
        FocusCase{"FocusMovedWhileGrabbed",
                  {kIn,
                   kTurn,
                   {XCB_FOCUS_OUT, XCB_NOTIFY_DETAIL_NONLINEAR, XCB_NOTIFY_MODE_WHILE_GRABBED},
                   kTurn,
                   kIn},
                  2,
                  true},
        // Sent because the pointer is over a window while the focus is elsewhere.
        FocusCase{"PointerOnly", {{XCB_FOCUS_IN, XCB_NOTIFY_DETAIL_POINTER}}, 0, false}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(InputFocusWatchOtherEventsTest, OnlyFocusEventsCount) {
  int activations = 0;
  platform::InputFocusWatch watch([&] { ++activations; });
  xcb_generic_event_t press{};
  press.response_type = XCB_KEY_PRESS;
  EXPECT_FALSE(watch.nativeEventFilter("xcb_generic_event_t", &press, nullptr));
  xcb_focus_in_event_t in{};
  in.response_type = XCB_FOCUS_IN;
  in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
  EXPECT_FALSE(watch.nativeEventFilter("windows_generic_MSG", &in, nullptr));
  Turn();
  EXPECT_EQ(activations, 0);
  // Sent events have the high bit set and count as well.
  in.response_type = XCB_FOCUS_IN | 0x80;
  EXPECT_FALSE(watch.nativeEventFilter("xcb_generic_event_t", &in, nullptr));
  Turn();
  EXPECT_EQ(activations, 1);
}

}  // namespace
