#include "open_dialog.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <array>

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

// The file list's size and date columns in French. Qt writes them with the system's locale
// data ("423 bytes", "16 Dec 2024" when the desktop's language is not French); these are not
// texts of its translation catalogues, so they stay as they are whatever catalogue is loaded.
class FrenchFileDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale french(QLocale::French, QLocale::France);
    switch (index.column()) {
      case kSizeColumn:
        if (files->isDir(source)) return QString();
        return french.formattedDataSize(files->size(source));
      case kDateColumn:
        return french.toString(files->lastModified(source), QLocale::ShortFormat);
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }

 private:
  static constexpr int kSizeColumn = 1;
  static constexpr int kDateColumn = 3;
};

// Qt's dialog takes the rows selected in its list before the name typed, and its list follows
// the keys only while the name field has the focus: typed quickly, a name may leave the list on
// a folder it passed through (the one shown, often), "Ouvrir" greyed and Return entering that
// folder. A name typed of an existing file is what the user asks for.
class OpenFileDialog : public QFileDialog {
 public:
  OpenFileDialog() {
    setOption(QFileDialog::DontUseNativeDialog);
    setProxyModel(new FrenchFileDetails(this));
    name_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    buttons_ = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    list_ = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!name_ || !buttons_ || !list_) return;
    // Connected after Qt's own update of the button, which these signals also start.
    watches_[0] = connect(name_, &QLineEdit::textChanged, this, &OpenFileDialog::EnableOpen);
  }
  // Qt's dialog empties its list as it goes, after this part of it is gone.
  ~OpenFileDialog() override {
    for (const QMetaObject::Connection& watch : watches_) disconnect(watch);
  }
  OpenFileDialog(const OpenFileDialog&) = delete;
  OpenFileDialog& operator=(const OpenFileDialog&) = delete;

  // The existing file, not a folder, that the name field names, if any.
  QString TypedFile() const {
    if (!name_) return {};
    QString typed = name_->text();
    if (typed.isEmpty() || typed.contains('"')) return {};
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/"))) {
      typed.replace(0, 1, QDir::homePath());
    }
    const QFileInfo info(directory(), typed);
    return info.isFile() ? info.absoluteFilePath() : QString();
  }

  // The list gets its selection model with its files, once the dialog is set up.
  void showEvent(QShowEvent* event) override {
    if (list_) {
      disconnect(watches_[1]);
      watches_[1] = connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                            &OpenFileDialog::EnableOpen);
    }
    QFileDialog::showEvent(event);
  }

  void accept() override {
    if (!TypedFile().isEmpty()) {
      // Past Qt's own acceptance on purpose: it would take what the list selects instead.
      QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
      return;
    }
    QFileDialog::accept();
  }

 private:
  void EnableOpen() {
    // Looked for each time: the dialog makes its buttons anew when its mode is set.
    QPushButton* open = buttons_->button(QDialogButtonBox::Open);
    if (open && !TypedFile().isEmpty()) open->setEnabled(true);
  }

  QLineEdit* name_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QAbstractItemView* list_ = nullptr;
  std::array<QMetaObject::Connection, 2> watches_;
};

}  // namespace

std::optional<OpenChoice> QtFileDialogs::RunOpen(const TOpenDialog& dialog) {
  const Entries entries = dialog.FilterEntries();
  QStringList descriptions;
  for (const auto& entry : entries) descriptions << entry.first;

  OpenFileDialog fileDialog;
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
    if (fileDialog.exec() != QDialog::Accepted) return std::nullopt;
    QString chosen = fileDialog.TypedFile();
    if (chosen.isEmpty()) {
      if (fileDialog.selectedFiles().isEmpty()) return std::nullopt;
      chosen = fileDialog.selectedFiles().first();
    }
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
