// The frame that the window manager draws around a top-level window.
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace platform {

// The frame's widths as the window manager announces them (_NET_FRAME_EXTENTS), in device
// pixels; nothing before the window is framed, or on a display other than X11.
std::optional<QMargins> FrameExtents(const QWidget& window);

}  // namespace platform
