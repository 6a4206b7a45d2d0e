// The Open dialog: its settings live in the form (TOpenDialog), running it is a seam.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace platform {

class TOpenDialog;

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Runs the dialog modally with the settings of `dialog`. On acceptance sets its FileName
  // (a full path) and FilterIndex and returns true; returns false when cancelled.
  virtual bool RunOpen(TOpenDialog& dialog) = 0;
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

  bool Execute() { return runner_.RunOpen(*this); }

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

// Qt's own file dialog, resizable, accepting a typed name of a file that does not exist.
class QtFileDialogs : public FileDialogs {
 public:
  bool RunOpen(TOpenDialog& dialog) override;
};

}  // namespace platform
