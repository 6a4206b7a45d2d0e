/*
 * Tests the Open dialog in two layers. The parts that need no window are checked directly:
 * splitting a filter, widening an entry's masks, deriving a default suffix and settling a typed
 * name. The other tests run Qt's own file dialog on a temporary folder. Execute blocks there, so
 * Run queues a polling step beforehand, and Step hands the visible dialog to the test's callbacks,
 * which type names, send keys or read the lists. The outcome is then read from the fields of
 * TOpenDialog.
 */
#include "platform/open_dialog.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/qt_printers.h"

namespace {

using platform::TOpenDialog;

// The third description names *.wrl.gz while its mask is *.wrz.gz, and the descriptions begin with
// a space. Several tests below depend on both.
const QString kFilter = QStringLiteral(
    " VRML World (*.wrl)|*.wrl| VRML World (*.wrz)|*.wrz| VRML World (*.wrl.gz)|*.wrz.gz");

using Entries = std::vector<std::pair<QString, QStringList>>;

// Satisfies the constructor of TOpenDialog for tests that read the filter without running a
// dialog; it answers as if nothing was chosen.
class NoDialogs : public platform::FileDialogs {
 public:
  std::optional<platform::OpenChoice> RunOpen(const TOpenDialog&) override { return {}; }
};

Entries FilterEntries(const QString& filter) {
  NoDialogs none;
  TOpenDialog dialog(none);
  dialog.Filter = filter;
  return dialog.FilterEntries();
}

TEST(OpenDialogFilterTest, SplitsTheFilterIntoDescriptionsAndMasks) {
  const Entries expected = {{" VRML World (*.wrl)", {"*.wrl"}},
                            {" VRML World (*.wrz)", {"*.wrz"}},
                            {" VRML World (*.wrl.gz)", {"*.wrz.gz"}}};
  EXPECT_EQ(FilterEntries(kFilter), expected);
}

TEST(OpenDialogFilterTest, ReadsSeveralMasksAndIgnoresADescriptionWithoutMask) {
  const Entries expected = {{"Mondes", {"*.wrl", "*.wrz"}}};
  // A semicolon separates the masks of one entry. "Seul" has no mask after it, so it yields no
  // entry.
  EXPECT_EQ(FilterEntries(QStringLiteral("Mondes|*.wrl;*.wrz|Seul")), expected);
  EXPECT_EQ(FilterEntries(QString()), Entries());
}

TEST(OpenDialogFilterTest, AnEntryAlsoLetsThroughWhatItsDescriptionNames) {
  const Entries entries = FilterEntries(kFilter);
  ASSERT_EQ(entries.size(), 3u);
  const QStringList third = platform::EffectiveMasks(entries[2].first, entries[2].second);
  // Checks size and content rather than order: one mask comes from the entry, the other from the
  // brackets in its description.
  EXPECT_EQ(third.size(), 2);
  EXPECT_TRUE(third.contains(QStringLiteral("*.wrz.gz")));
  EXPECT_TRUE(third.contains(QStringLiteral("*.wrl.gz")));
  // A mask that the description repeats is not listed twice.
  EXPECT_EQ(platform::EffectiveMasks(entries[0].first, entries[0].second),
            QStringList{QStringLiteral("*.wrl")});
  EXPECT_EQ(platform::EffectiveMasks(QStringLiteral("Tous"), {QStringLiteral("*")}),
            QStringList{QStringLiteral("*")});
  const QStringList two =
      platform::EffectiveMasks(QStringLiteral("Mondes (*.wrl; *.wrz)"), {QStringLiteral("*.wrl")});
  // The list in the brackets is split at the semicolon and its space is dropped; *.wrl is already
  // there, so only *.wrz is added.
  EXPECT_EQ(two, (QStringList{QStringLiteral("*.wrl"), QStringLiteral("*.wrz")}));
}

TEST(OpenDialogFilterTest, DefaultSuffixDropsTheWildcardAndTheDot) {
  EXPECT_EQ(platform::DefaultSuffix(QStringLiteral("*.wrl")), QStringLiteral("wrl"));
  EXPECT_EQ(platform::DefaultSuffix(QStringLiteral(".wrl")), QStringLiteral("wrl"));
  EXPECT_EQ(platform::DefaultSuffix(QStringLiteral("wrl")), QStringLiteral("wrl"));
  // Only the leading wildcard and dot go; the inner dot belongs to the suffix.
  EXPECT_EQ(platform::DefaultSuffix(QStringLiteral("*.wrl.gz")), QStringLiteral("wrl.gz"));
  EXPECT_EQ(platform::DefaultSuffix(QString()), QString());
}

struct TypedCase {
  const char* label;
  std::vector<const char*> files;  // in the folder
  const char* typed;
  // The expected result, relative to the folder like typed.
  const char* opened;
};

class TypedFileNameTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedFileNameTest, OpensTheFileThatExists) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : GetParam().files) {
    QFile file(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Made for every row, so that the row typing "dossier" meets a folder, which must not get a
  // suffix.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dossier")));
  EXPECT_EQ(platform::TypedFileName(dir.filePath(QString::fromUtf8(GetParam().typed)),
                                    QStringLiteral("wrl")),
            dir.filePath(QString::fromUtf8(GetParam().opened)));
}

// With the default suffix "wrl", typing "m" when both m and m.wrl exist gives m.wrl: the suffixed
// name is tried first. The bare name is kept when it alone exists, and a name that matches nothing
// gets the suffix unless it already has one.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedFileNameTest,
    testing::Values(TypedCase{"ExistingWithoutSuffix", {"sansext"}, "sansext", "sansext"},
                    TypedCase{"SuffixAddedWhenThatExists", {"maison.wrl"}, "maison", "maison.wrl"},
                    TypedCase{"BothExistSuffixFirst", {"m", "m.wrl"}, "m", "m.wrl"},
                    TypedCase{"NeitherExists", {}, "absent", "absent.wrl"},
                    TypedCase{"ASuffixIsKept", {}, "monde.wrz", "monde.wrz"},
                    TypedCase{"AFolderIsKept", {}, "dossier", "dossier"}),
    [](const auto& row) { return std::string(row.param.label); });

// Lets the event loop run for a while.
void Pump(int milliseconds) {
  // A nested loop, so a callback can wait inside the running dialog while its timers and file
  // model go on working.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs Qt's dialog offscreen: `act` is called once the dialog is up and must close it.
class QtFileDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Chosen so that the entries differ: the first lists c.wrl, the third the two compressed
    // files.
    for (const char* name : {"a.wrl.gz", "b.wrz.gz", "c.wrl"}) {
      QFile file(dir_.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    dialog_.Title = QStringLiteral("Fichier VRML");
    dialog_.Filter = kFilter;
    dialog_.DefaultExt = QStringLiteral("*.wrl");
    // Both the starting folder and the first text of the name field come from this path.
    dialog_.FileName = dir_.filePath(QStringLiteral("*.wrl"));
  }

  using Showing = std::function<void(QFileDialog&)>;

  // Runs Qt's dialog. Each time it shows, the next of `showings` acts on it and closes it or
  // leaves it open for the next; a showing beyond them is cancelled and fails the test, as a
  // dialog left open would hang it.
  bool Run(std::vector<Showing> showings) {
    // Shared with the timer callbacks, since one may still be pending when Run returns.
    const auto poll = std::make_shared<Poll>();
    poll->showings = std::move(showings);
    poll->waited.start();
    // Has to be queued before Execute, which does not return until the dialog closes; the step
    // then runs from the dialog's own event loop.
    QTimer::singleShot(0, [poll] { Step(poll); });
    const bool accepted = dialog_.Execute();
    // Ends the chain: a step that fires later returns at once and does not touch another dialog.
    poll->finished = true;
    return accepted;
  }

  // The state of one Run. next is the index of the callback for the coming showing, and waited
  // measures the time since the start or since the last callback returned.
  struct Poll {
    std::vector<Showing> showings;
    std::size_t next = 0;
    QElapsedTimer waited;
    bool finished = false;
  };

  static void Step(const std::shared_ptr<Poll>& poll) {
    if (poll->finished) return;
    auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (shown && shown->isVisible()) {
      if (poll->next < poll->showings.size()) {
        // The next step is scheduled only after this call returns, so a callback that pumps events
        // is not entered a second time.
        poll->showings[poll->next++](*shown);
        poll->waited.restart();
      } else {
        ADD_FAILURE() << "the dialog is still or again open";
        // Closes the dialog so that Execute can return and the failure is reported instead of a
        // hang.
        shown->reject();
      }
    } else if (poll->waited.elapsed() > 10000) {
      // After ten seconds without a visible dialog the polling stops, as no further step is
      // scheduled.
      ADD_FAILURE() << "the dialog did not show";
      return;
    }
    QTimer::singleShot(10, [poll] { Step(poll); });
  }

  // The names the dialog lists in the temporary folder, in name order, once the folder has been
  // read (the model reads it in the background; a few files arrive together).
  std::string Listed(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return "<no model>";
    const QModelIndex folder = model->index(dir_.path());
    QElapsedTimer waited;
    waited.start();
    while (model->rowCount(folder) == 0 && waited.elapsed() < 5000) Pump(20);
    // The loop above ends at the first row, so this gives the rest time to arrive. After a change
    // of filter the old rows may still be there, and then this is the whole wait.
    Pump(100);
    QStringList names;
    for (int row = 0; row < model->rowCount(folder); ++row) {
      names << model->index(row, 0, folder).data().toString();
    }
    names.sort();
    return names.join(' ').toStdString();
  }

  // The row of the dialog's views that shows `file`, a row of its file model.
  static QModelIndex Shown(QFileDialog& dialog, const QModelIndex& file) {
    // The views use the proxy's indexes when there is one, so an index of the file model has to be
    // mapped before it is used with them.
    return dialog.proxyModel() ? dialog.proxyModel()->mapFromSource(file) : file;
  }

  // The list of the filter's entries.
  static QComboBox* Types(QFileDialog& dialog) {
    // This object name belongs to Qt's own dialog; a native one would have no such child.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    EXPECT_NE(types, nullptr);
    return types;
  }

  // Enters the name and presses Open. A failed ASSERT leaves only this function, with the dialog
  // still open; the next step in Step then deals with it.
  static void Type(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Open), nullptr);
    buttons->button(QDialogButtonBox::Open)->click();
  }

  QTemporaryDir dir_;
  platform::QtFileDialogs runner_;
  // Initialised with runner_, so it must be declared after it.
  TOpenDialog dialog_{runner_};
};

TEST_F(QtFileDialogTest, OpensOnTheRememberedEntryWhichListsWhatItNames) {
  // FilterIndex counts from 1 and the combo box from 0, so 3 is expected as row 2 below.
  dialog_.FilterIndex = 3;
  QString title;
  int shownEntry = -1;
  std::string listed;
  const bool accepted = Run({[&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    shownEntry = Types(dialog)->currentIndex();
    listed = Listed(dialog);
    // This file does not exist: the dialog must accept a new name as well.
    Type(dialog, QStringLiteral("nouveau.wrl"));
  }});
  EXPECT_EQ(title, QStringLiteral("Fichier VRML"));
  EXPECT_EQ(shownEntry, 2);
  // The first name matches the entry's description, the second its mask.
  EXPECT_EQ(listed, "a.wrl.gz b.wrz.gz");
  ASSERT_TRUE(accepted);
  EXPECT_EQ(dialog_.FileName, dir_.filePath(QStringLiteral("nouveau.wrl")));
  EXPECT_EQ(dialog_.FilterIndex, 3);
}

TEST_F(QtFileDialogTest, ChoosingTheThirdEntryListsWhatItNames) {
  std::string first;
  std::string third;
  const bool accepted = Run({[&](QFileDialog& dialog) {
    first = Listed(dialog);
    // The user picks the last entry with the keyboard, as from the list.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(Types(dialog), &end);
    third = Listed(dialog);
    Type(dialog, QStringLiteral("sans suffixe"));
  }});
  EXPECT_EQ(first, "c.wrl");
  EXPECT_EQ(third, "a.wrl.gz b.wrz.gz");
  ASSERT_TRUE(accepted);
  // The suffix comes from DefaultExt, not from the entry chosen: the third entry is active, yet
  // ".wrl" is added.
  EXPECT_EQ(dialog_.FileName, dir_.filePath(QStringLiteral("sans suffixe.wrl")));
  EXPECT_EQ(dialog_.FilterIndex, 3);
}

TEST_F(QtFileDialogTest, AnExistingFileTypedWithoutSuffixIsOpenedAsItIs) {
  QFile file(dir_.filePath(QStringLiteral("sansext")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const bool accepted = Run({[](QFileDialog& dialog) { Type(dialog, QStringLiteral("sansext")); }});
  ASSERT_TRUE(accepted);
  // The default suffix would have made this sansext.wrl; the file that exists under the bare name
  // wins.
  EXPECT_EQ(dialog_.FileName, dir_.filePath(QStringLiteral("sansext")));
}

TEST_F(QtFileDialogTest, CancellingReturnsFalseAndKeepsTheSettings) {
  const bool accepted = Run({[](QFileDialog& dialog) { dialog.reject(); }});
  EXPECT_FALSE(accepted);
  // Still the initial pattern: a cancelled dialog must not write back what it showed.
  EXPECT_EQ(dialog_.FileName, dir_.filePath(QStringLiteral("*.wrl")));
  EXPECT_EQ(dialog_.FilterIndex, 1);
}

// Qt's list follows the typed name only while the name field has the focus: a name typed fast
// can leave the list on a folder the name passed through (the one shown, here) before the file
// it ends on. Qt then takes the folder first: it greys "Ouvrir" and enters the folder on Return.
TEST_F(QtFileDialogTest, AnExistingFileTypedIsOpenedWhateverTheListSelects) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("home/moi/mondes")));
  const QString world = dir_.filePath(QStringLiteral("home/moi/mondes/village.wrl"));
  QFile file(world);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  bool openEnabled = false;
  const bool accepted = Run({[&](QFileDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_TRUE(edit && list && model);
    // The user types in the name field.
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    // The case depends on the name field really having the focus, so this is checked before going
    // on.
    ASSERT_TRUE(edit->hasFocus());
    edit->setText(world);
    QItemSelectionModel* selection = list->selectionModel();
    const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    selection->clearSelection();
    // Selects the shown folder first and the typed file second, which sets up the state described
    // above without depending on typing speed.
    selection->select(Shown(dialog, model->index(dialog.directory().absolutePath())), rows);
    selection->select(Shown(dialog, model->index(world)), rows);
    // If one of the rows were not selected, the test would pass without meeting the case it is
    // about.
    ASSERT_EQ(selection->selectedRows().size(), 2);
    Pump(50);
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // Read before Return is sent, as that key is expected to close the dialog.
    openEnabled = buttons->button(QDialogButtonBox::Open)->isEnabled();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
  }});
  EXPECT_TRUE(openEnabled);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(dialog_.FileName, world);
}

// The sizes and dates come from the system's locale data, not from Qt's French catalogue: under
// another language they read "423 bytes" and "16 Dec 2024".
TEST_F(QtFileDialogTest, TheFileListSaysSizesAndDatesInFrench) {
  const QString world = dir_.filePath(QStringLiteral("monde.wrl"));
  {
    // The inner scope closes the file, so its 423 bytes are written before the date is read below.
    QFile file(world);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(423, 'x'));
  }
  const QDateTime written = QFileInfo(world).lastModified();
  QString size;
  QString date;
  // Starts as a text the list does not show, so the empty string expected at the end proves that
  // the folder's cell was read.
  QString folderSize = QStringLiteral("<none>");
  Run({[&](QFileDialog& dialog) {
    // Called for its waiting only; the names are not used.
    Listed(dialog);
    auto* details = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_TRUE(details && model);
    // Created while the dialog is open, so the pause that follows has to be long enough for the
    // file model to notice the folder.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("dossier")));
    Pump(300);
    const QModelIndex row = Shown(dialog, model->index(world));
    // In QFileSystemModel column 1 is the size and column 3 the date of the last change. Reading
    // through the view's model gives the text the user sees.
    size = details->model()->index(row.row(), 1, row.parent()).data().toString();
    date = details->model()->index(row.row(), 3, row.parent()).data().toString();
    const QModelIndex folder =
        Shown(dialog, model->index(dir_.filePath(QStringLiteral("dossier"))));
    folderSize = details->model()->index(folder.row(), 1, folder.parent()).data().toString();
    dialog.reject();
  }});
  EXPECT_EQ(size, QStringLiteral("423 octets"));
  // The expected text names the French locale explicitly, so it does not depend on the language of
  // the machine.
  EXPECT_EQ(date, QLocale(QLocale::French).toString(written, QLocale::ShortFormat));
  EXPECT_EQ(folderSize, QString());
}

// As in the system's own Open dialog, a typed pattern only filters the list; otherwise its
// initial text "*.wrl" would come back as the chosen file.
TEST_F(QtFileDialogTest, ATypedPatternFiltersInsteadOfChoosing) {
  // Set by the second callback, so it shows that the dialog was open again, or still, after the
  // pattern was entered.
  bool openAfterPattern = false;
  std::string listed;
  const bool accepted = Run({[](QFileDialog& dialog) { Type(dialog, QStringLiteral("*.wrl.gz")); },
                             [&](QFileDialog& dialog) {
                               openAfterPattern = true;
                               listed = Listed(dialog);
                               Type(dialog, QStringLiteral("a.wrl.gz"));
                             }});
  EXPECT_TRUE(openAfterPattern);
  // The typed pattern replaces the entry's masks in the list: b.wrz.gz and c.wrl do not match
  // *.wrl.gz.
  EXPECT_EQ(listed, "a.wrl.gz");
  EXPECT_TRUE(accepted);
  EXPECT_EQ(dialog_.FileName, dir_.filePath(QStringLiteral("a.wrl.gz")));
}

}  // namespace
