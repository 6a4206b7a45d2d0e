// The program's message boxes, behind a seam so that the form's logic runs without a display.
// All are modal and centred on the screen.
#pragma once

#include <QString>

namespace platform {

enum class TModalResult { mrNone, mrOk, mrYes, mrNo };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // No icon, the one button "OK".
  virtual void Plain(const QString& caption, const QString& text) = 0;
  // The error icon, the one button "OK".
  virtual void Error(const QString& caption, const QString& text) = 0;
  // The question-mark icon, caption "Confirmation", "&Oui" (default) and "&Non" (Escape).
  // mrYes for "&Oui", mrNo for anything else.
  virtual TModalResult Confirm(const QString& text) = 0;
};

// The real boxes, as Qt message boxes. Ctrl+C copies a box's text to the clipboard.
class QtMessageBoxes : public MessageBoxes {
 public:
  void Plain(const QString& caption, const QString& text) override;
  void Error(const QString& caption, const QString& text) override;
  TModalResult Confirm(const QString& text) override;
};

}  // namespace platform
