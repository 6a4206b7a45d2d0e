// Stand-ins for the message boxes and the Open dialog that record what was shown and answer
// as the test tells them.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/message_boxes.h"
#include "platform/open_dialog.h"

namespace testing_support {

struct ShownBox {
  enum Kind { Plain, Error, Confirm } kind;
  QString caption;
  QString text;
};

class ScriptedBoxes : public platform::MessageBoxes {
 public:
  void Plain(const QString& caption, const QString& text) override;
  void Error(const QString& caption, const QString& text) override;
  platform::TModalResult Confirm(const QString& text) override;

  std::vector<ShownBox> shown;
  // Answers to the confirmation boxes, in order; mrNo once they run out.
  std::deque<platform::TModalResult> answers;
  // Runs while a confirmation box is open, as the user's actions in its modal loop would.
  std::function<void()> whileConfirming;

  std::vector<ShownBox> OfKind(ShownBox::Kind kind) const;
};

class ScriptedFileDialogs : public platform::FileDialogs {
 public:
  std::optional<platform::OpenChoice> RunOpen(const platform::TOpenDialog& dialog) override;

  // The next name the user chooses, and the filter entry then shown; nullopt cancels.
  std::optional<QString> nextChoice;
  int nextFilterIndex = 1;
  // The dialog's settings as they were when it was last run.
  std::optional<platform::TOpenDialog> lastSeen;
  int runs = 0;
};

}  // namespace testing_support
