// Moving the world between clients, and the offer to reload a world changed on disk.
#include <QDir>
#include <QFile>

#include "form_fixture.h"
#include "platform/files.h"

namespace {

using platform::TModalResult;
using testing_support::Created;
using testing_support::Destroyed;
using testing_support::FormFixture;
using testing_support::kBlaxxunClass;
using testing_support::kCortonaClass;
using testing_support::kCosmoPlayerClass;
using testing_support::ShownBox;

constexpr const char* kQuestion = "Le fichier VRML a été modifié. Voulez-vous le recharger?";

class SwitchingTest : public FormFixture {
 protected:
  // Calls the handler directly, so coming back to the application can be tested without a window
  // system moving the focus.
  void Activate() { form_->ApplicationEvents1->OnActivate(form_->ApplicationEvents1); }
};

TEST_F(SwitchingTest, ClickingTheCheckedClientDoesNothing) {
  StartWith({1, 2});
  Drop({World("maison.wrl")});
  ClearJournal();
  // The click must neither toggle the mark off nor hand the world over again.
  form_->CosmoPlayer1->Click();
  EXPECT_TRUE(Journal().isEmpty());
  EXPECT_TRUE(form_->CosmoPlayer1->Checked());
  EXPECT_EQ(form_->ActiveClient, 1);
}

TEST_F(SwitchingTest, ChoosingAClientBeforeAnyWorldOnlyMovesTheCheckMark) {
  StartWith({1, 3});
  // With no active control there is nothing to move, so the click only decides which client the
  // next load will create.
  form_->Blaxxun1->Click();
  EXPECT_TRUE(form_->Blaxxun1->Checked());
  EXPECT_FALSE(form_->CosmoPlayer1->Checked());
  EXPECT_EQ(form_->ActiveClient, 0);
  EXPECT_TRUE(Journal().isEmpty());

  Drop({World("maison.wrl")});
  EXPECT_EQ(Journal().first(), Created(kBlaxxunClass));
}

TEST_F(SwitchingTest, SwitchingToCortonaMovesTheWorldAsAFileUrl) {
  registry_.Install({1, 2}, {1, 2});
  World("maison.wrl");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  Start({"maison.wrl"});
  ClearJournal();
  // The relative name is turned into an absolute URL during this click, so the current directory
  // is restored only after it.
  form_->Cortona1->Click();
  QDir::setCurrent(previous);

  // The old control goes before the new one is made, so two controls never share the client area.
  EXPECT_EQ(Journal(), QStringList({Destroyed(kCosmoPlayerClass), Created(kCortonaClass),
                                    "put 1 file://" + dir_.filePath("maison.wrl")}));
  EXPECT_EQ(form_->ActiveClient, 2);
  EXPECT_FALSE(form_->CosmoControl);
  EXPECT_TRUE(form_->CortonaControl);
  EXPECT_EQ(form_->ClientArea()->children().size(), 2);  // its layout and the one control
}

TEST_F(SwitchingTest, AFailedSwitchLeavesNoControlAndTheNextLoadCreatesAfresh) {
  StartWith({1, 2, 3});
  Drop({World("maison.wrl")});
  {
    // Only Cortona is refused. The control of client 1 is already destroyed when the creation
    // fails, which is why none remains and the form does not return to it.
    testing_support::ScopedEnv refuse("PELORANE_TEST_FAIL_CREATE", kCortonaClass);
    form_->Cortona1->Click();
  }
  ASSERT_EQ(boxes_.OfKind(ShownBox::Error).size(), 1u);
  EXPECT_EQ(form_->ActiveClient, 0);
  EXPECT_FALSE(form_->CosmoControl);
  EXPECT_FALSE(form_->CortonaControl);
  EXPECT_TRUE(form_->Cortona1->Checked());
  // The mark and the caption keep showing the wanted client and the world, though no control
  // displays it.
  EXPECT_EQ(form_->Caption(), "maison.wrl - Pelorane");
  EXPECT_TRUE(form_->ClientArea()->findChildren<QWidget*>().isEmpty());

  ClearJournal();
  form_->Blaxxun1->Click();
  EXPECT_TRUE(form_->Blaxxun1->Checked());
  // The form still knows a world, but with no active client a click does not load it; only the
  // next load makes a control.
  EXPECT_TRUE(Journal().isEmpty());

  Drop({World("autre.wrl")});
  EXPECT_EQ(Journal().first(), Created(kBlaxxunClass));
  EXPECT_EQ(form_->ActiveClient, 3);
}

TEST_F(SwitchingTest, AClientChosenWhileCortonaIsBeingMadeIsTheOneShownAndSaved) {
  StartWith({2, 3});
  ASSERT_TRUE(form_->Cortona1->Checked());
  // The click waits in the queue until Cortona's control processes the pending events.
  QMetaObject::invokeMethod(
      form_.get(), [this] { form_->Blaxxun1->Click(); }, Qt::QueuedConnection);
  // The queued click runs inside the creation of Cortona's control, before it has been given the
  // world. The form must then drop that control and go on with client 3, so the journal shows no
  // put between Cortona's creation and its destruction.
  OpenThroughDialog(World("maison.wrl"));

  EXPECT_TRUE(form_->Blaxxun1->Checked());
  EXPECT_FALSE(form_->Cortona1->Checked());
  EXPECT_EQ(form_->ActiveClient, 3);
  EXPECT_FALSE(form_->CortonaControl);
  EXPECT_TRUE(form_->BlaxxunControl);
  EXPECT_EQ(Journal(),
            QStringList({Created(kCortonaClass), Destroyed(kCortonaClass), Created(kBlaxxunClass),
                         "put 1 " + QString::fromStdString(World("maison.wrl"))}));
  form_->Close();
  EXPECT_EQ(ReadSettings(), "3\r\n");
}

TEST_F(SwitchingTest, AWorldRefusedOnAnyRoadIsNotAskedAboutUntilItChanges) {
  // Each road brings the world to the form in its own way while the loop below has puts refused.
  // All must store the stamp despite the refusal, or the next activation would ask about a file
  // that has not changed since.
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> roads = {
      {"command line",
       [this](const std::string& world) {
         registry_.Install({1}, {1});
         Start({world});
       }},
      {"Open",
       [this](const std::string& world) {
         StartWith({1});
         OpenThroughDialog(world);
       }},
      {"drop",
       [this](const std::string& world) {
         StartWith({1});
         Drop({world});
       }},
      {"F5",
       [this](const std::string& world) {
         StartWith({1});
         {
           // A reload needs a world that was accepted first, so this drop has its own setting; the
           // refusal is back when the block ends.
           testing_support::ScopedEnv accept("PELORANE_TEST_FAIL_PUT", "");
           Drop({world});
         }
         // Gives the file a stamp other than the dropped one, so the silence checked later proves
         // that the refused reload stored the new stamp.
         Touch(world, 10);
         form_->Rafraichir1->Click();
       }},
  };
  for (const auto& [road, load] : roads) {
    SCOPED_TRACE(road);
    const std::string world = World("maison.wrl");
    {
      testing_support::ScopedEnv refuse("PELORANE_TEST_FAIL_PUT", "*");
      load(world);
    }
    ASSERT_EQ(boxes_.OfKind(ShownBox::Error).size(), 1u);
    // A refused put keeps its control, so there is still an active client when the application is
    // activated.
    ASSERT_NE(form_->ActiveClient, 0);

    Activate();
    EXPECT_TRUE(boxes_.OfKind(ShownBox::Confirm).empty());
    Touch(world, 10);
    Activate();
    EXPECT_EQ(boxes_.OfKind(ShownBox::Confirm).size(), 1u);
    // The boxes are collected by the fixture, not the form, so both are cleared for the next road
    // to count from zero.
    form_.reset();
    boxes_.shown.clear();
  }
}

TEST_F(SwitchingTest, NoWorldOrNoChangeAsksNothing) {
  StartWith({1});
  // The first activation finds no world name, the second a world whose stamp is still the stored
  // one.
  Activate();
  Drop({World("maison.wrl")});
  Activate();
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(SwitchingTest, AChangeAsksOnceAndNonHoldsUntilTheNextChange) {
  StartWith({1});
  const std::string world = World("maison.wrl");
  Drop({world});
  Touch(world, 10);
  ClearJournal();

  Activate();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, ShownBox::Confirm);
  EXPECT_EQ(boxes_.shown[0].caption, "Confirmation");
  EXPECT_EQ(boxes_.shown[0].text, kQuestion);
  EXPECT_TRUE(Journal().isEmpty());
  // The new stamp is stored even though the reload was declined. That is what keeps the next
  // activation quiet, and a later change makes the two differ again.
  EXPECT_EQ(form_->WorldFileAge, platform::FileAge(world));

  Activate();
  EXPECT_EQ(boxes_.shown.size(), 1u);

  Touch(world, 10);
  Activate();
  EXPECT_EQ(boxes_.shown.size(), 2u);
}

TEST_F(SwitchingTest, OuiReloadsTheWorldAndTakesTheNewStamp) {
  StartWith({1});
  const std::string world = World("maison.wrl");
  Drop({world});
  Touch(world, 10);
  ClearJournal();
  boxes_.answers = {TModalResult::mrYes};

  Activate();
  EXPECT_EQ(Journal(), QStringList("put 1 " + QString::fromStdString(world)));
  EXPECT_EQ(form_->WorldFileAge, platform::FileAge(world));
  // The reload stored the stamp too, so accepting leads to one question just as declining does.
  Activate();
  EXPECT_EQ(boxes_.shown.size(), 1u);
}

TEST_F(SwitchingTest, ADeletedWorldAsksAndStoresMinusOneEitherWay) {
  for (const TModalResult answer : {TModalResult::mrYes, TModalResult::mrNo}) {
    StartWith({1});
    boxes_.shown.clear();
    const std::string world = World("maison.wrl");
    Drop({world});
    // The missing file reads as -1, which differs from the stored stamp and raises the question.
    // Once -1 is stored, the next activation compares -1 with -1 and stays silent, whichever
    // answer was given.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(world)));
    boxes_.answers = {answer};

    Activate();
    EXPECT_EQ(boxes_.OfKind(ShownBox::Confirm).size(), 1u);
    EXPECT_EQ(form_->WorldFileAge, -1);
    Activate();
    EXPECT_EQ(boxes_.OfKind(ShownBox::Confirm).size(), 1u);
  }
}

TEST_F(SwitchingTest, ComingBackWhileTheQuestionIsOpenDoesNotAskAgain) {
  StartWith({1});
  const std::string world = World("maison.wrl");
  Drop({world});
  Touch(world, 10);
  // Activates the application again from within the open question; the nested call must return
  // without showing a second box.
  boxes_.whileConfirming = [this] { Activate(); };

  Activate();
  EXPECT_EQ(boxes_.OfKind(ShownBox::Confirm).size(), 1u);
}

}  // namespace
