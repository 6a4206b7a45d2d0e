/*
 * Records each box and dialog run in call order and answers at once from what the test has set,
 * without waiting for a user.
 */
#include "scripted_seams.h"

namespace testing_support {

void ScriptedBoxes::Plain(const QString& caption, const QString& text) {
  shown.push_back({ShownBox::Plain, caption, text});
}

void ScriptedBoxes::Error(const QString& caption, const QString& text) {
  shown.push_back({ShownBox::Error, caption, text});
}

platform::TModalResult ScriptedBoxes::Confirm(const QString& text) {
  shown.push_back({ShownBox::Confirm, "Confirmation", text});
  // Runs after the box is recorded and before the answers are read, so the callback can see this
  // box and still queue its answer.
  if (whileConfirming) whileConfirming();
  if (answers.empty()) return platform::TModalResult::mrNo;
  const auto answer = answers.front();
  answers.pop_front();
  return answer;
}

std::vector<ShownBox> ScriptedBoxes::OfKind(ShownBox::Kind kind) const {
  std::vector<ShownBox> result;
  for (const auto& box : shown) {
    if (box.kind == kind) result.push_back(box);
  }
  return result;
}

std::optional<platform::OpenChoice> ScriptedFileDialogs::RunOpen(
    const platform::TOpenDialog& dialog) {
  ++runs;
  lastSeen.emplace(dialog);
  // The choice is not used up: later runs return it again until the test changes it.
  if (!nextChoice) return std::nullopt;
  return platform::OpenChoice{*nextChoice, nextFilterIndex};
}

}  // namespace testing_support
