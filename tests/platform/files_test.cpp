/*
 * Checks file stamps, lexical path resolution, file name extraction and the program's folder
 * against real files in a temporary folder. FilesTest makes that folder the current directory, so
 * relative and absolute names can be compared, and it goes back before the folder is removed. The
 * stamp tests treat -1 as "no such file" and a month of 0 as the mark of a time outside the DOS
 * dates, so the two kinds of stamp cannot be confused.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

struct LocalTime {
  int year, month, day, hour, minute, second;
};

// Creates `path` and gives it the last-write time `when`, read as local time.
void MakeFile(const std::string& path, LocalTime when = {2024, 3, 15, 13, 45, 59}) {
  // The stream is a temporary that closes at the end of this statement. The write is therefore
  // finished before the time is set and cannot overwrite it.
  std::ofstream(path) << "#VRML V2.0 utf8\n";
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, while LocalTime holds them as written.
  local.tm_year = when.year - 1900;
  local.tm_mon = when.month - 1;
  local.tm_mday = when.day;
  local.tm_hour = when.hour;
  local.tm_min = when.minute;
  local.tm_sec = when.second;
  // Lets mktime work out whether summer time applies; a fixed value could shift the stamp by an
  // hour.
  local.tm_isdst = -1;
  // The first entry is the access time, the second the last-write time that the stamps are made
  // from.
  const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Works in a fresh folder that is also the current directory, and restores the old one.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // Must be read before chdir, because TearDown has no other record of where to return.
    ASSERT_NE(getcwd(savedCwd_, sizeof savedCwd_), nullptr);
    // The closing slash is part of dir_, so tests append names to it directly.
    dir_ = temp_.path().toStdString() + '/';
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(savedCwd_), 0); }

  QTemporaryDir temp_;
  std::string dir_;

 private:
  char savedCwd_[PATH_MAX] = {};
};

struct StampCase {
  LocalTime when;
  std::int32_t expected;
};

class FileAgeStampTest : public FilesTest, public testing::WithParamInterface<StampCase> {};

TEST_P(FileAgeStampTest, PacksTheLocalLastWriteTime) {
  MakeFile(dir_ + "world.wrl", GetParam().when);
  EXPECT_EQ(platform::FileAge(dir_ + "world.wrl"), GetParam().expected);
  // The bare name works because SetUp has made dir_ the current directory.
  EXPECT_EQ(platform::FileAge("world.wrl"), GetParam().expected);
}

// The high half holds year - 1980, month and day, the low half hour, minute and second / 2. For
// 2024-03-15 13:45:59 that is 44 << 9 | 3 << 5 | 15 = 0x586F and 13 << 11 | 45 << 5 | 29 = 0x6DBD.
// From 2044 the year reaches 64 and sets the sign bit. The last date, in 2107, gives 0xFF9F: with
// a month of at most 12 the date half never becomes 0xFFFF, so -1 stays free.
INSTANTIATE_TEST_SUITE_P(
    Table, FileAgeStampTest,
    testing::Values(
        // Odd seconds round down to the two-second step.
        StampCase{{2024, 3, 15, 13, 45, 59}, 0x586F6DBD},
        StampCase{{2024, 3, 15, 13, 45, 58}, 0x586F6DBD},
        StampCase{{1980, 1, 1, 0, 0, 0}, 0x00210000},
        // From 2044 on the stamp is negative, and still not -1.
        StampCase{{2050, 1, 1, 0, 0, 0}, static_cast<std::int32_t>(0x8C210000u)},
        StampCase{{2107, 12, 31, 23, 59, 58}, static_cast<std::int32_t>(0xFF9FBF7Du)}));

// The month field of a stamp, 0 for none that a DOS date packs.
int MonthField(std::int32_t stamp) {
  // The month lies in bits 21 to 24; 0x586F6DBD gives 3. The value is made unsigned first so that
  // negative stamps shift in zeros.
  return static_cast<int>((static_cast<std::uint32_t>(stamp) >> 21) & 0xF);
}

TEST_F(FilesTest, AFileBeyondTheDosDatesHasAStampThatFollowsItsChanges) {
  const std::string world = dir_ + "world.wrl";
  // Collects the stamps so far; insert() reports false in its second member when a stamp comes up
  // again.
  std::set<std::int32_t> seen;
  for (const LocalTime when :
       {LocalTime{1970, 1, 1, 0, 0, 1}, LocalTime{1970, 1, 1, 0, 0, 2},
        LocalTime{1979, 12, 31, 23, 59, 59}, LocalTime{1969, 7, 20, 20, 17, 0},
        LocalTime{2108, 1, 1, 0, 0, 0}, LocalTime{2400, 6, 1, 12, 0, 0}}) {
    SCOPED_TRACE(when.year);
    MakeFile(world, when);
    const std::int32_t stamp = platform::FileAge(world);
    EXPECT_NE(stamp, -1);
    // Real DOS dates have months 1 to 12, so a month of 0 keeps these stamps apart from them.
    EXPECT_EQ(MonthField(stamp), 0) << "could be taken for a DOS date";
    EXPECT_TRUE(seen.insert(stamp).second) << "two different times give the same stamp";
  }
  // A later save, with a date a DOS stamp holds, changes it too.
  MakeFile(world);
  EXPECT_TRUE(seen.insert(platform::FileAge(world)).second);
}

TEST(StampBeyondDosDatesTest, NeverGivesMinusOneNorAMonth) {
  // Includes values whose low 32 bits are all set, such as -1, which plain truncation would turn
  // into the -1 reserved for "no file".
  for (const std::int64_t seconds : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 28,
                                     std::int64_t{0x7FFFFFFFFFFFFFFF}, std::int64_t{0xFFFFFFF}}) {
    SCOPED_TRACE(seconds);
    EXPECT_NE(platform::StampBeyondDosDates(seconds), -1);
    EXPECT_EQ(MonthField(platform::StampBeyondDosDates(seconds)), 0);
  }
}

TEST_F(FilesTest, NothingThatIsNotAnExistingFileHasAStamp) {
  ASSERT_EQ(mkdir((dir_ + "mondes").c_str(), 0755), 0);
  MakeFile(dir_ + "maison.wrl");
  EXPECT_EQ(platform::FileAge(dir_ + "mondes"), -1);
  EXPECT_EQ(platform::FileAge(dir_ + "mondes/"), -1);
  EXPECT_EQ(platform::FileAge(dir_ + "absent.wrl"), -1);
  // A slash after the name of an ordinary file asks for a folder, so there is no stamp.
  EXPECT_EQ(platform::FileAge(dir_ + "maison.wrl/"), -1);
  EXPECT_EQ(platform::FileAge(""), -1);
  // The same file without the slash does have one, so the -1 above comes from the slash.
  EXPECT_NE(platform::FileAge(dir_ + "maison.wrl"), -1);
}

TEST_F(FilesTest, WildcardTakesTheFirstMatchInNameOrder) {
  // Created in reverse order, so that neither creation order nor age picks the answer.
  MakeFile(dir_ + "b2.wrl", {2020, 6, 1, 10, 0, 0});
  MakeFile(dir_ + "b1.wrl", {2021, 7, 2, 11, 0, 0});
  MakeFile(dir_ + "c.wrl", {2022, 1, 1, 0, 0, 0});
  const std::int32_t b1 = platform::FileAge(dir_ + "b1.wrl");
  // If both files had the same stamp, the checks below could not tell which one was chosen.
  ASSERT_NE(b1, platform::FileAge(dir_ + "b2.wrl"));
  EXPECT_EQ(platform::FileAge(dir_ + "b*.wrl"), b1);
  EXPECT_EQ(platform::FileAge(dir_ + "b?.wrl"), b1);
  EXPECT_EQ(platform::FileAge("b*"), b1);
  EXPECT_EQ(platform::FileAge(dir_ + "*"), b1);
  // "?" stands for exactly one character, so b1.wrl and b2.wrl do not match and c.wrl is the
  // first.
  EXPECT_EQ(platform::FileAge(dir_ + "?.wrl"), platform::FileAge(dir_ + "c.wrl"));
  EXPECT_EQ(platform::FileAge(dir_ + "d*"), -1);
  EXPECT_EQ(platform::FileAge(dir_ + "absent/*"), -1);
}

TEST_F(FilesTest, DirectoryAsFirstMatchGivesNoStamp) {
  ASSERT_EQ(mkdir((dir_ + "m1").c_str(), 0755), 0);
  EXPECT_EQ(platform::FileAge(dir_ + "m*"), -1);
  MakeFile(dir_ + "m2");
  // m1 is a folder and sorts before m2. The search ends at the first match and does not go on to
  // the file behind it.
  EXPECT_EQ(platform::FileAge(dir_ + "m*"), -1);
  EXPECT_NE(platform::FileAge(dir_ + "m2*"), -1);
}

TEST_F(FilesTest, WildcardsSkipHiddenNamesAndOnlyStarAndQuestionMarkAreSpecial) {
  MakeFile(dir_ + ".cache.wrl");
  // The star does not match a leading dot; the pattern has to spell it out, as the next line does.
  EXPECT_EQ(platform::FileAge(dir_ + "*.wrl"), -1);
  EXPECT_NE(platform::FileAge(dir_ + ".c*"), -1);
  // Brackets and backslashes are ordinary characters in a name.
  MakeFile(dir_ + "a1.wrl");
  // As a character set, [1] would match a1.wrl; taken literally it matches nothing until a[1].wrl
  // exists.
  EXPECT_EQ(platform::FileAge(dir_ + "a[1]*"), -1);
  MakeFile(dir_ + "a[1].wrl");
  MakeFile(dir_ + "x\\y.wrl");
  EXPECT_NE(platform::FileAge(dir_ + "a[1]*"), -1);
  EXPECT_NE(platform::FileAge(dir_ + "x\\y*"), -1);
  // The backslash does not escape the star: it is matched as itself and the star still stands for
  // "y.wrl".
  EXPECT_EQ(platform::FileAge(dir_ + "x\\*"), platform::FileAge(dir_ + "x\\y.wrl"));
}

TEST(PackDosDateTimeTest, PacksFieldsAndRejectsYearsOutOfRange) {
  std::tm time{};
  time.tm_year = 2000 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 31;
  time.tm_hour = 23;
  time.tm_min = 59;
  time.tm_sec = 59;
  EXPECT_EQ(platform::PackDosDateTime(time), (((20 << 9) | (12 << 5) | 31) << 16) | 0xBF7D);
  // 79 is 1979 and 208 is 2108, the years just outside the range of 1980 to 2107 that seven bits
  // can hold.
  time.tm_year = 79;
  EXPECT_EQ(platform::PackDosDateTime(time), -1);
  time.tm_year = 208;
  EXPECT_EQ(platform::PackDosDateTime(time), -1);
}

struct FullPathCase {
  std::string name;
  std::string expected;  // "~" stands for the current directory
};

// Runs from <temp>/one/two so that ".." has somewhere to go.
class NestedCwdTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(mkdir((dir_ + "one").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ + "one/two").c_str(), 0755), 0);
    ASSERT_EQ(chdir("one/two"), 0);
    char cwd[PATH_MAX];
    // The directory is read back instead of being built from dir_, because getcwd returns it with
    // links resolved and the two may differ.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
  }

  std::string cwd_;
};

class GetFullPathNameTest : public NestedCwdTest,
                            public testing::WithParamInterface<FullPathCase> {};

TEST_P(GetFullPathNameTest, ResolvesLexically) {
  std::string expected = GetParam().expected;
  if (expected.starts_with('~')) expected = cwd_ + expected.substr(1);
  EXPECT_EQ(platform::GetFullPathNameA(GetParam().name), expected);
}

// Dots and repeated slashes disappear, a closing slash is kept, and ".." at the root stays at the
// root. An empty name stays empty and does not become the current directory.
INSTANTIATE_TEST_SUITE_P(
    Table, GetFullPathNameTest,
    testing::Values(FullPathCase{"maison.wrl", "~/maison.wrl"}, FullPathCase{"./a", "~/a"},
                    FullPathCase{"a/../b", "~/b"}, FullPathCase{"a/./b", "~/a/b"},
                    FullPathCase{".", "~"}, FullPathCase{"a//b", "~/a/b"},
                    FullPathCase{"mondes/", "~/mondes/"}, FullPathCase{"/x/./y", "/x/y"},
                    FullPathCase{"//x//y", "/x/y"}, FullPathCase{"/x/y/..", "/x"},
                    FullPathCase{"/", "/"}, FullPathCase{"/../..", "/"},
                    FullPathCase{"/x/../../y", "/y"},
                    // A backslash is an ordinary character here.
                    FullPathCase{"C:\\mondes\\maison.wrl", "~/C:\\mondes\\maison.wrl"},
                    FullPathCase{"", ""}));

TEST_F(NestedCwdTest, DotDotClimbsFromTheCurrentDirectory) {
  const std::string top = cwd_.substr(0, cwd_.size() - std::string("/one/two").size());
  EXPECT_EQ(platform::GetFullPathNameA("../.."), top);
  // Neither name has to exist: one/x.wrl is never created.
  EXPECT_EQ(platform::GetFullPathNameA("../../one/x.wrl"), top + "/one/x.wrl");
}

TEST_F(NestedCwdTest, NoLengthLimit) {
  std::string relative;
  std::string expected = cwd_;
  while (relative.size() <= 2 * PATH_MAX) {
    // Each round adds 19 characters to the input but only "/segment" to the result, so the input
    // passes twice PATH_MAX. None of these folders exists.
    relative += "dossier/../segment/";
    expected += "/segment";
  }
  relative += "maison.wrl";
  expected += "/maison.wrl";
  EXPECT_EQ(platform::GetFullPathNameA(relative), expected);
  // A path that is already full comes back unchanged.
  EXPECT_EQ(platform::GetFullPathNameA(expected), expected);
}

TEST_F(FilesTest, GetFullPathNameFollowsNoLink) {
  ASSERT_EQ(mkdir((dir_ + "real").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir_ + "real/inner").c_str(), 0755), 0);
  ASSERT_EQ(symlink((dir_ + "real/inner").c_str(), (dir_ + "link").c_str()), 0);
  // Following the link would lead to real/inner and make ".." mean real, giving real/x.wrl.
  // Removing "link/.." as text gives x.wrl in dir_ itself.
  EXPECT_EQ(platform::GetFullPathNameA(dir_ + "link/../x.wrl"), dir_ + "x.wrl");
}

struct FileNameCase {
  std::string name;
  std::string expected;
};

class ExtractFileNameTest : public testing::TestWithParam<FileNameCase> {};

TEST_P(ExtractFileNameTest, TakesWhatFollowsTheLastSlash) {
  EXPECT_EQ(platform::ExtractFileName(GetParam().name), GetParam().expected);
}

// Only "/" separates, so a name written with backslashes comes back whole, and a path ending in a
// slash has an empty file name.
INSTANTIATE_TEST_SUITE_P(
    Table, ExtractFileNameTest,
    testing::Values(FileNameCase{"maison.wrl", "maison.wrl"},
                    FileNameCase{"/home/anne/mondes/maison.wrl", "maison.wrl"},
                    FileNameCase{"mondes/maison.wrl", "maison.wrl"}, FileNameCase{"mondes/", ""},
                    FileNameCase{"/", ""}, FileNameCase{"", ""},
                    FileNameCase{"C:\\mondes\\maison.wrl", "C:\\mondes\\maison.wrl"},
                    FileNameCase{"a/b\\c.wrl", "b\\c.wrl"}));

// The answer agrees with the path the test program was started by (after its links).
TEST(ExeDirTest, IsTheFolderOfTheRunningProgram) {
  const std::string started = program_invocation_name;
  // Without a slash the name was found through PATH and says nothing about the folder, so there is
  // nothing to compare with.
  if (started.find('/') == std::string::npos) GTEST_SKIP() << "started through PATH";
  char real[PATH_MAX];
  // A relative start path is resolved against the current directory, so this depends on the other
  // tests having restored it.
  ASSERT_NE(realpath(started.c_str(), real), nullptr);
  const std::string program = real;
  // The + 1 keeps the closing slash, so /a/b/prog gives /a/b/.
  EXPECT_EQ(platform::ExeDir(), program.substr(0, program.rfind('/') + 1));
}

}  // namespace
