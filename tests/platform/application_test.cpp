/*
 * Checks how exception messages get their final full stop, how a guarded handler's exception
 * becomes an error box, and how the real message boxes look and answer keys. The guard tests run
 * against scripted boxes that record what was shown, so nothing opens on screen. The tests of real
 * boxes block while a box is open, so they first arm a timer that reads the box from inside its
 * own event loop, closes it with a key and leaves what it saw for the expectations that follow.
 */
#include "platform/application.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/com.h"
#include "support/qt_printers.h"
#include "support/row_name.h"
#include "support/scripted_seams.h"

namespace {

using testing_support::ScriptedBoxes;
using testing_support::ShownBox;

struct TextCase {
  const char* name;
  QString message;
  QString text;
};

// Without this, a failing row would be printed as the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ExceptionTextTest : public testing::TestWithParam<TextCase> {};

// The comparison is strict: "abc." ends in the full stop itself and gets no second one. An empty
// message has no last character to compare and stays empty, and "abc\r\n" ends in 0x0A, below
// 0x2E, so it stays as it is.
TEST_P(ExceptionTextTest, AppendsAFullStopWhenTheLastCharacterSortsAboveIt) {
  EXPECT_EQ(platform::ExceptionText(GetParam().message), GetParam().text);
}

// '.' is 0x2E: '-' and ')' and ' ' and '!' sort below it, '/' and '1' and ':' above it.
INSTANTIATE_TEST_SUITE_P(
    Table, ExceptionTextTest,
    testing::Values(TextCase{"Letter", "abc", "abc."}, TextCase{"FullStop", "abc.", "abc."},
                    TextCase{"Exclamation", "abc!", "abc!"}, TextCase{"Empty", "", ""},
                    TextCase{"Blank", "fin ", "fin "}, TextCase{"Hyphen", "abc-", "abc-"},
                    TextCase{"Parenthesis", "(abc)", "(abc)"}, TextCase{"Slash", "a/b/", "a/b/."},
                    TextCase{"Digit", "Erreur 1", "Erreur 1."}, TextCase{"Colon", "abc:", "abc:."},
                    TextCase{"Accent", "é", "é."}, TextCase{"LineEnd", "abc\r\n", "abc\r\n"}),
    testing_support::RowName());

class GuardTest : public testing::Test {
 protected:
  void SetUp() override { application_.SetTitle(QStringLiteral("maison.wrl - Pelorane")); }

  // The one error box shown so far, or an empty box after a failed expectation.
  ShownBox OnlyError() const {
    // EXPECT and not ASSERT, which needs a function returning void; hence the early return before
    // front() on an empty list.
    EXPECT_EQ(boxes_.shown.size(), 1u);
    if (boxes_.shown.empty()) return {};
    EXPECT_EQ(boxes_.shown.front().kind, ShownBox::Error);
    EXPECT_EQ(boxes_.shown.front().caption, QStringLiteral("maison.wrl - Pelorane"));
    return boxes_.shown.front();
  }

  // Declared before the application, which is constructed with it: members are built in this order
  // and destroyed in reverse.
  ScriptedBoxes boxes_;
  platform::TApplication application_{boxes_};
};

TEST_F(GuardTest, StopsTheHandlerWhereItRaisedAndShowsOneErrorBox) {
  bool finished = false;
  application_.Guard([&] {
    platform::OleCheck(platform::REGDB_E_CLASSNOTREG);
    finished = true;
  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(OnlyError().text, QStringLiteral("Classe non enregistrée."));

  // A handler that returns normally adds no box, so the count stays at one.
  bool ranAfter = false;
  application_.Guard([&] { ranAfter = true; });
  EXPECT_TRUE(ranAfter);
  EXPECT_EQ(boxes_.shown.size(), 1u);
}

TEST_F(GuardTest, ShowsTheMessageOfAStandardException) {
  application_.Guard([] { throw std::runtime_error("disque plein"); });
  EXPECT_EQ(OnlyError().text, QStringLiteral("disque plein."));
}

TEST_F(GuardTest, KeepsAnAccentedMessageOfAStandardException) {
  // In UTF-8 "é" takes two bytes; a message decoded byte by byte would show two wrong characters
  // in its place.
  application_.Guard([] { throw std::runtime_error("accès refusé"); });
  EXPECT_EQ(OnlyError().text, QStringLiteral("accès refusé."));
}

TEST_F(GuardTest, ShowsAnErrorBoxForAnExceptionOfNoKnownType) {
  // An int has no what() to show, so a fixed text stands in for the message.
  application_.Guard([] { throw 42; });
  EXPECT_EQ(OnlyError().text, QStringLiteral("Exception inconnue."));
}

TEST_F(GuardTest, CaptionIsTheTitleOfTheMomentTheBoxShows) {
  application_.Guard([this] {
    application_.SetTitle(QStringLiteral("jardin.wrl - Pelorane"));
    throw platform::EOleException(QStringLiteral("Source refusée"), platform::E_FAIL);
  });
  // OnlyError would expect the title given in SetUp, which the handler has replaced by now.
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown.front().caption, QStringLiteral("jardin.wrl - Pelorane"));
  EXPECT_EQ(boxes_.shown.front().text, QStringLiteral("Source refusée."));
}

TEST_F(GuardTest, TheEventLoopGoesOnAfterAHandlerRaised) {
  QEventLoop loop;
  int ranAfter = 0;
  // Both timers are queued before the loop starts. The second ends the loop, so the test finishes
  // if the first one's exception stayed inside Guard.
  QTimer::singleShot(0, [this] { application_.Guard([] { throw std::runtime_error("panne"); }); });
  QTimer::singleShot(0, [&] {
    application_.Guard([&] { ++ranAfter; });
    loop.quit();
  });
  loop.exec();
  EXPECT_EQ(ranAfter, 1);
  EXPECT_EQ(OnlyError().text, QStringLiteral("panne."));
}

TEST_F(GuardTest, APlainMessageKeepsItsTextAsItIs) {
  application_.ShowMessage(QStringLiteral("Un seul fichier à la fois"));
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown.front().kind, ShownBox::Plain);
  EXPECT_EQ(boxes_.shown.front().caption, QStringLiteral("maison.wrl - Pelorane"));
  // The text ends in a letter, to which an exception's message would have gained a full stop.
  EXPECT_EQ(boxes_.shown.front().text, QStringLiteral("Un seul fichier à la fois"));
}

// What a real message box showed, read while it was open.
struct SeenBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString defaultButton;
  // Horizontal plus vertical distance in pixels from the box's centre to that of the usable
  // screen: one right and one down gives 2. It is -1 until a box is read.
  int centreOffset = -1;
};

// Reads the next modal message box and closes it with `key`; gives up after a few seconds.
void AnswerNextBox(SeenBox& seen, Qt::Key key, int attempts = 500) {
  // Call this before opening the box, whose nested loop runs the timer. With 500 retries, 10 ms
  // apart, it waits about five seconds. `seen` is held by reference and must outlive the wait.
  QTimer::singleShot(10, [&seen, key, attempts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (attempts > 0) AnswerNextBox(seen, key, attempts - 1);
      return;
    }
    // Everything is read before the key is sent, since the key closes the box.
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
    const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
    seen.centreOffset = (box->frameGeometry().center() - screen).manhattanLength();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
  });
}

TEST(RealBoxesTest, TheErrorBoxHasTheErrorIconOneOkAndTheTitleAsCaption) {
  platform::QtMessageBoxes boxes;
  platform::TApplication application(boxes);
  application.SetTitle(QStringLiteral("maison.wrl - Pelorane"));
  SeenBox seen;
  AnswerNextBox(seen, Qt::Key_Return);
  application.Guard([] { platform::OleCheck(platform::REGDB_E_CLASSNOTREG); });
  EXPECT_EQ(seen.caption, QStringLiteral("maison.wrl - Pelorane"));
  EXPECT_EQ(seen.text, QStringLiteral("Classe non enregistrée."));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
  EXPECT_LE(seen.centreOffset, 2);
}

// Escape works here because QMessageBox takes a sole button as its escape button.
TEST(RealBoxesTest, ThePlainMessageHasNoIconAndEscapeClosesIt) {
  platform::QtMessageBoxes boxes;
  platform::TApplication application(boxes);
  application.SetTitle(QStringLiteral("Pelorane"));
  SeenBox seen;
  AnswerNextBox(seen, Qt::Key_Escape);
  application.ShowMessage(QStringLiteral("Un seul fichier à la fois"));
  EXPECT_EQ(seen.caption, QStringLiteral("Pelorane"));
  EXPECT_EQ(seen.text, QStringLiteral("Un seul fichier à la fois"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
  EXPECT_LE(seen.centreOffset, 2);
}

TEST(RealBoxesTest, TheConfirmationDefaultsToOuiAndEscapeMeansNon) {
  platform::QtMessageBoxes boxes;
  SeenBox seen;
  AnswerNextBox(seen, Qt::Key_Return);
  EXPECT_EQ(boxes.Confirm(QStringLiteral("Recharger ?")), platform::TModalResult::mrYes);
  EXPECT_EQ(seen.caption, QStringLiteral("Confirmation"));
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non")}));
  EXPECT_EQ(seen.defaultButton, QStringLiteral("&Oui"));

  // A fresh record, because AnswerNextBox appends to the button list instead of replacing it.
  SeenBox escaped;
  AnswerNextBox(escaped, Qt::Key_Escape);
  EXPECT_EQ(boxes.Confirm(QStringLiteral("Recharger ?")), platform::TModalResult::mrNo);
  EXPECT_EQ(escaped.text, QStringLiteral("Recharger ?"));
}

}  // namespace
