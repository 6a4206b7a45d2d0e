// Start-up: which clients are installed, which one is chosen, the world of the command line,
// and the close that remembers the choice.
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <functional>

#include "form_fixture.h"
#include "platform/fpu.h"

namespace {

using testing_support::Created;
using testing_support::Destroyed;
using testing_support::FormFixture;
using testing_support::kBlaxxunClass;
using testing_support::kCortonaClass;
using testing_support::ShownBox;

class StartupTest : public FormFixture {
 protected:
  // Returns the client number, which is the item's index plus one, or 0 when nothing is checked: a
  // mark on the third item, index 2, gives 3. A second mark fails the test from inside the helper,
  // so callers need not look for it.
  int Checked() const {
    const auto items = form_->ClientItems();
    int checked = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->Checked()) {
        EXPECT_EQ(checked, 0) << "two client items are checked";
        checked = static_cast<int>(i) + 1;
      }
    }
    return checked;
  }
  std::vector<bool> EnabledItems() const {
    std::vector<bool> enabled;
    for (auto* item : form_->ClientItems()) enabled.push_back(item->Enabled());
    return enabled;
  }
};

// One row of the client choice table. The label becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct ChoiceCase {
  const char* label;
  std::set<int> installed;
  QByteArray settings;  // empty: no VRML.INI
  std::vector<std::string> arguments;
  int expected;
};

class ClientChoiceTest : public StartupTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ClientChoiceTest, ChoosesTheClient) {
  const ChoiceCase& c = GetParam();
  // The settings must be on disk before Start, because the form makes its choice while it is being
  // constructed.
  if (!c.settings.isEmpty()) WriteSettings(c.settings);
  registry_.Install(c.installed, c.installed);
  Start(c.arguments);

  EXPECT_EQ(Checked(), c.expected);
  std::vector<bool> expectedEnabled;
  // Item order is client order, so installed clients 1 and 3 give true, false, true, false.
  for (int client = 1; client <= 4; ++client) expectedEnabled.push_back(c.installed.count(client));
  EXPECT_EQ(EnabledItems(), expectedEnabled);
  EXPECT_TRUE(form_->Ouvrir1->Enabled());
  EXPECT_TRUE(boxes_.shown.empty());
}

// The name absent.wrl fills the first argument without loading anything, which leaves the second
// free to name a client. A second argument that is present but unusable does not hand the choice
// to the settings: with clients 2 and 3 installed, settings 3 and argument "x", the result is 2,
// the first installed. The settings count only when that argument is missing, and then only if
// they name an installed client: settings 1 with client 4 alone gives 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientChoiceTest,
    ::testing::Values(
        ChoiceCase{"SecondArgumentWinsOverSettings", {1, 3}, "1\r\n", {"absent.wrl", "3"}, 3},
        ChoiceCase{"HexadecimalWithPrefix0x", {1, 3}, "", {"absent.wrl", "0x3"}, 3},
        ChoiceCase{"HexadecimalWithDollar", {1, 3}, "", {"absent.wrl", "$3"}, 3},
        ChoiceCase{"NotANumberFallsBack", {2, 3}, "3\r\n", {"absent.wrl", "x"}, 2},
        ChoiceCase{"OutOfRangeFallsBack", {2, 3}, "3\r\n", {"absent.wrl", "7"}, 2},
        ChoiceCase{"TrailingSpaceIsInvalid", {2, 3}, "", {"absent.wrl", "3 "}, 2},
        ChoiceCase{"NotInstalledFallsBack", {2, 4}, "", {"absent.wrl", "3"}, 2},
        ChoiceCase{"OneArgumentLetsSettingsDecide", {1, 2, 3, 4}, "3\r\n", {"absent.wrl"}, 3},
        ChoiceCase{"NoArgumentLetsSettingsDecide", {1, 2, 3, 4}, "4\r\n", {}, 4},
        ChoiceCase{"OnlyPivoronWithSettingsOne", {4}, "1\r\n", {}, 4},
        ChoiceCase{"NoSettingsGivesFirstInstalled", {3, 4}, "", {}, 3},
        ChoiceCase{"UnreadableSettingsGiveFirstInstalled", {1, 2}, "3abc", {}, 1},
        ChoiceCase{"SettingsNine", {1, 2}, "9\r\n", {}, 1}),
    [](const auto& row) { return std::string(row.param.label); });

// Whether anything opened the file `path` while `run` ran.
bool Opens(const std::string& path, const std::function<void()>& run) {
  // Non-blocking, because the read below would otherwise wait forever when nothing opened the
  // file.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  // The watch needs an existing file and must be in place before run, since earlier opens are not
  // reported.
  EXPECT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN), 0) << path;
  run();
  alignas(inotify_event) char events[4096];
  const ssize_t read = ::read(watch, events, sizeof events);
  close(watch);
  // With no event queued, read returns -1, so a positive size means at least one open.
  return read > 0;
}

TEST_F(StartupTest, TheSecondArgumentIsReadWithoutReadingTheSettings) {
  WriteSettings("1\r\n");
  registry_.Install({1, 3}, {1, 3});
  EXPECT_FALSE(Opens(SettingsFile(), [&] { Start({World("maison.wrl"), "3"}); }));
  EXPECT_EQ(Checked(), 3);
  EXPECT_EQ(form_->ActiveClient, 3);

  // The watch does see the file read when the second argument is missing.
  form_.reset();
  EXPECT_TRUE(Opens(SettingsFile(), [&] { Start({World("maison.wrl")}); }));
  EXPECT_EQ(Checked(), 1);
}

TEST_F(StartupTest, AWorldOnTheCommandLineIsLoadedAsGiven) {
  registry_.Install({1, 3}, {1, 3});
  WriteSettings("1\r\n");
  const QString previous = QDir::currentPath();
  World("maison.wrl");
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  // The world is loaded inside the form's constructor, so the current directory has to be right
  // only during this call.
  Start({"maison.wrl", "3"});
  QDir::setCurrent(previous);

  EXPECT_EQ(form_->WorldFileName, "maison.wrl");
  // Client 3 receives the relative name untouched, whereas Cortona is given a file URL.
  EXPECT_EQ(Journal(), QStringList({Created(kBlaxxunClass), "put 1 maison.wrl"}));
  EXPECT_EQ(form_->Caption(), "maison.wrl - Pelorane");
  EXPECT_TRUE(form_->Timer1->Enabled());
  EXPECT_TRUE(form_->AcceptsDroppedFiles());
}

TEST_F(StartupTest, AMissingFileOrADirectoryIsNotLoaded) {
  registry_.Install({1}, {1});
  for (const std::string& argument :
       {QDir(dir_.path()).filePath("absent.wrl").toStdString(), dir_.path().toStdString()}) {
    SCOPED_TRACE(argument);
    // Each Start replaces the form of the previous round. Neither argument is an ordinary file, so
    // start-up skips the load without a message and still reaches the timer and the drops.
    Start({argument});
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_TRUE(form_->WorldFileName.empty());
    EXPECT_EQ(form_->Caption(), "Pelorane");
    EXPECT_TRUE(form_->Timer1->Enabled());
    EXPECT_TRUE(form_->AcceptsDroppedFiles());
    EXPECT_TRUE(boxes_.shown.empty());
  }
}

TEST_F(StartupTest, WithoutAnyClientOnlyQuittingIsLeft) {
  // No client is installed, and neither an existing world nor an explicit client number may get
  // round that.
  Start({World("maison.wrl"), "1"});

  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, ShownBox::Plain);
  EXPECT_EQ(boxes_.shown[0].caption, "Pelorane");
  EXPECT_EQ(boxes_.shown[0].text, "Aucun client VRML détecté");
  // Client 2 carries the check mark although it is disabled and the argument asked for 1. Closing
  // then saves that mark, hence the 2 in the settings below.
  EXPECT_EQ(Checked(), 2);
  EXPECT_EQ(EnabledItems(), std::vector<bool>({false, false, false, false}));
  EXPECT_FALSE(form_->Ouvrir1->Enabled());
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_FALSE(form_->AcceptsDroppedFiles());
  EXPECT_TRUE(Journal().isEmpty());

  form_->Quitter1->Click();
  EXPECT_EQ(ReadSettings(), "2\r\n");
}

TEST_F(StartupTest, OnlyCortonasProbeKeyEnablesCortonaAndOpeningShowsTheCreationError) {
  // The first set is what start-up's probe finds, the second the classes that can really be
  // created. Client 2 is thus offered in the menu, but making its control fails.
  registry_.Install({2}, {});
  Start();
  EXPECT_EQ(Checked(), 2);
  EXPECT_EQ(EnabledItems(), std::vector<bool>({false, true, false, false}));

  // The second attempt shows that a failure leaves nothing behind to block or silence the next
  // one; each adds exactly one error box.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    OpenThroughDialog(World("maison.wrl"));
    ASSERT_EQ(boxes_.shown.size(), static_cast<std::size_t>(attempt));
    EXPECT_EQ(boxes_.shown.back().kind, ShownBox::Error);
    EXPECT_EQ(boxes_.shown.back().text, "Classe non enregistrée.");
    EXPECT_EQ(form_->ActiveClient, 0);
    EXPECT_TRUE(form_->ClientArea()->findChildren<QWidget*>().isEmpty());
  }
}

TEST_F(StartupTest, ALoadThatFailsAtStartEndsStartUpBeforeTheTimerAndTheDrops) {
  registry_.Install({1}, {1});
  // Must come before Start, which already performs the load. A failed load stops start-up there,
  // unlike a missing file, which is passed over.
  testing_support::ScopedEnv refuse("PELORANE_TEST_FAIL_CREATE", "*");
  Start({World("maison.wrl")});

  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, ShownBox::Error);
  EXPECT_EQ(form_->ActiveClient, 0);
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_FALSE(form_->AcceptsDroppedFiles());
}

TEST_F(StartupTest, ClosingDestroysTheControlAndWritesTheCheckedClient) {
  registry_.Install({1, 3}, {1, 3});
  Start({World("maison.wrl"), "3"});
  form_->Quitter1->Click();

  EXPECT_EQ(Journal().last(), Destroyed(kBlaxxunClass));
  EXPECT_FALSE(form_->BlaxxunControl);
  // Closing frees the control but does not reset this number, so it cannot be used afterwards to
  // tell whether a control exists.
  EXPECT_EQ(form_->ActiveClient, 3);
  EXPECT_EQ(ReadSettings(), "3\r\n");
}

TEST_F(StartupTest, ClosingLeavesCortonasControlToTheForm) {
  registry_.Install({2}, {2});
  Start({World("maison.wrl")});
  form_->Quitter1->Click();
  EXPECT_TRUE(form_->CortonaControl);
  // Closing destroys the control of client 3 but not Cortona's, which lives until the form itself
  // is destroyed.
  EXPECT_EQ(Journal().filter("destroy").size(), 0);
  EXPECT_EQ(ReadSettings(), "2\r\n");

  form_.reset();
  EXPECT_EQ(Journal().last(), Destroyed(kCortonaClass));
}

#if defined(__i386__) || defined(__x86_64__)
TEST_F(StartupTest, StartUpMasksFloatingPointExceptions) {
  const auto before = platform::Get8087CW();
  // The low six bits of the x87 control word mask its exceptions. 0x1332 leaves three of them
  // clear; start-up must set all six, giving 0x3F in the low byte, and keep the upper bits 0x1300.
  platform::Set8087CW(0x1332);
  registry_.Install({1}, {1});
  Start();
  EXPECT_EQ(platform::Get8087CW(), 0x133F);
  // The control word outlives the form, so later tests would run with the changed one.
  platform::Set8087CW(before);
}
#endif

}  // namespace
