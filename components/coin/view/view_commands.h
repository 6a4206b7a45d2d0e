// What the user asks of the view by its menu or its keys, each with its French caption and
// its key.
#pragma once

#include <QKeySequence>
#include <QString>
#include <optional>

class QKeyEvent;

namespace pelorane::coin {

enum class Command {
  NextViewpoint,      // the next Viewpoint with a description, in file order
  PreviousViewpoint,  // the one before
  ViewpointHome,      // back to the bound Viewpoint's own place
  Back,               // the world and view before the last link followed
  Headlight,
  ViewAll,
  Level,      // the view's up along the world's
  SaveImage,  // a PNG of the view
};

QString commandLabel(Command command);
QKeySequence commandKeys(Command command);
// The command of a key pressed in the view, if any.
std::optional<Command> commandOf(const QKeyEvent& event);
// Whether the command moves through the world: none does when the world allows no moving.
bool movesThroughTheWorld(Command command);

}  // namespace pelorane::coin
