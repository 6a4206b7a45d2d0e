/*
 * Checks which registration files a ClassRegistry takes from a folder, which it skips, and what it
 * reports about the skipped ones. The first fixture makes a temporary folder with known
 * permissions; tests fill it, call Read(), and compare whether one known key was found and what
 * came out on standard error. Size, special files, file count and total bytes come first. A table
 * then changes the owner or the permissions of the file or the folder, after the file is written
 * and before Read().
 */
#include "platform/registration_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/registry.h"
#include "support/row_name.h"
#include "support/watchdog.h"

namespace {

using platform::ClassRegistry;

const QByteArray kRegistration = "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\Pelorane.World]\r\n";
const QString kKey = QStringLiteral("Pelorane.World");

class RegistrationFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    folder_ = temp_.filePath(QStringLiteral("classes"));
    ASSERT_TRUE(QDir().mkpath(folder_));
    // mkpath follows the umask: with 002 the folder would get 0775, a mode the table below expects
    // to be refused, and tests that have nothing to do with permissions would fail.
    ASSERT_EQ(chmod(Native(folder_).constData(), 0755), 0);
  }
  // A folder a case made read-only must still be emptied at the end.
  void TearDown() override { chmod(Native(folder_).constData(), 0755); }

  QString File(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

  static QByteArray Native(const QString& path) { return QFile::encodeName(path); }

  // A failed ASSERT returns from this function alone, so the calling test goes on. An existing
  // file is truncated, which lets a test replace it under the same name.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(chmod(Native(path).constData(), 0644), 0);
  }

  // Reads the folder; returns whether the registration was found, and the standard error output.
  std::pair<bool, std::string> Read() const {
    const testing_support::Watchdog watchdog;
    testing::internal::CaptureStderr();
    // The result is kept in a variable so that the whole reading happens between the start and the
    // end of the capture.
    const bool found = ClassRegistry::FromFolders({folder_}).KeyExists(kKey);
    return {found, testing::internal::GetCapturedStderr()};
  }

  QTemporaryDir temp_;
  QString folder_;
};

TEST_F(RegistrationFilesTest, AFileAtTheSizeLimitIsReadALargerOneSkipped) {
  QByteArray atLimit = kRegistration;
  // The registration takes 46 bytes, so at a limit of one mebibyte 1048530 semicolons are added.
  // They follow a line end and form one long comment line, which leaves the key valid.
  atLimit.append(static_cast<int>(platform::kRegistrationFileLimit - atLimit.size()), ';');
  Write(File(QStringLiteral("limite.reg")), atLimit);
  auto [found, errors] = Read();
  EXPECT_TRUE(found);
  EXPECT_EQ(errors, "");

  Write(File(QStringLiteral("limite.reg")), atLimit + ';');
  std::tie(found, errors) = Read();
  EXPECT_FALSE(found);
  EXPECT_EQ(errors, "pelorane : enregistrement ignoré, plus de 1 Mio : " +
                        File(QStringLiteral("limite.reg")).toStdString() + "\n");
}

TEST_F(RegistrationFilesTest, AHugeSparseFileIsSkippedWithoutReadingIt) {
  const QString path = File(QStringLiteral("enorme.reg"));
  Write(path, kRegistration);
  // Extends the file to 10 GiB with a hole instead of written data. off_t{10} keeps the shift from
  // overflowing a 32-bit int. The registration stays at the start, so a reader that took only the
  // first part would find the key.
  ASSERT_EQ(truncate(Native(path).constData(), off_t{10} << 30), 0);
  const int before = platform::RegistrationFilesRead();
  const auto [found, errors] = Read();
  EXPECT_FALSE(found);
  EXPECT_NE(errors.find("plus de 1 Mio"), std::string::npos) << errors;
  EXPECT_EQ(platform::RegistrationFilesRead(), before);
}

TEST_F(RegistrationFilesTest, PipesAndDevicesAreSkippedWithoutWaiting) {
  // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never ends.
  // Both names sort before c-vrai.reg, so finding the key shows that the reader got past them.
  ASSERT_EQ(mkfifo(Native(File(QStringLiteral("a-tube.reg"))).constData(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", Native(File(QStringLiteral("b-zero.reg"))).constData()), 0);
  Write(File(QStringLiteral("c-vrai.reg")), kRegistration);
  const auto [found, errors] = Read();
  EXPECT_TRUE(found);
  EXPECT_EQ(errors, "");
}

TEST_F(RegistrationFilesTest, FilesBeyondTheCountLimitAreSkipped) {
  // Names sort in number order; the registration is in the last file allowed, then in the
  // first one beyond.
  const auto name = [](int number) {
    // Pads to four digits: 7 gives 0007.reg. Without the zeros, 10.reg would sort before 2.reg.
    return QStringLiteral("%1.reg").arg(number, 4, 10, QChar('0'));
  };
  for (int number = 1; number < platform::kRegistrationFilesLimit; ++number) {
    Write(File(name(number)), "REGEDIT4\r\n");
  }
  Write(File(name(platform::kRegistrationFilesLimit)), kRegistration);
  auto [found, errors] = Read();
  EXPECT_TRUE(found);
  EXPECT_EQ(errors, "");

  // Moves the registration one place on. A header-only file then fills the gap, so the folder
  // holds one file more than the limit.
  ASSERT_TRUE(QFile::rename(File(name(platform::kRegistrationFilesLimit)),
                            File(name(platform::kRegistrationFilesLimit + 1))));
  Write(File(name(platform::kRegistrationFilesLimit)), "REGEDIT4\r\n");
  std::tie(found, errors) = Read();
  EXPECT_FALSE(found);
  EXPECT_EQ(errors, "pelorane : trop de fichiers d'enregistrement, les suivants sont ignorés : " +
                        File(name(platform::kRegistrationFilesLimit + 1)).toStdString() + "\n");
}

TEST_F(RegistrationFilesTest, FilesBeyondTheByteLimitAreSkipped) {
  // Files of one mebibyte up to the limit, then the registration in one more small file.
  QByteArray full = "REGEDIT4\r\n";
  full.append(static_cast<int>(platform::kRegistrationFileLimit - full.size()), ';');
  // 16 Mio in files of 1 Mio makes 16 files, which use up the total exactly. zz.reg sorts after
  // the digits and is 46 bytes too many; without 01.reg it fits again.
  const int fullFiles =
      static_cast<int>(platform::kRegistrationBytesLimit / platform::kRegistrationFileLimit);
  for (int number = 1; number <= fullFiles; ++number) {
    Write(File(QStringLiteral("%1.reg").arg(number, 2, 10, QChar('0'))), full);
  }
  Write(File(QStringLiteral("zz.reg")), kRegistration);
  auto [found, errors] = Read();
  EXPECT_FALSE(found);
  EXPECT_EQ(errors, "pelorane : plus de 16 Mio d'enregistrements, les suivants sont ignorés : " +
                        File(QStringLiteral("zz.reg")).toStdString() + "\n");

  // One file less, and the registration fits.
  ASSERT_TRUE(QFile::remove(File(QStringLiteral("01.reg"))));
  std::tie(found, errors) = Read();
  EXPECT_TRUE(found);
  EXPECT_EQ(errors, "");
}

// One row of the table below. The paths are passed in at run time, because the temporary folder
// does not exist yet when the table is built.
struct TrustCase {
  const char* name;
  // Changes the folder or the file "monde.reg" in it; false when this user cannot.
  std::function<bool(const QString& folder, const QString& file)> change;
  // The path named on the standard error output; empty when the file is read.
  std::function<QString(const QString& folder, const QString& file)> skipped;
  const char* reason;
};

// GoogleTest finds this overload by the argument's type and prints the row name instead of the
// bytes of the struct.
void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.name; }

class RegistrationTrustTest : public RegistrationFilesTest,
                              public testing::WithParamInterface<TrustCase> {};

TEST_P(RegistrationTrustTest, OnlyRootOrTheUserMayWriteARegistration) {
  const TrustCase& c = GetParam();
  const QString file = File(QStringLiteral("monde.reg"));
  Write(file, kRegistration);
  // The change has to come after Write, which sets the file to 0644 and would undo it.
  if (!c.change(folder_, file)) GTEST_SKIP() << "only root can give a file to another user";
  const auto [found, errors] = Read();
  const QString skipped = c.skipped(folder_, file);
  EXPECT_EQ(found, skipped.isEmpty());
  EXPECT_EQ(errors, skipped.isEmpty() ? std::string()
                                      : "pelorane : " + std::string(c.reason) + " : " +
                                            skipped.toStdString() + "\n");
}

bool Mode(const QString& path, mode_t mode) {
  return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The account may be missing, so the null test has to stand before chown in the && chain.
bool GiveToNobody(const QString& path) {
  const passwd* nobody = getpwnam("nobody");
  return geteuid() == 0 && nobody != nullptr &&
         chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

const auto kNone = [](const QString&, const QString&) { return QString(); };
const auto kTheFile = [](const QString&, const QString& file) { return file; };
const auto kTheFolder = [](const QString& folder, const QString&) { return folder; };
const char* const kFileReason = "enregistrement ignoré, un autre utilisateur peut y écrire";
const char* const kFolderReason =
    "dossier d'enregistrements ignoré, un autre utilisateur peut y écrire";

// 0664 opens the file to its group only and 0646 to the others only, so each write bit is tested
// by itself. In 01777 the sticky bit keeps others from removing a file but not from adding one, so
// that folder is refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistrationTrustTest,
    testing::Values(
        TrustCase{"OwnFileAndFolder", [](const QString&, const QString&) { return true; }, kNone,
                  ""},
        TrustCase{"ReadOnlyForAll",
                  [](const QString& folder, const QString& file) {
                    return Mode(file, 0444) && Mode(folder, 0555);
                  },
                  kNone, ""},
        TrustCase{"GroupWritableFile",
                  [](const QString&, const QString& file) { return Mode(file, 0664); }, kTheFile,
                  kFileReason},
        TrustCase{"WorldWritableFile",
                  [](const QString&, const QString& file) { return Mode(file, 0646); }, kTheFile,
                  kFileReason},
        TrustCase{"FileOfAnotherUser",
                  [](const QString&, const QString& file) { return GiveToNobody(file); }, kTheFile,
                  kFileReason},
        TrustCase{"GroupWritableFolder",
                  [](const QString& folder, const QString&) { return Mode(folder, 0775); },
                  kTheFolder, kFolderReason},
        TrustCase{"StickyWorldWritableFolder",
                  [](const QString& folder, const QString&) { return Mode(folder, 01777); },
                  kTheFolder, kFolderReason},
        TrustCase{"FolderOfAnotherUser",
                  [](const QString& folder, const QString&) { return GiveToNobody(folder); },
                  kTheFolder, kFolderReason}),
    testing_support::RowName());

}  // namespace
