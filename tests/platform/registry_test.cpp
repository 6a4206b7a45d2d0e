/*
 * Checks how registration text becomes keys and values, which folders it is read from, and how the
 * Win32-style registry functions look it up. The first tests pass text straight to a
 * ClassRegistry. Those on ClassFoldersTest write files into a temporary folder, or set environment
 * variables and compare the folder list that results. The RegOpenKeyExA test joins both: it takes
 * its folders from PELORANE_CLASSES, and counts file reads to show that they are kept until the
 * folder list changes. Environment variables and the current folder belong to the whole process,
 * so tests that change them depend on their being put back.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/files.h"
#include "platform/registration_files.h"

#include "support/environment.h"

namespace {

using platform::ClassRegistry;

// The leading backslash and the lower-case digits are deliberate: registrations write the class in
// capitals without that backslash, so each lookup also checks that both spellings meet.
const QString kCosmoKey = QStringLiteral(R"(\CLSID\{06646724-bcf3-11d0-9518-00c04fc2dd79})");

QString Reg5(const QString& body) {
  return QStringLiteral("Windows Registry Editor Version 5.00\n\n") + body;
}

// The second argument is the folder the text is said to come from. It comes back as sourceFolder
// of each value checked here, and no such folder has to exist.
ClassRegistry FromText(const QString& text) {
  ClassRegistry registry;
  registry.AddText(text, QStringLiteral("/classes"));
  return registry;
}

// Keeps a missing value (nullopt) apart from one that is present but empty. An empty name asks for
// the default value, written @ in the file.
std::optional<QString> Data(const ClassRegistry& registry, const QString& key,
                            const QString& name) {
  const auto value = registry.Value(key, name);
  if (!value) return std::nullopt;
  return value->data;
}

// Only the longest key is written in the text. CLSID and the class below it must exist because a
// key under them does.
TEST(ClassRegistryTest, KeysCompareWithoutCaseAndExistThroughTheirSubKeys) {
  const ClassRegistry registry = FromText(Reg5(QStringLiteral(
      R"([HKEY_CLASSES_ROOT\CLSID\{06646724-BCF3-11D0-9518-00C04FC2DD79}\InprocServer32])")));
  EXPECT_TRUE(registry.KeyExists(kCosmoKey));
  EXPECT_TRUE(
      registry.KeyExists(QStringLiteral(R"(clsid\{06646724-BCF3-11d0-9518-00C04FC2DD79})")));
  // In a raw string these are real doubled backslashes. Empty segments are dropped, at the end of
  // the path as well.
  EXPECT_TRUE(
      registry.KeyExists(QStringLiteral(R"(\\CLSID\\{06646724-bcf3-11d0-9518-00c04fc2dd79}\)")));
  EXPECT_TRUE(registry.KeyExists(kCosmoKey + QStringLiteral(R"(\inprocserver32)")));
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("CLSID")));
  // An empty path stands for the root itself.
  EXPECT_TRUE(registry.KeyExists(QString()));
  // A key is a whole segment, never the beginning of a longer name.
  EXPECT_FALSE(registry.KeyExists(QStringLiteral(R"(\CLSID\{06646724)")));
  EXPECT_FALSE(registry.KeyExists(QStringLiteral(R"(\CLS)")));
  // Differs from the registered class in one digit, 06646725 for 06646724.
  EXPECT_FALSE(
      registry.KeyExists(QStringLiteral(R"(\CLSID\{06646725-BCF3-11D0-9518-00C04FC2DD79})")));
  EXPECT_FALSE(registry.KeyExists(kCosmoKey + QStringLiteral(R"(\InprocServer32\More)")));
}

// One text and whether its key may be found. The text carries its own header, so Reg5 is not used
// for these rows.
struct HeaderCase {
  const char* name;
  QString text;
  bool read;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class RegistryHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(RegistryHeaderTest, FileIsReadOnlyUnderAKnownHeader) {
  EXPECT_EQ(FromText(GetParam().text).KeyExists(QStringLiteral("Pelorane.World")), GetParam().read);
}

// The first line feed ends the header line put before it. Used alone, the text starts with a blank
// line and then the key.
const QString kBody = QStringLiteral("\n[HKEY_CLASSES_ROOT\\Pelorane.World]\n");

// Blank lines, also those made of spaces, may stand before the header, but a comment may not. The
// byte order mark is here a character of text already decoded; its encoded forms are tested with
// real files further down.
INSTANTIATE_TEST_SUITE_P(
    Table, RegistryHeaderTest,
    testing::Values(
        HeaderCase{"Regedit4", QStringLiteral("REGEDIT4") + kBody, true},
        HeaderCase{"Version5", QStringLiteral("Windows Registry Editor Version 5.00") + kBody,
                   true},
        HeaderCase{"Crlf",
                   QStringLiteral("REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\Pelorane.World]\r\n"), true},
        HeaderCase{"Bom", QChar(0xFEFF) + QStringLiteral("REGEDIT4") + kBody, true},
        HeaderCase{"BlankLinesFirst", QStringLiteral("\n  \nREGEDIT4") + kBody, true},
        HeaderCase{"NoHeader", kBody, false},
        HeaderCase{"UnknownVersion", QStringLiteral("Windows Registry Editor Version 6.00") + kBody,
                   false},
        HeaderCase{"HeaderNotFirst", QStringLiteral("; exported\nREGEDIT4") + kBody, false},
        HeaderCase{"Empty", QString(), false}));

// Two levels of escapes meet here. Four backslashes in this source are two in the file and one in
// the value, so the default value reads blaxxun\cc3d.so. Names are unescaped in the same way, and
// spaces around the equals sign are allowed.
TEST(ClassRegistryTest, ReadsStringValuesWithTheirEscapes) {
  const ClassRegistry registry = FromText(Reg5(QStringLiteral(
      "[HKEY_CLASSES_ROOT\\CLSID\\{4B6E3013-6E45-11D0-9309-0020AFE05CC8}\\InprocServer32]\r\n"
      "@=\"blaxxun\\\\cc3d.so\"\r\n"
      "\"ThreadingModel\"=\"Apartment\"\r\n"
      "\"Quoted \\\"name\\\"\" = \"say \\\"hi\\\" \\\\o/ é\"\r\n"
      "\"Empty\"=\"\"\r\n")));
  const QString key =
      QStringLiteral("CLSID\\{4b6e3013-6e45-11d0-9309-0020afe05cc8}\\InprocServer32");
  EXPECT_EQ(Data(registry, key, QString()), QStringLiteral("blaxxun\\cc3d.so"));
  EXPECT_EQ(Data(registry, key, QStringLiteral("threadingmodel")), QStringLiteral("Apartment"));
  EXPECT_EQ(Data(registry, key, QStringLiteral("Quoted \"NAME\"")),
            QStringLiteral("say \"hi\" \\o/ é"));
  // Present but empty, unlike the next lookup, where no value exists at all.
  EXPECT_EQ(Data(registry, key, QStringLiteral("Empty")), QString());
  EXPECT_EQ(Data(registry, key, QStringLiteral("Missing")), std::nullopt);
  // CLSID exists only as the parent of another key, so it has no default value.
  EXPECT_EQ(Data(registry, QStringLiteral("CLSID"), QString()), std::nullopt);
  EXPECT_EQ(registry.Value(key, QString())->sourceFolder, QStringLiteral("/classes"));
}

// Each bad line must be dropped without harm to its neighbours. The later @= has no data and
// leaves "kept" in place. A header that is broken, deletes a key or names another root also ends
// the current key: the values below it must not land in Good, the last valid key. Reading resumes
// at the next valid header, Good\Later.
TEST(ClassRegistryTest, SkipsCommentsOtherTypesOtherRootsAndMalformedLines) {
  const ClassRegistry registry = FromText(QStringLiteral(R"(REGEDIT4
@="before any key"
; [HKEY_CLASSES_ROOT\Commented]
[HKEY_CLASSES_ROOT\Good]
@="kept"
"Dword"=dword:00000001
"Binary"=hex:01,02,\
  03,04
"Deleted"=-
"Unclosed"="no end
"Trailing"="data" junk
"NoEquals" "data"
@=
[HKEY_CLASSES_ROOT\Broken
"AfterBroken"="lost"
[HKEY_LOCAL_MACHINE\Software\Pelorane]
"OtherRoot"="lost"
[HKEY_CLASSES_ROOTX\Near]
[-HKEY_CLASSES_ROOT\Gone]
"AfterDeletion"="lost"
   ; indented comment
[HKEY_CLASSES_ROOT\Good\Later]
"Last"="read"
)"));
  const QString good = QStringLiteral("Good");
  EXPECT_EQ(Data(registry, good, QString()), QStringLiteral("kept"));
  // All of these are looked up in Good, where a value would end up if its line were accepted or if
  // a rejected header left Good current.
  for (const char* name : {"Dword", "Binary", "Deleted", "Unclosed", "Trailing", "NoEquals",
                           "AfterBroken", "OtherRoot", "AfterDeletion"}) {
    EXPECT_EQ(Data(registry, good, QString::fromLatin1(name)), std::nullopt) << name;
  }
  EXPECT_EQ(Data(registry, QStringLiteral("Good\\Later"), QStringLiteral("last")),
            QStringLiteral("read"));
  // Near comes from HKEY_CLASSES_ROOTX, which shows that the root name has to match whole and not
  // just at its beginning.
  for (const char* key : {"Commented", "Broken", "Software", "Software\\Pelorane", "Near", "Gone",
                          "HKEY_LOCAL_MACHINE"}) {
    EXPECT_FALSE(registry.KeyExists(QString::fromLatin1(key))) << key;
  }
  // The value written before any key must not be stored on the root.
  EXPECT_EQ(Data(registry, QString(), QString()), std::nullopt);
}

class ClassFoldersTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

  // A folder of the temporary directory, made on first use.
  QString Folder(const QString& name) {
    const QString path = temp_.filePath(name);
    QDir().mkpath(path);
    return path;
  }

  // The file is closed, and its bytes flushed, when the QFile goes out of scope, so it is complete
  // before a registry reads the folder.
  static void Write(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // The data is inserted as it stands, so quotes and backslashes must come already escaped. Text
  // appended to the result goes on under the same key.
  static QByteArray DefaultValueFile(const QByteArray& data) {
    return "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\Pelorane.World]\r\n@=\"" + data + "\"\r\n";
  }

  QTemporaryDir temp_;
  // There is one guard for each variable these tests change. A test that sets another variable
  // needs a guard for it too, or the tests can affect each other.
  testing_support::EnvironmentGuard classes_{"PELORANE_CLASSES"};
  testing_support::EnvironmentGuard dataHome_{"XDG_DATA_HOME"};
  testing_support::EnvironmentGuard dataDirs_{"XDG_DATA_DIRS"};
  testing_support::EnvironmentGuard home_{"HOME"};
};

TEST_F(ClassFoldersTest, LaterFilesAndFoldersOverrideEarlierOnes) {
  const QString first = Folder(QStringLiteral("first"));
  const QString second = Folder(QStringLiteral("second"));
  // Written out of name order, so that only the name order can decide.
  Write(first, QStringLiteral("b.reg"), DefaultValueFile("first b"));
  // The first addition still belongs to Pelorane.World, and the second opens a key of its own.
  // Both must survive b.reg, which replaces the default value only.
  Write(first, QStringLiteral("a.reg"),
        DefaultValueFile("first a") + "\"OnlyInA\"=\"a\"\r\n[HKEY_CLASSES_ROOT\\OnlyA]\r\n");
  // This name and the next sort after b.reg, so either file would win if it were read. The suffix
  // has to be .reg in lower case.
  Write(first, QStringLiteral("c.txt"), DefaultValueFile("not registration"));
  Write(first, QStringLiteral("d.REG"), DefaultValueFile("other case"));
  const QString key = QStringLiteral("Pelorane.World");

  ClassRegistry registry = ClassRegistry::FromFolders({first});
  EXPECT_EQ(Data(registry, key, QString()), QStringLiteral("first b"));
  EXPECT_EQ(Data(registry, key, QStringLiteral("OnlyInA")), QStringLiteral("a"));
  EXPECT_TRUE(registry.KeyExists(QStringLiteral("OnlyA")));

  // 0.reg sorts before a.reg and b.reg, so it can win only because its folder comes later in the
  // list.
  Write(second, QStringLiteral("0.reg"), DefaultValueFile("second"));
  // A folder that does not exist is passed over, and the one after it is still read.
  registry = ClassRegistry::FromFolders({first, temp_.filePath(QStringLiteral("absent")), second});
  EXPECT_EQ(Data(registry, key, QString()), QStringLiteral("second"));
  // The source is the folder of the value that won, not the first folder to define the key.
  EXPECT_EQ(registry.Value(key, QString())->sourceFolder, QDir(second).absolutePath());
  EXPECT_EQ(Data(registry, key, QStringLiteral("OnlyInA")), QStringLiteral("a"));
}

TEST_F(ClassFoldersTest, ReadsUtf8WithAMarkAndUtf16) {
  const QString folder = Folder(QStringLiteral("classes"));
  Write(folder, QStringLiteral("utf8.reg"),
        "\xEF\xBB\xBF" + DefaultValueFile("Monde \xC3\xA9t\xC3\xA9"));
  // FF FE marks little-endian UTF-16, so the low byte of each unit goes first below: the euro
  // sign, U+20AC, is written AC 20.
  QByteArray utf16("\xFF\xFE", 2);
  for (QChar c : QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                "[HKEY_CLASSES_ROOT\\Utf16\\Clé]\r\n@=\"€\"\r\n")) {
    utf16.append(static_cast<char>(c.unicode() & 0xFF));
    utf16.append(static_cast<char>(c.unicode() >> 8));
  }
  Write(folder, QStringLiteral("utf16.reg"), utf16);
  const ClassRegistry registry = ClassRegistry::FromFolders({folder});
  EXPECT_EQ(Data(registry, QStringLiteral("Pelorane.World"), QString()),
            QStringLiteral("Monde été"));
  // The key was written as Utf16\Clé, so case is ignored in decoded names as well.
  EXPECT_EQ(Data(registry, QStringLiteral("utf16\\clé"), QString()), QStringLiteral("€"));
}

TEST_F(ClassFoldersTest, DefaultFoldersFromPeloraneClasses) {
  // Splitting at the colons gives four entries, two of them empty; those are dropped.
  qputenv("PELORANE_CLASSES", "/opt/a::/opt/b:");
  EXPECT_EQ(ClassRegistry::DefaultFolders(), QStringList({"/opt/a", "/opt/b"}));
  // Relative entries would depend on the folder the program was started from.
  qputenv("PELORANE_CLASSES", "classes:/opt/a:./b:../c:/opt/b:~/d");
  // Two of six entries remain, in their order. The tilde is not expanded, so ~/d counts as
  // relative.
  EXPECT_EQ(ClassRegistry::DefaultFolders(), QStringList({"/opt/a", "/opt/b"}));
}

TEST_F(ClassFoldersTest, DefaultFoldersFromTheXdgVariables) {
  qunsetenv("PELORANE_CLASSES");
  qputenv("XDG_DATA_HOME", "/home/anne/data");
  qputenv("XDG_DATA_DIRS", "/opt/share::/usr/share");
  const QString beside = QDir::cleanPath(QString::fromStdString(platform::ExeDir()) +
                                         QStringLiteral("../share/pelorane/classes"));
  // Later folders override earlier ones, so the list runs from the weakest to the strongest.
  // XDG_DATA_DIRS puts its preferred folder first and is therefore reversed: /opt/share comes
  // after /usr/share. The user's own folder is last and wins over the others.
  EXPECT_EQ(ClassRegistry::DefaultFolders(),
            QStringList({beside, "/usr/share/pelorane/classes", "/opt/share/pelorane/classes",
                         "/home/anne/data/pelorane/classes"}));

  qputenv("PELORANE_CLASSES", "");
  qunsetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_DIRS", "");
  qputenv("HOME", "/home/anne");
  // These are the fallbacks: the usual pair /usr/local/share and /usr/share, again reversed, and
  // .local/share under HOME in place of XDG_DATA_HOME.
  EXPECT_EQ(ClassRegistry::DefaultFolders(),
            QStringList({beside, "/usr/share/pelorane/classes", "/usr/local/share/pelorane/classes",
                         "/home/anne/.local/share/pelorane/classes"}));
}

TEST_F(ClassFoldersTest, RelativeXdgEntriesAreIgnored) {
  qunsetenv("PELORANE_CLASSES");
  qputenv("HOME", "/home/anne");
  const QString beside = QDir::cleanPath(QString::fromStdString(platform::ExeDir()) +
                                         QStringLiteral("../share/pelorane/classes"));
  qputenv("XDG_DATA_DIRS", "share:/opt/share:./data");
  qputenv("XDG_DATA_HOME", "donnees");
  // Of the three system entries only /opt/share is absolute. The relative XDG_DATA_HOME is treated
  // as if it were not set, so the user folder is derived from HOME.
  EXPECT_EQ(ClassRegistry::DefaultFolders(),
            QStringList({beside, "/opt/share/pelorane/classes",
                         "/home/anne/.local/share/pelorane/classes"}));
  // With no valid entry left, no system data folder is searched; a relative HOME gives no
  // user folder either.
  qputenv("XDG_DATA_DIRS", "share");
  qputenv("HOME", "anne");
  EXPECT_EQ(ClassRegistry::DefaultFolders(), QStringList({beside}));
}

TEST_F(ClassFoldersTest, RegistrationsInTheCurrentFolderAreNeverRead) {
  // The folder a user starts the program from may hold anything, share/pelorane/classes too.
  qunsetenv("PELORANE_CLASSES");
  const QString planted = Folder(QStringLiteral("share/pelorane/classes"));
  Write(planted, QStringLiteral("planted.reg"), DefaultValueFile("planted"));
  // Two copies are needed: the XDG variables add pelorane/classes to their entries, while
  // PELORANE_CLASSES names a folder directly.
  Write(Folder(QStringLiteral("classes")), QStringLiteral("planted.reg"),
        DefaultValueFile("planted"));
  // The current folder is shared by the whole process and must be restored before the temporary
  // folder is deleted. The checks in between are EXPECTs, which do not return early, so the
  // restoring line is reached even when one fails.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(temp_.path()));
  // Works out the default folders at each call, so it sees the variables set just before it.
  const auto plantedFound = [] {
    return ClassRegistry::FromFolders(ClassRegistry::DefaultFolders())
        .KeyExists(QStringLiteral("Pelorane.World"));
  };
  qputenv("XDG_DATA_HOME", "share");
  for (const char* dataDirs : {"share", "share:/usr/share", "./share"}) {
    qputenv("XDG_DATA_DIRS", dataDirs);
    EXPECT_FALSE(plantedFound()) << dataDirs;
  }
  for (const char* classes : {"classes", "./classes:share/pelorane/classes"}) {
    qputenv("PELORANE_CLASSES", classes);
    EXPECT_FALSE(plantedFound()) << classes;
  }
  QDir::setCurrent(previous);
  // The same files are read when named absolutely.
  EXPECT_TRUE(ClassRegistry::FromFolders({planted}).KeyExists(QStringLiteral("Pelorane.World")));
}

TEST_F(ClassFoldersTest, RegOpenKeyExAReadsTheRegistrationsOnce) {
  const QString first = Folder(QStringLiteral("first"));
  const QString second = Folder(QStringLiteral("second"));
  qputenv("PELORANE_CLASSES", (first + QLatin1Char(':') + second).toLocal8Bit());
  Write(first, QStringLiteral("other.reg"), "REGEDIT4\n[HKEY_CLASSES_ROOT\\Other]\n");
  Write(second, QStringLiteral("cosmo.reg"),
        "REGEDIT4\n[HKEY_CLASSES_ROOT\\CLSID\\{06646724-BCF3-11D0-9518-00C04FC2DD79}"
        "\\InprocServer32]\n");
  // Earlier tests in the same process have read files too, so only the difference from this number
  // is checked.
  const int readBefore = platform::RegistrationFilesRead();

  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegOpenKeyExA(platform::HKEY_CLASSES_ROOT,
                                    "\\CLSID\\{06646724-bcf3-11d0-9518-00c04fc2dd79}", 0,
                                    platform::KEY_READ, &key),
            platform::ERROR_SUCCESS);
  // The following lines use the key as a root, so the test stops here if there is none.
  ASSERT_NE(key, nullptr);
  EXPECT_NE(key, platform::HKEY_CLASSES_ROOT);

  // An open key serves as the root of a further open.
  platform::HKEY inner = nullptr;
  EXPECT_EQ(platform::RegOpenKeyExA(key, "InprocServer32", 0, platform::KEY_READ, &inner),
            platform::ERROR_SUCCESS);
  EXPECT_EQ(platform::RegCloseKey(inner), platform::ERROR_SUCCESS);
  // Other is registered directly under the root. It must not be found here, since the path is
  // taken relative to the open key.
  EXPECT_EQ(platform::RegOpenKeyExA(key, "Other", 0, platform::KEY_READ, &inner),
            platform::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(platform::RegCloseKey(key), platform::ERROR_SUCCESS);

  const char* cortona = "\\CLSID\\{060990E0-1AF0-11D2-BC8B-00A0C9B61C54}";
  // Starts from a value that is not null, so that the check after the failed open proves that the
  // function itself cleared it.
  key = platform::HKEY_CLASSES_ROOT;
  EXPECT_EQ(
      platform::RegOpenKeyExA(platform::HKEY_CLASSES_ROOT, cortona, 0, platform::KEY_READ, &key),
      platform::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  // Four opens, each file read once.
  EXPECT_EQ(platform::RegistrationFilesRead() - readBefore, 2);

  // A registration written later in the run is not seen: the files are read once.
  Write(first, QStringLiteral("cortona.reg"),
        "REGEDIT4\n[HKEY_CLASSES_ROOT\\CLSID\\{060990E0-1AF0-11D2-BC8B-00A0C9B61C54}]\n");
  // The folder list is unchanged, so the registrations already in memory answer and the count
  // stays at 2.
  EXPECT_EQ(
      platform::RegOpenKeyExA(platform::HKEY_CLASSES_ROOT, cortona, 0, platform::KEY_READ, &key),
      platform::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(platform::RegistrationFilesRead() - readBefore, 2);

  // Other folders are other registrations, read afresh.
  qputenv("PELORANE_CLASSES", first.toLocal8Bit());
  // The first folder now holds other.reg and cortona.reg. Reading both raises the count from 2 to
  // 4, and the class written late is found.
  EXPECT_EQ(
      platform::RegOpenKeyExA(platform::HKEY_CLASSES_ROOT, cortona, 0, platform::KEY_READ, &key),
      platform::ERROR_SUCCESS);
  EXPECT_EQ(platform::RegCloseKey(key), platform::ERROR_SUCCESS);
  EXPECT_EQ(platform::RegistrationFilesRead() - readBefore, 4);
}

// A null root and a null result pointer give different errors. The predefined root can be opened
// from but not closed, because RegCloseKey accepts only keys that an open returned.
TEST(RegistryHandleTest, InvalidHandlesAreRefused) {
  platform::HKEY key = nullptr;
  EXPECT_EQ(platform::RegOpenKeyExA(nullptr, "CLSID", 0, platform::KEY_READ, &key),
            platform::ERROR_INVALID_HANDLE);
  EXPECT_EQ(
      platform::RegOpenKeyExA(platform::HKEY_CLASSES_ROOT, "CLSID", 0, platform::KEY_READ, nullptr),
      platform::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(platform::RegCloseKey(nullptr), platform::ERROR_INVALID_HANDLE);
  EXPECT_EQ(platform::RegCloseKey(platform::HKEY_CLASSES_ROOT), platform::ERROR_INVALID_HANDLE);
}

}  // namespace
