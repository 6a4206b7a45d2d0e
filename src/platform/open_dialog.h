// The Open dialog: its settings live in the form (TOpenDialog), running it is a seam.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class TOpenDialog;

// What the user accepted: a full path and the 1-based entry of the filter shown.
struct OpenChoice {
  QString fileName;
  int filterIndex = 1;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Runs the dialog modally with the settings of `dialog`; nothing when cancelled.
  virtual std::optional<OpenChoice> RunOpen(const TOpenDialog& dialog) = 0;
};

class TOpenDialog {
 public:
  explicit TOpenDialog(FileDialogs& runner) : runner_(runner) {}

  QString Title;
  // Pairs of description and mask separated by '|': "desc|*.a|desc|*.b".
  QString Filter;
  int FilterIndex = 1;  // 1-based, as the filter's entries are counted
  QString FileName;
  QString DefaultExt;

  // Runs the dialog; on acceptance FileName and FilterIndex hold the choice, with which the
  // next run opens.
  bool Execute();

  // The filter's entries as (description, masks) pairs; a mask may list several patterns
  // separated by ';'.
  std::vector<std::pair<QString, QStringList>> FilterEntries() const;

 private:
  FileDialogs& runner_;
};

// The patterns an entry lets through: its masks, and those its description names in
// parentheses, so that an entry never hides what its text announces.
QStringList EffectiveMasks(const QString& description, const QStringList& masks);

// The suffix added to a typed name without one: the default extension without "*." before it.
QString DefaultSuffix(QString defaultExt);

// The file a typed name stands for. A last part without a suffix gets `suffix` when the name
// with it exists or the name as typed does not; an existing file typed without the suffix is
// thus opened as it is.
QString TypedFileName(const QString& typed, const QString& suffix);

// Qt's own file dialog, resizable, accepting a typed name of a file that does not exist.
class QtFileDialogs : public FileDialogs {
 public:
  std::optional<OpenChoice> RunOpen(const TOpenDialog& dialog) override;
};

}  // namespace platform
