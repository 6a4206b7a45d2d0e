#include "platform/application.h"

#include <gtest/gtest.h>
#include <QEventLoop>
#include <QTimer>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/com.h"
#include "support/qt_printers.h"
#include "support/scripted_seams.h"

namespace {

// Cases are named after their table row.
const auto kRowName = [](const auto& info) { return std::string(info.param.name); };

using testing_support::ScriptedBoxes;
using testing_support::ShownBox;

struct TextCase {
  const char* name;
  QString message;
  QString text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ExceptionTextTest : public testing::TestWithParam<TextCase> {};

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
    kRowName);

class GuardTest : public testing::Test {
 protected:
  void SetUp() override { application_.SetTitle(QStringLiteral("maison.wrl - Pelorane")); }

  // The one error box shown so far, or an empty box after a failed expectation.
  ShownBox OnlyError() const {
    EXPECT_EQ(boxes_.shown.size(), 1u);
    if (boxes_.shown.empty()) return {};
    EXPECT_EQ(boxes_.shown.front().kind, ShownBox::Error);
    EXPECT_EQ(boxes_.shown.front().caption, QStringLiteral("maison.wrl - Pelorane"));
    return boxes_.shown.front();
  }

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
  application_.Guard([] { throw std::runtime_error("accès refusé"); });
  EXPECT_EQ(OnlyError().text, QStringLiteral("accès refusé."));
}

TEST_F(GuardTest, ShowsAnErrorBoxForAnExceptionOfNoKnownType) {
  application_.Guard([] { throw 42; });
  EXPECT_EQ(OnlyError().text, QStringLiteral("Exception inconnue."));
}

TEST_F(GuardTest, CaptionIsTheTitleOfTheMomentTheBoxShows) {
  application_.Guard([this] {
    application_.SetTitle(QStringLiteral("jardin.wrl - Pelorane"));
    throw platform::EOleException(QStringLiteral("Source refusée"), platform::E_FAIL);
  });
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown.front().caption, QStringLiteral("jardin.wrl - Pelorane"));
  EXPECT_EQ(boxes_.shown.front().text, QStringLiteral("Source refusée."));
}

TEST_F(GuardTest, TheEventLoopGoesOnAfterAHandlerRaised) {
  QEventLoop loop;
  int ranAfter = 0;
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
  EXPECT_EQ(boxes_.shown.front().text, QStringLiteral("Un seul fichier à la fois"));
}

}  // namespace
