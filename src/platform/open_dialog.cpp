#include "open_dialog.h"

#include <QFileDialog>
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

std::vector<std::pair<QString, QStringList>> TOpenDialog::FilterEntries() const {
  std::vector<std::pair<QString, QStringList>> entries;
  const QStringList parts = Filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    entries.emplace_back(parts[i], parts[i + 1].split(';', Qt::SkipEmptyParts));
  }
  return entries;
}

namespace {

// Qt takes an entry's patterns from its text; the entries keep their own texts, so the masks
// are applied to the dialog's file model by hand whenever an entry is chosen.
void ApplyMasks(QFileDialog& fileDialog,
                const std::vector<std::pair<QString, QStringList>>& entries,
                const QString& chosen) {
  auto* model = fileDialog.findChild<QFileSystemModel*>();
  if (!model) return;
  for (const auto& [description, masks] : entries) {
    if (description == chosen) model->setNameFilters(EffectiveMasks(description, masks));
  }
}

}  // namespace

bool QtFileDialogs::RunOpen(TOpenDialog& dialog) {
  const auto entries = dialog.FilterEntries();
  QStringList descriptions;
  for (const auto& entry : entries) descriptions << entry.first;

  QFileDialog fileDialog;
  fileDialog.setOption(QFileDialog::DontUseNativeDialog);
  fileDialog.setOption(QFileDialog::HideNameFilterDetails, false);
  fileDialog.setWindowTitle(dialog.Title);
  fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
  fileDialog.setFileMode(QFileDialog::AnyFile);
  fileDialog.setSizeGripEnabled(true);
  fileDialog.setNameFilters(descriptions);
  fileDialog.setDefaultSuffix(DefaultSuffix(dialog.DefaultExt));
  QObject::connect(&fileDialog, &QFileDialog::filterSelected,
                   [&](const QString& chosen) { ApplyMasks(fileDialog, entries, chosen); });
  const int index = dialog.FilterIndex - 1;
  if (index >= 0 && index < descriptions.size()) {
    fileDialog.selectNameFilter(descriptions[index]);
    ApplyMasks(fileDialog, entries, descriptions[index]);
  }
  if (!dialog.FileName.isEmpty()) fileDialog.selectFile(dialog.FileName);

  if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty()) return false;
  dialog.FileName = fileDialog.selectedFiles().first();
  dialog.FilterIndex = descriptions.indexOf(fileDialog.selectedNameFilter()) + 1;
  return true;
}

}  // namespace platform
