#include "window_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

struct Free {
  void operator()(void* reply) const { std::free(reply); }
};

template <class Reply>
using Owned = std::unique_ptr<Reply, Free>;

}  // namespace

std::optional<QMargins> FrameExtents(const QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.isWindow()) return {};
  // Qt keeps the frame it saw first, which may be a stray one taken while the window manager
  // was reparenting the window; the property is read afresh on a connection of our own.
  const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
  if (xcb_connection_has_error(connection.get())) return {};
  const char name[] = "_NET_FRAME_EXTENTS";
  const Owned<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
      connection.get(), xcb_intern_atom(connection.get(), 1, std::strlen(name), name), nullptr));
  if (!atom || atom->atom == XCB_ATOM_NONE) return {};
  const auto id = static_cast<xcb_window_t>(window.winId());
  const Owned<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection.get(),
      xcb_get_property(connection.get(), 0, id, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16) {
    return {};
  }
  const auto* widths = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
  return QMargins(static_cast<int>(widths[0]), static_cast<int>(widths[2]),
                  static_cast<int>(widths[1]), static_cast<int>(widths[3]));
}

}  // namespace platform
