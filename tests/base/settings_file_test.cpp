#include "base/settings_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "support/environment.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

  std::string Path(const std::string& name) const {
    return temp_.path().toStdString() + '/' + name;
  }

  // A folder without write permission, which an unprivileged user can reach.
  std::string ReadOnlyFolder() const { return Folder("lecture-seule", 0555); }

  std::string Folder(const std::string& name, mode_t mode) const {
    EXPECT_EQ(chmod(temp_.path().toLocal8Bit().constData(), 0755), 0);
    const std::string folder = Path(name);
    EXPECT_EQ(mkdir(folder.c_str(), mode), 0) << folder;
    EXPECT_EQ(chmod(folder.c_str(), mode), 0) << folder;  // whatever the umask
    return folder;
  }

  QTemporaryDir temp_;
};

// Runs `check` in a child process as a user whom a folder's permissions bind (nobody when
// this process is root, which writes anywhere) and returns whether it held.
bool HoldsForAnUnprivilegedUser(const std::function<bool()>& check) {
  const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
  if (geteuid() == 0 && !nobody) {
    ADD_FAILURE() << "no user nobody to drop root's rights to";
    return false;
  }
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;
  const pid_t child = fork();
  if (child == 0) {
    if (nobody && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "the check ended abnormally";
  EXPECT_NE(WEXITSTATUS(status), 2) << "could not drop root's rights";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::int32_t expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadSavedClientTest : public SettingsFileTest,
                            public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSavedClientTest, ReadsTheFirstWord) {
  WriteBytes(Path("VRML.INI"), GetParam().bytes);
  EXPECT_EQ(base::ReadSavedClient(Path("VRML.INI")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadSavedClientTest,
    testing::Values(
        ReadCase{"Empty", "", 0}, ReadCase{"Plain", "3", 3}, ReadCase{"AsWritten", "2\r\n", 2},
        ReadCase{"WordsAfter", "3 more", 3}, ReadCase{"LinesAfter", "3\r\nmore\r\n", 3},
        ReadCase{"Letters", "abc", 0}, ReadCase{"DigitsThenLetters", "3abc", 0},
        ReadCase{"Semicolon", "3;", 0}, ReadCase{"OutOfRange", "9", 9},
        ReadCase{"Negative", "-1\r\n", -1}, ReadCase{"Hexadecimal", "0x2", 2},
        ReadCase{"BlanksFirst", "  \t\r\n 4", 4},
        ReadCase{"ControlCharactersFirst",
                 std::string("\x00\x01"
                             "3",
                             3),
                 3},
        ReadCase{"OnlyBlanks", " \r\n\t", 0},
        ReadCase{"CtrlZFirst",
                 "\x1a"
                 "3",
                 0},
        ReadCase{"CtrlZEndsTheWord",
                 "3\x1a"
                 "4",
                 3},
        ReadCase{"CtrlZAfterBlanks", " \x1a 4", 0},
        ReadCase{"DeleteIsNoBlank",
                 "\x7f"
                 "3",
                 0},
        ReadCase{"HighBytes", "\xC3\xA9", 0}, ReadCase{"FortyDigits", std::string(40, '1'), 0},
        // Only 32 characters are read: the 33rd, a digit, does not count, nor do the letters.
        ReadCase{"CutAfter32", std::string(30, '0') + "123", 12},
        ReadCase{"LettersBeyond32", std::string(31, '0') + "5xxxxxxxx", 5}));

TEST_F(SettingsFileTest, MissingFileOrFolderReadsAsZero) {
  EXPECT_EQ(base::ReadSavedClient(Path("VRML.INI")), 0);
  EXPECT_EQ(base::ReadSavedClient(temp_.path().toStdString()), 0);
  EXPECT_EQ(base::ReadSavedClient(""), 0);
}

TEST_F(SettingsFileTest, WritesOneLineThatReadsBack) {
  const std::string path = Path("VRML.INI");
  WriteBytes(path, "123456789\r\nolder content\r\n");
  for (std::int32_t client = 1; client <= 4; ++client) {
    base::WriteSavedClient(path, client);
    EXPECT_EQ(ReadBytes(path), std::to_string(client) + "\r\n");
    EXPECT_EQ(base::ReadSavedClient(path), client);
  }
}

TEST_F(SettingsFileTest, WritingCreatesMissingFolders) {
  const std::string path = Path("config/pelorane/VRML.INI");
  base::WriteSavedClient(path, 3);
  EXPECT_EQ(ReadBytes(path), "3\r\n");
}

TEST_F(SettingsFileTest, WritingWhereNoFileCanBeIsSilent) {
  WriteBytes(Path("fichier"), "x");
  base::WriteSavedClient(Path("fichier/VRML.INI"), 2);
  EXPECT_EQ(ReadBytes(Path("fichier")), "x");

  const std::string readOnly = ReadOnlyFolder();
  EXPECT_TRUE(HoldsForAnUnprivilegedUser([&] {
    base::WriteSavedClient(readOnly + "/VRML.INI", 2);
    return access((readOnly + "/VRML.INI").c_str(), F_OK) != 0;
  }));
  // The same user does write where it may.
  const std::string writable = Folder("ecriture", 0777);
  EXPECT_TRUE(HoldsForAnUnprivilegedUser([&] {
    base::WriteSavedClient(writable + "/VRML.INI", 2);
    return access((writable + "/VRML.INI").c_str(), F_OK) == 0;
  }));
}

class ChooseSettingsFilePathTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Path("config")));
    qputenv("HOME", QByteArray::fromStdString(Path("home")));
  }

  testing_support::EnvironmentGuard configHome_{"XDG_CONFIG_HOME"};
  testing_support::EnvironmentGuard home_{"HOME"};
};

TEST_F(ChooseSettingsFilePathTest, BesideAWritableExecutable) {
  const std::string exeDir = Path("bin") + '/';
  ASSERT_EQ(mkdir(exeDir.c_str(), 0755), 0);
  EXPECT_EQ(base::ChooseSettingsFilePath(exeDir), exeDir + "VRML.INI");
}

TEST_F(ChooseSettingsFilePathTest, UserConfigurationWhenTheFolderCannotBeWritten) {
  const std::string fallback = Path("config") + "/pelorane/VRML.INI";
  EXPECT_EQ(base::ChooseSettingsFilePath(Path("absent") + '/'), fallback);
  EXPECT_EQ(base::ChooseSettingsFilePath(""), fallback);

  const std::string readOnly = ReadOnlyFolder();
  EXPECT_TRUE(HoldsForAnUnprivilegedUser(
      [&] { return base::ChooseSettingsFilePath(readOnly + '/') == fallback; }));
  // The same user keeps a folder it may write in.
  const std::string writable = Folder("ecriture", 0777);
  EXPECT_TRUE(HoldsForAnUnprivilegedUser(
      [&] { return base::ChooseSettingsFilePath(writable + '/') == writable + "/VRML.INI"; }));
}

TEST_F(ChooseSettingsFilePathTest, ConfigurationDefaultsToHomeConfig) {
  const std::string fallback = Path("home") + "/.config/pelorane/VRML.INI";
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(base::ChooseSettingsFilePath(Path("absent") + '/'), fallback);
  qputenv("XDG_CONFIG_HOME", "");
  EXPECT_EQ(base::ChooseSettingsFilePath(Path("absent") + '/'), fallback);
  // A relative folder is not a valid setting.
  qputenv("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(base::ChooseSettingsFilePath(Path("absent") + '/'), fallback);
}

TEST_F(ChooseSettingsFilePathTest, SettingsFilePathIsKeptForTheRun) {
  const std::string& first = base::SettingsFilePath();
  EXPECT_TRUE(first.ends_with("/VRML.INI")) << first;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Path("elsewhere")));
  EXPECT_EQ(&base::SettingsFilePath(), &first);
  EXPECT_EQ(base::SettingsFilePath(), first);
}

}  // namespace
