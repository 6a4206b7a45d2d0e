#include "open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>

namespace platform {

QStringList EffectiveMasks(const QString& description, const QStringList& masks) {
  QStringList effective = masks;
  const int open = description.lastIndexOf('(');
  const int close = description.lastIndexOf(')');
  if (open < 0 || close <= open) return effective;
  const QString named = description.mid(open + 1, close - open - 1);
  for (const QString& pattern : named.split(QRegularExpression("[ ;]"), Qt::SkipEmptyParts)) {
    if (!effective.contains(pattern)) effective << pattern;
  }
  return effective;
}

QString DefaultSuffix(QString defaultExt) {
  while (defaultExt.startsWith('*') || defaultExt.startsWith('.')) defaultExt.remove(0, 1);
  return defaultExt;
}

QString TypedFileName(const QString& typed, const QString& suffix) {
  const QFileInfo asTyped(typed);
  if (suffix.isEmpty() || asTyped.fileName().contains('.') || asTyped.isDir()) return typed;
  QString withSuffix = typed + '.' + suffix;
  if (asTyped.exists() && !QFileInfo::exists(withSuffix)) return typed;
  return withSuffix;
}

bool TOpenDialog::Execute() {
  const std::optional<OpenChoice> choice = runner_.RunOpen(*this);
  if (!choice) return false;
  FileName = choice->fileName;
  FilterIndex = choice->filterIndex;
  return true;
}

std::vector<std::pair<QString, QStringList>> TOpenDialog::FilterEntries() const {
  std::vector<std::pair<QString, QStringList>> entries;
  const QStringList parts = Filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    entries.emplace_back(parts[i], parts[i + 1].split(';', Qt::SkipEmptyParts));
  }
  return entries;
}

namespace {

using Entries = std::vector<std::pair<QString, QStringList>>;

// Qt takes an entry's patterns from its text; the entries keep their own masks, so those are
// applied to the dialog's file model by hand whenever an entry is chosen.
void ApplyMasks(QFileDialog& fileDialog, const Entries& entries, int index) {
  auto* model = fileDialog.findChild<QFileSystemModel*>();
  if (!model || index < 0 || index >= static_cast<int>(entries.size())) return;
  model->setNameFilters(EffectiveMasks(entries[index].first, entries[index].second));
}

// The last part of a typed name holding a wildcard filters the list instead of naming a file.
QString TypedPattern(const QString& name) {
  const QString last = name.mid(name.lastIndexOf('/') + 1);
  return last.contains('*') || last.contains('?') ? last : QString();
}

}  // namespace

std::optional<OpenChoice> QtFileDialogs::RunOpen(const TOpenDialog& dialog) {
  const Entries entries = dialog.FilterEntries();
  QStringList descriptions;
  for (const auto& entry : entries) descriptions << entry.first;

  QFileDialog fileDialog;
  fileDialog.setOption(QFileDialog::DontUseNativeDialog);
  fileDialog.setWindowTitle(dialog.Title);
  fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
  fileDialog.setFileMode(QFileDialog::AnyFile);
  fileDialog.setSizeGripEnabled(true);
  fileDialog.setNameFilters(descriptions);
  // Qt shows the entries without their leading blanks: they are known by position.
  const QStringList shown = fileDialog.nameFilters();
  QObject::connect(&fileDialog, &QFileDialog::filterSelected, [&](const QString& chosen) {
    ApplyMasks(fileDialog, entries, shown.indexOf(chosen));
  });
  const int index = dialog.FilterIndex - 1;
  if (index >= 0 && index < shown.size()) {
    fileDialog.selectNameFilter(shown[index]);
    ApplyMasks(fileDialog, entries, index);
  }
  if (!dialog.FileName.isEmpty()) fileDialog.selectFile(dialog.FileName);

  for (;;) {
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    const QString chosen = fileDialog.selectedFiles().first();
    const QString pattern = TypedPattern(chosen);
    if (pattern.isEmpty()) {
      // Qt would add the default suffix even to the name of an existing file.
      return OpenChoice{TypedFileName(chosen, DefaultSuffix(dialog.DefaultExt)),
                        static_cast<int>(shown.indexOf(fileDialog.selectedNameFilter())) + 1};
    }
    if (auto* model = fileDialog.findChild<QFileSystemModel*>()) model->setNameFilters({pattern});
  }
}

}  // namespace platform
