// Loading a world by the Open command, a drop and F5, and what failures leave behind.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "form_fixture.h"
#include "platform/files.h"

namespace {

using testing_support::Created;
using testing_support::FormFixture;
using testing_support::kCortonaClass;
using testing_support::kCosmoPlayerClass;
using testing_support::ShownBox;

class LoadingTest : public FormFixture {};

// The journal is compared whole, so the test passes only with one creation and then one put. With
// no settings file, the first installed client is checked, which makes client 1 the receiver.
TEST_F(LoadingTest, OpeningAWorldHandsItToTheCheckedClientAndRetitles) {
  StartWith({1, 2, 3, 4});
  const std::string world = World("maison.wrl");
  OpenThroughDialog(world);

  EXPECT_EQ(Journal(),
            QStringList({Created(kCosmoPlayerClass), "put 1 " + QString::fromStdString(world)}));
  EXPECT_EQ(form_->ActiveClient, 1);
  EXPECT_EQ(form_->Caption(), "maison.wrl - Pelorane");
  EXPECT_EQ(application_.Title(), "maison.wrl - Pelorane");
  EXPECT_EQ(form_->WorldFileName, world);
  EXPECT_EQ(form_->WorldFileAge, platform::FileAge(world));
  // A file that cannot be found has the stamp -1, so the equality above alone would also hold if
  // both sides had missed the file.
  EXPECT_NE(form_->WorldFileAge, -1);
  EXPECT_TRUE(form_->Rafraichir1->Enabled());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(LoadingTest, TheDialogOpensWithItsDesignedSettingsThenWithTheLastChoice) {
  StartWith({1});
  OpenThroughDialog(World("a.wrl"));
  // The checks below dereference lastSeen, so the test must stop here if the dialog was never run.
  ASSERT_TRUE(dialogs_.lastSeen);
  EXPECT_EQ(dialogs_.lastSeen->Title, "Fichier VRML");
  EXPECT_EQ(dialogs_.lastSeen->Filter,
            " VRML World (*.wrl)|*.wrl| VRML World (*.wrz)|*.wrz| VRML World (*.wrl.gz)|*.wrz.gz");
  EXPECT_EQ(dialogs_.lastSeen->FileName, "*.wrl");
  EXPECT_EQ(dialogs_.lastSeen->FilterIndex, 1);
  EXPECT_EQ(dialogs_.lastSeen->DefaultExt, "*.wrl");

  // The program, not the dialog, keeps the last accepted choice for the next run.
  dialogs_.nextFilterIndex = 2;
  OpenThroughDialog(World("b.wrz"));
  // lastSeen holds the settings the dialog opened with, not what was chosen in it. The run that
  // picks b.wrz with filter 2 therefore still shows a.wrl and 1, and the new pair appears only at
  // the run after it.
  EXPECT_EQ(dialogs_.lastSeen->FileName.toStdString(), World("a.wrl"));
  EXPECT_EQ(dialogs_.lastSeen->FilterIndex, 1);
  OpenThroughDialog(std::nullopt);
  EXPECT_EQ(dialogs_.lastSeen->FileName.toStdString(), World("b.wrz"));
  EXPECT_EQ(dialogs_.lastSeen->FilterIndex, 2);
  // A cancelled run changes nothing.
  OpenThroughDialog(std::nullopt);
  EXPECT_EQ(dialogs_.lastSeen->FileName.toStdString(), World("b.wrz"));
}

TEST_F(LoadingTest, CancellingOrChoosingAMissingFileDoesNothing) {
  StartWith({1});
  OpenThroughDialog(std::nullopt);
  // The path is built by hand because World would create the file.
  OpenThroughDialog(QDir(dir_.path()).filePath("absent.wrl").toStdString());

  // Both clicks reached the dialog, so the empty journal comes from the cancelled and missing
  // choices and not from a menu item that ignored the clicks.
  EXPECT_EQ(dialogs_.runs, 2);
  EXPECT_TRUE(Journal().isEmpty());
  EXPECT_EQ(form_->ActiveClient, 0);
  EXPECT_EQ(form_->Caption(), "Pelorane");
  EXPECT_TRUE(form_->WorldFileName.empty());
  EXPECT_FALSE(form_->Rafraichir1->Enabled());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(LoadingTest, ASecondLoadReusesTheControlWhateverClientIsChecked) {
  StartWith({1, 3});
  OpenThroughDialog(World("a.wrl"));
  // Only the check mark may move here. A Click would switch the loaded world to client 3 before
  // the drop could be tested.
  form_->Blaxxun1->SetChecked(true);
  Drop({World("b.wrl")});

  const QStringList journal = Journal();
  // The filter counts journal lines containing "create"; a single one after two loads shows that
  // the second went to the existing control.
  EXPECT_EQ(journal.filter("create").size(), 1);
  EXPECT_EQ(journal.last(), "put 1 " + QString::fromStdString(World("b.wrl")));
  EXPECT_EQ(form_->ActiveClient, 1);
  EXPECT_EQ(form_->Caption(), "b.wrl - Pelorane");
}

TEST_F(LoadingTest, TwoDroppedFilesAreRefusedAndChangeNothing) {
  StartWith({1});
  const std::string world = World("maison.wrl");
  Drop({world});
  const auto age = form_->WorldFileAge;
  ClearJournal();

  // Both files exist, so the refusal can come only from their number.
  Drop({World("a.wrl"), World("b.wrl")});

  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, ShownBox::Plain);
  EXPECT_EQ(boxes_.shown[0].text, "Un seul fichier à la fois");
  EXPECT_EQ(boxes_.shown[0].caption, "maison.wrl - Pelorane");
  EXPECT_TRUE(Journal().isEmpty());
  EXPECT_EQ(form_->WorldFileName, world);
  EXPECT_EQ(form_->WorldFileAge, age);
  EXPECT_EQ(form_->Caption(), "maison.wrl - Pelorane");
}

// A drop does not look for the file first, unlike the Open command, which ignores a missing
// choice. The name still reaches the control and the caption, and -1 is stored as its stamp.
TEST_F(LoadingTest, ADroppedMissingNameIsHandedOverWithStampMinusOne) {
  StartWith({1});
  const std::string missing = QDir(dir_.path()).filePath("absent.wrl").toStdString();
  Drop({missing});

  EXPECT_EQ(Journal().last(), "put 1 " + QString::fromStdString(missing));
  EXPECT_EQ(form_->WorldFileAge, -1);
  EXPECT_EQ(form_->Caption(), "absent.wrl - Pelorane");
}

// A name is taken whole: cut to its first 299 characters, as a buffer of 300 once did, it
// named another file, or none.
TEST_F(LoadingTest, ADroppedLongNameIsTakenWhole) {
  StartWith({1});
  for (const std::size_t length : {299, 300, 320, 4095}) {
    SCOPED_TRACE(length);
    // The slash counts towards the length: for 299 the name is "/" and 298 letters. No such file
    // is needed, since a drop hands over missing names too.
    const std::string name = "/" + std::string(length - 1, 'm');
    Drop({name});

    EXPECT_EQ(form_->WorldFileName, name);
    EXPECT_EQ(Journal().last(), "put 1 " + QString::fromStdString(name));
  }
}

// The same relative name exists below two directories. Seen from dir_ it is mondes/maison.wrl, and
// seen from autres it is autres/mondes/maison.wrl, so the URL tells which current directory was
// used to resolve it.
TEST_F(LoadingTest, CortonaGetsTheFileUrlOfTheAbsoluteNameResolvedAtEachReload) {
  registry_.Install({2}, {2});
  const std::string world = World("mondes/maison.wrl");
  World("autres/mondes/maison.wrl");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  Start({"mondes/maison.wrl"});

  // The form keeps the name as it was given. Storing the absolute one would tie the later reload
  // to the first directory.
  EXPECT_EQ(form_->WorldFileName, "mondes/maison.wrl");
  EXPECT_EQ(Journal(),
            QStringList({Created(kCortonaClass), "put 1 file://" + QString::fromStdString(world)}));
  EXPECT_EQ(form_->Caption(), "maison.wrl - Pelorane");

  ASSERT_TRUE(QDir::setCurrent(dir_.filePath("autres")));
  form_->Rafraichir1->Click();
  // The current directory belongs to the whole process, so it is put back once the reload, which
  // depends on it, is done.
  QDir::setCurrent(previous);

  EXPECT_EQ(Journal().last(), "put 1 file://" + dir_.filePath("autres/mondes/maison.wrl"));
}

TEST_F(LoadingTest, ARefusedPutLeavesCaptionTitleAndRafraichirButTakesTheStamp) {
  StartWith({1});
  // The refusal is set after start-up and covers the drop, so the control is created normally and
  // only its put fails.
  testing_support::ScopedEnv refuse("PELORANE_TEST_FAIL_PUT", "*");
  Drop({World("maison.wrl")});

  ASSERT_EQ(boxes_.OfKind(ShownBox::Error).size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "Source refusée par le composant de test.");
  EXPECT_EQ(boxes_.shown[0].caption, "Pelorane");
  // Caption, title and the reload item follow an accepted put, so a refused one leaves them as
  // they were at start-up.
  EXPECT_EQ(form_->Caption(), "Pelorane");
  EXPECT_EQ(application_.Title(), "Pelorane");
  // The attempt counts as a load for the question about a changed file.
  EXPECT_EQ(form_->WorldFileAge, platform::FileAge(World("maison.wrl")));
  EXPECT_FALSE(form_->Rafraichir1->Enabled());
  // The control was made and stays: the next load goes to it.
  EXPECT_EQ(form_->ActiveClient, 1);
}

TEST_F(LoadingTest, AFailedCreationLeavesNoControlAndTheNextLoadTriesAgain) {
  StartWith({1});
  {
    // The inner block ends the refusal before the second drop, which has to succeed.
    testing_support::ScopedEnv refuse("PELORANE_TEST_FAIL_CREATE", "*");
    Drop({World("maison.wrl")});
  }
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, ShownBox::Error);
  EXPECT_EQ(boxes_.shown[0].text, "Création refusée par le composant de test.");
  EXPECT_EQ(form_->ActiveClient, 0);
  EXPECT_FALSE(form_->CosmoControl);
  // The name is stored before the control is made and survives the failure, while the caption
  // waits for a load that succeeds.
  EXPECT_EQ(form_->WorldFileName, World("maison.wrl"));
  EXPECT_EQ(form_->Caption(), "Pelorane");
  // A creation that fails halfway must not leave its host widget behind in the client area.
  EXPECT_TRUE(form_->ClientArea()->findChildren<QWidget*>().isEmpty());

  Drop({World("maison.wrl")});
  EXPECT_EQ(form_->ActiveClient, 1);
  // The refused attempt wrote no creation line, so the one counted here belongs to the second
  // drop.
  EXPECT_EQ(Journal().filter("create").size(), 1);
}

TEST_F(LoadingTest, F5AfterTheWorldWasDeletedHandsTheNameAgainWithStampMinusOne) {
  StartWith({1});
  const std::string world = World("maison.wrl");
  Drop({world});
  ASSERT_TRUE(QFile::remove(QString::fromStdString(world)));
  ClearJournal();

  form_->Rafraichir1->Click();

  // A reload does not check that the file still exists; the control gets the same name and the
  // stored stamp drops to -1.
  EXPECT_EQ(Journal(), QStringList("put 1 " + QString::fromStdString(world)));
  EXPECT_EQ(form_->WorldFileAge, -1);
}

TEST_F(LoadingTest, TheControlFillsTheClientArea) {
  StartWith({1});
  Drop({World("maison.wrl")});
  form_->resize(640, 480);
  form_->show();
  // The layout applies the new size through events, so these must run before the geometry is read.
  QCoreApplication::processEvents();

  ASSERT_TRUE(form_->CosmoControl);
  QWidget* host = form_->CosmoControl->HostWindow();
  EXPECT_EQ(host->parentWidget(), form_->ClientArea());
  // A widget's geometry is in its parent's coordinates, so it equals the parent's rect only when
  // the host starts at 0,0 and leaves no margin.
  EXPECT_EQ(host->geometry(), form_->ClientArea()->rect());
  EXPECT_TRUE(host->isVisible());
}

}  // namespace
