/*
 * Ties each command to a caption and a key, and finds the command for a key event by comparing it
 * with the keys of every command in turn. commandKeys() is the only place where keys are set, so a
 * caller that shows them and the lookup in commandOf() agree.
 */
#include "view_commands.h"

#include <QKeyEvent>
#include <array>

namespace pelorane::coin {
namespace {

// The commands commandOf() searches: one left out here would keep its caption and key but never
// answer to a key press.
constexpr std::array kCommands{
    Command::NextViewpoint, Command::PreviousViewpoint, Command::ViewpointHome, Command::Back,
    Command::Headlight,     Command::ViewAll,           Command::Level,         Command::SaveImage};

}  // namespace

QString commandLabel(Command command) {
  switch (command) {
    case Command::NextViewpoint:
      return QStringLiteral("Point de vue suivant");
    case Command::PreviousViewpoint:
      return QStringLiteral("Point de vue précédent");
    case Command::ViewpointHome:
      return QStringLiteral("Retour au point de vue");
    case Command::Back:
      return QStringLiteral("Précédent");
    case Command::Headlight:
      return QStringLiteral("Phare");
    case Command::ViewAll:
      return QStringLiteral("Tout voir");
    case Command::Level:
      return QStringLiteral("Redresser");
    case Command::SaveImage:
      return QStringLiteral("Enregistrer l'image...");
  }
  // Reached only by a value outside the enumeration. With no default case, a compiler can warn
  // when a new command lacks its caption.
  return {};
}

QKeySequence commandKeys(Command command) {
  switch (command) {
    case Command::NextViewpoint:
      return {Qt::Key_PageDown};
    case Command::PreviousViewpoint:
      return {Qt::Key_PageUp};
    case Command::ViewpointHome:
      return {Qt::Key_Home};
    case Command::Back:
      return {Qt::AltModifier | Qt::Key_Left};
    case Command::Headlight:
      return {Qt::ControlModifier | Qt::Key_L};
    case Command::ViewAll:
      return {Qt::ControlModifier | Qt::Key_T};
    case Command::Level:
      return {Qt::ControlModifier | Qt::Key_R};
    case Command::SaveImage:
      return {Qt::ControlModifier | Qt::Key_S};
  }
  return {};
}

std::optional<Command> commandOf(const QKeyEvent& event) {
  // The keypad's keys count as the others.
  const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
  // The whole combination must match: Page Down on the keypad loses its keypad flag and gives
  // NextViewpoint, while Ctrl+Shift+S keeps Shift and so is not SaveImage.
  const QKeySequence pressed(static_cast<int>(modifiers) | event.key());
  for (const Command command : kCommands) {
    if (commandKeys(command) == pressed) return command;
  }
  return std::nullopt;
}

// Back, ViewAll and Level do not count here, though they too can change the view.
bool movesThroughTheWorld(Command command) {
  return command == Command::NextViewpoint || command == Command::PreviousViewpoint ||
         command == Command::ViewpointHome;
}

}  // namespace pelorane::coin
