#include "view_keys.h"

#include <QKeyEvent>
#include <QWidget>
#include <optional>

#include "world_navigation.h"

namespace pelorane::coin {
namespace {

std::optional<Arrow> arrowOf(const QKeyEvent& event) {
  // With a modifier an arrow is another command (Alt+Left goes back).
  if ((event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier)
    return std::nullopt;
  switch (event.key()) {
    case Qt::Key_Up:
      return Arrow::Up;
    case Qt::Key_Down:
      return Arrow::Down;
    case Qt::Key_Left:
      return Arrow::Left;
    case Qt::Key_Right:
      return Arrow::Right;
    default:
      return std::nullopt;
  }
}

}  // namespace

ViewKeys::ViewKeys(QWidget* view, WorldNavigation* navigation, std::function<void(Command)> run)
    : QObject(view), navigation_(navigation), run_(std::move(run)) {
  view->installEventFilter(this);
}

bool ViewKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // The view's keys are the view's while it has the keyboard, whatever the window's
      // shortcuts.
      const auto& key = static_cast<const QKeyEvent&>(*event);
      if (arrowOf(key) || commandOf(key)) event->accept();
      return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      const bool down = event->type() == QEvent::KeyPress;
      if (const auto arrow = arrowOf(key)) {
        // A key held repeats; it is held until its last release.
        if (!key.isAutoRepeat()) navigation_->arrow(*arrow, down);
        return true;
      }
      if (const auto command = commandOf(key)) {
        if (down && !key.isAutoRepeat() &&
            (navigation_->way() != Way::None || !movesThroughTheWorld(*command)))
          run_(*command);
        return true;
      }
      return false;
    }
    case QEvent::FocusOut:
      // Its release will go elsewhere.
      navigation_->letGo();
      return false;
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace pelorane::coin
