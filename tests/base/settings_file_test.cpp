/*
 * Checks how a client number is read from and written to a small text file, and how the place of
 * that file is chosen. The fixtures give each test a fresh temporary folder; a test prepares raw
 * bytes or a special file there, calls the function under test and compares the result with plain
 * file access, so that reader and writer can be judged apart. Checks that depend on folder
 * permissions run in a forked child, since root is not bound by them. Reads and writes that might
 * block on a pipe or an endless device run under a watchdog, and a full disk is imitated by a
 * process-wide file size limit.
 */
#include "base/settings_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

#include "support/environment.h"
#include "support/row_name.h"
#include "support/watchdog.h"

namespace {

// Binary mode keeps "\r\n" as it stands. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the caller's next step.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class SettingsFileTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
  // folder path.
  void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

  std::string Path(const std::string& name) const {
    return temp_.path().toStdString() + '/' + name;
  }

  // A folder without write permission, which an unprivileged user can reach.
  std::string ReadOnlyFolder() const { return Folder("lecture-seule", 0555); }

  std::string Folder(const std::string& name, mode_t mode) const {
    // QTemporaryDir makes its folder for the owner alone (0700). Without search permission here,
    // the user nobody could not reach any folder inside, whatever mode that one has.
    EXPECT_EQ(chmod(temp_.path().toLocal8Bit().constData(), 0755), 0);
    const std::string folder = Path(name);
    EXPECT_EQ(mkdir(folder.c_str(), mode), 0) << folder;
    // mkdir takes the umask's bits away: 0777 under a umask of 022 would give 0755, and nobody
    // could not write there.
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
  // The ids are copied before the fork. Without a passwd entry the zeros go unused, because the
  // child changes its user only when `nobody` is set.
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;
  const pid_t child = fork();
  if (child == 0) {
    // The order matters: groups first, then the group id, and the user id last, because once the
    // user id is dropped the process may no longer change its groups. Status 2 tells this failure
    // from a check that did not hold.
    if (nobody && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(2);
    // _exit runs no destructors and no exit handlers, so the child neither removes the parent's
    // temporary folder nor flushes its copy of buffered output. Only the status returns to the
    // parent: a gtest expectation failing inside `check` would not be counted there, hence the
    // bool.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "the check ended abnormally";
  EXPECT_NE(WEXITSTATUS(status), 2) << "could not drop root's rights";
  // WEXITSTATUS means something only after a normal exit, so a child killed by a signal counts as
  // not holding.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ReadCase {
  const char* name;
  // A std::string rather than a C string, so that a case can hold a zero byte.
  std::string bytes;
  std::int32_t expected;
};

// gtest finds this by argument-dependent lookup and shows the case's name in place of its raw
// bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadSavedClientTest : public SettingsFileTest,
                            public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSavedClientTest, ReadsTheFirstWord) {
  WriteBytes(Path("VRML.INI"), GetParam().bytes);
  EXPECT_EQ(base::ReadSavedClient(Path("VRML.INI")), GetParam().expected);
}

// Literals are split after a hexadecimal escape because the escape would take in the digits that
// follow, and the one with a zero byte gives its length, 3. FortyDigits keeps 32 ones, too large
// for 32 bits, and is expected as 0. CutAfter32 keeps 30 zeros, '1' and '2', hence 12. At the read
// limit, two bytes less of blanks leave room for "31", one byte less for the '3' alone.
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
        ReadCase{"LettersBeyond32", std::string(31, '0') + "5xxxxxxxx", 5},
        // Only the first kSettingsReadLimit bytes are read.
        ReadCase{"WordEndingAtTheLimit", std::string(base::kSettingsReadLimit - 2, ' ') + "31", 31},
        ReadCase{"WordCutByTheLimit", std::string(base::kSettingsReadLimit - 1, ' ') + "31", 3},
        ReadCase{"WordBeyondTheLimit", std::string(base::kSettingsReadLimit, '\n') + "3", 0}));

TEST_F(SettingsFileTest, MissingFileOrFolderReadsAsZero) {
  EXPECT_EQ(base::ReadSavedClient(Path("VRML.INI")), 0);
  // Here the path exists but names a folder.
  EXPECT_EQ(base::ReadSavedClient(temp_.path().toStdString()), 0);
  EXPECT_EQ(base::ReadSavedClient(""), 0);
}

TEST_F(SettingsFileTest, WritesOneLineThatReadsBack) {
  const std::string path = Path("VRML.INI");
  // The old content is longer than the three bytes written next, so a write that did not shorten
  // the file would leave a visible rest.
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
  // The parent of this path is a regular file, so no folder can be made there, even by root.
  base::WriteSavedClient(Path("fichier/VRML.INI"), 2);
  EXPECT_EQ(ReadBytes(Path("fichier")), "x");

  const std::string readOnly = ReadOnlyFolder();
  EXPECT_TRUE(HoldsForAnUnprivilegedUser([&] {
    base::WriteSavedClient(readOnly + "/VRML.INI", 2);
    // Mode 0555 still lets the user search the folder, so a failing access() means that the file
    // is absent, not that it cannot be looked up.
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

  // The guards are members, so they are built before SetUp changes the two variables and destroyed
  // after the test body.
  testing_support::EnvironmentGuard configHome_{"XDG_CONFIG_HOME"};
  testing_support::EnvironmentGuard home_{"HOME"};
};

TEST_F(ChooseSettingsFilePathTest, BesideAWritableExecutable) {
  // The folder is passed with its final slash, and the file name is expected right after it.
  const std::string exeDir = Path("bin") + '/';
  ASSERT_EQ(mkdir(exeDir.c_str(), 0755), 0);
  EXPECT_EQ(base::ChooseSettingsFilePath(exeDir), exeDir + "VRML.INI");
}

TEST_F(ChooseSettingsFilePathTest, UserConfigurationWhenTheFolderCannotBeWritten) {
  const std::string fallback = Path("config") + "/pelorane/VRML.INI";
  EXPECT_EQ(base::ChooseSettingsFilePath(Path("absent") + '/'), fallback);
  EXPECT_EQ(base::ChooseSettingsFilePath(""), fallback);

  const std::string readOnly = ReadOnlyFolder();
  // The child inherits the environment set in SetUp, so the same fallback path holds there.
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
  // An empty variable is expected to count as an unset one; taken literally it would give
  // "/pelorane/VRML.INI".
  qputenv("XDG_CONFIG_HOME", "");
  EXPECT_EQ(base::ChooseSettingsFilePath(Path("absent") + '/'), fallback);
  // A relative folder is not a valid setting.
  qputenv("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(base::ChooseSettingsFilePath(Path("absent") + '/'), fallback);
}

TEST_F(ChooseSettingsFilePathTest, SettingsFilePathIsKeptForTheRun) {
  // Only the ending is checked, since the folder depends on where the test program lies. The path
  // stays the same for the whole process, so a test that needs a folder of its own calls
  // ChooseSettingsFilePath instead.
  const std::string& first = base::SettingsFilePath();
  EXPECT_TRUE(first.ends_with("/VRML.INI")) << first;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Path("elsewhere")));
  // Comparing addresses shows that the same string comes back, even where the changed variable
  // would not alter the path.
  EXPECT_EQ(&base::SettingsFilePath(), &first);
  EXPECT_EQ(base::SettingsFilePath(), first);
}

struct SpecialFileCase {
  const char* name;
  // Makes `path` stand for something else than a plain small file.
  std::function<void(const std::string& path)> make;
  std::int32_t expected;
};

void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }

class SpecialSettingsFileTest : public SettingsFileTest,
                                public testing::WithParamInterface<SpecialFileCase> {};

TEST_P(SpecialSettingsFileTest, IsReadAtOnceOrNotAtAll) {
  const std::string path = Path("VRML.INI");
  GetParam().make(path);
  // Set up after the file is made, so it covers just the read. An ordinary open of a pipe without
  // a writer would wait, and /dev/zero has no end.
  const testing_support::Watchdog watchdog;
  EXPECT_EQ(base::ReadSavedClient(path), GetParam().expected);
}

// A file of ten gibibytes that takes no room: `head` bytes, then zero bytes (blanks to the
// reader), then `tail` at the very end.
void WriteSparse(const std::string& path, const std::string& head, const std::string& tail) {
  WriteBytes(path, head);
  // The type is given because 10 << 30 overflows a 32-bit int. With a tail of "4" the file is
  // first extended to 10737418239 bytes, and the appended byte brings it to exactly 10737418240.
  const off_t size = off_t{10} << 30;
  ASSERT_EQ(truncate(path.c_str(), size - static_cast<off_t>(tail.size())), 0);
  // Append mode is needed: opening for plain output would cut the file back to nothing.
  std::ofstream(path, std::ios::binary | std::ios::app) << tail;
}

// What lies behind a link decides: a regular file is read through it, a device gives 0. In the
// sparse files the final "4" lies far beyond the read limit, so the result is the 3 at the head,
// or 0 when only blanks come before the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, SpecialSettingsFileTest,
    testing::Values(
        SpecialFileCase{"FifoWithoutWriter",
                        [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
                        0},
        SpecialFileCase{
            "LinkToDevZero",
            [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }, 0},
        SpecialFileCase{"LinkToARegularFile",
                        [](const std::string& path) {
                          WriteBytes(path + ".cible", "4\r\n");
                          ASSERT_EQ(symlink((path + ".cible").c_str(), path.c_str()), 0);
                        },
                        4},
        SpecialFileCase{"HugeSparseFile",
                        [](const std::string& path) { WriteSparse(path, "3\r\n", "4"); }, 3},
        SpecialFileCase{"HugeSparseFileOfBlanks",
                        [](const std::string& path) { WriteSparse(path, "", "4"); }, 0}),
    testing_support::RowName());

// Keeps the process from growing any file beyond one byte, as a full disk would stop a write,
// and puts the limit back at the end.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Past the limit a write fails with EFBIG instead of killing the process.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays, so that a process without privileges may
    // raise the soft limit again in the destructor.
    rlimit low = old_;
    low.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &low);
  }
  ~FileSizeLimit() {
    // The limit goes back before the signal handler: the other way round, a write between the two
    // could still raise SIGXFSZ and end the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  // A copy would put the limit and the handler back a second time, possibly while the first object
  // still needs them.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order. It does list names that begin with a dot, so a hidden
  // temporary file would show as well.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SettingsFileTest, AWriteThatFailsLeavesTheOldFile) {
  const std::string path = Path("VRML.INI");
  WriteBytes(path, "3\r\n");
  {
    // The limit binds the whole process, so the block ends it before the expectations, which may
    // have output to write. The new content, "4\r\n", has three bytes and cannot fit in one.
    const FileSizeLimit full;
    base::WriteSavedClient(path, 4);
  }
  EXPECT_EQ(ReadBytes(path), "3\r\n");
  // Nothing of the failed attempt is left beside it.
  EXPECT_EQ(FolderEntries(temp_.path().toStdString()), std::vector<std::string>{"VRML.INI"});

  // The same write now succeeds, which shows that the limit caused the failure and that the failed
  // attempt does not hinder a later one.
  base::WriteSavedClient(path, 4);
  EXPECT_EQ(ReadBytes(path), "4\r\n");
  EXPECT_EQ(FolderEntries(temp_.path().toStdString()), std::vector<std::string>{"VRML.INI"});
}

TEST_F(SettingsFileTest, TheNewFileKeepsTheModeOfTheOld) {
  const std::string path = Path("VRML.INI");
  WriteBytes(path, "3\r\n");
  // 0600 differs from the 0644 that a new file gets under the common umask of 022, so a
  // replacement made with default permissions would be noticed.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  base::WriteSavedClient(path, 2);
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // st_mode also holds the file type; the mask keeps the permission, set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadBytes(path), "2\r\n");
}

TEST_F(SettingsFileTest, WritingFollowsALinkToAFileAndLeavesPipesAlone) {
  // A link to a settings file kept elsewhere: the file gets the new number, the link stays.
  const std::string target = Path("ailleurs.ini");
  WriteBytes(target, "1\r\n");
  ASSERT_EQ(symlink(target.c_str(), Path("VRML.INI").c_str()), 0);
  base::WriteSavedClient(Path("VRML.INI"), 2);
  EXPECT_EQ(ReadBytes(target), "2\r\n");
  // is_symlink looks at the link itself, so this fails if the write put a regular file in its
  // place.
  EXPECT_TRUE(std::filesystem::is_symlink(Path("VRML.INI")));

  // A pipe, in the file's place or behind a link, is not replaced (nor written: that would
  // block without a reader).
  ASSERT_EQ(mkfifo(Path("tube").c_str(), 0644), 0);
  ASSERT_EQ(symlink(Path("tube").c_str(), Path("lien.ini").c_str()), 0);
  const testing_support::Watchdog watchdog;
  for (const char* name : {"tube", "lien.ini"}) {
    base::WriteSavedClient(Path(name), 3);
    // Both rounds look at the pipe itself, which is also what "lien.ini" leads to; the link is
    // checked after the loop.
    EXPECT_TRUE(std::filesystem::is_fifo(Path("tube"))) << name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Path("lien.ini")));
}

}  // namespace
