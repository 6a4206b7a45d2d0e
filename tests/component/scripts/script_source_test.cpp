// Where a Script's code comes from: inline code, or a .js file beside the file naming the
// Script, read within bounds; never a url of another scheme.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "component/test_files.h"
#include "scripts/script_source.h"

namespace pelorane::coin {
namespace {

struct SourceCase {
  const char* name;
  QStringList urls;
  const char* text;     // the code found, or nullptr when none is
  const char* problem;  // in the reason given when none is
};

void PrintTo(const SourceCase& row, std::ostream* out) { *out << row.name; }

class ScriptSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ScriptSourceTest, FindsTheFirstCodeItCanRun) {
  QTemporaryDir dir;
  test::writeTestFile(dir, QStringLiteral("parts/anim.js"), "// partie\n");
  test::writeTestFile(dir, QStringLiteral("anim.js"), "// monde\n");
  test::writeTestFile(dir, QStringLiteral("parts/gros.js"),
                      QByteArray(static_cast<int>(kMaxScriptBytes) + 1, ' '));
  const SourceCase& row = GetParam();
  const ScriptSource source = scriptSource(row.urls, dir.filePath(QStringLiteral("parts/p.wrl")));
  if (row.text) {
    EXPECT_EQ(source.text.toStdString(), row.text);
    EXPECT_TRUE(source.problem.isEmpty()) << source.problem.toStdString();
  } else {
    EXPECT_TRUE(source.problem.contains(QString::fromUtf8(row.problem)))
        << source.problem.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, ScriptSourceTest,
    ::testing::Values(
        SourceCase{"javascript", {"javascript: f();"}, " f();", nullptr},
        SourceCase{"vrmlscript", {"  VRMLScript:g()"}, "g()", nullptr},
        SourceCase{"ecmascript", {"ecmascript:"}, "", nullptr},
        SourceCase{"file beside the naming file", {"anim.js"}, "// partie\n", nullptr},
        SourceCase{"file up the tree", {"../anim.js"}, "// monde\n", nullptr},
        SourceCase{"the web is never fetched",
                   {"http://example.org/anim.js", "anim.js"},
                   "// partie\n",
                   nullptr},
        SourceCase{"java is not run", {"Anim.class"}, nullptr, "aucun code"},
        SourceCase{"a missing file", {"absent.js"}, nullptr, "absent.js : fichier introuvable"},
        SourceCase{"a file too large", {"gros.js"}, nullptr, "gros.js : fichier trop grand"},
        SourceCase{
            "the next url after a missing file", {"absent.js", "javascript:h()"}, "h()", nullptr}),
    [](const ::testing::TestParamInfo<SourceCase>& row) {
      return "row" + std::to_string(row.index);
    });

// Qt's file classes take a name starting with ':' for one of the program's resources, which the
// file reading then opened from the current folder. Such a name is a file of the naming folder.
// The folder's own file of that name (QTemporaryDir takes such names for resources too).
QString writeIn(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
  const QString path = dir.path() + QLatin1Char('/') + QLatin1String(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
  file.write(text);
  return path;
}

TEST(ScriptSourceNames, ANameStartingWithAColonStaysBesideTheNamingFile) {
  QTemporaryDir world;
  QTemporaryDir elsewhere;
  const QString own = writeIn(world, ":x.js", "// partie\n");
  writeIn(elsewhere, ":x.js", "// ailleurs\n");
  writeIn(elsewhere, "y.js", "// ailleurs\n");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  const QString naming = world.path() + QStringLiteral("/w.wrl");
  const ScriptSource beside = scriptSource({QStringLiteral(":x.js")}, naming);
  const ScriptSource climbing = scriptSource({QStringLiteral(":/b/../../y.js")}, naming);
  QDir::setCurrent(before);
  EXPECT_EQ(beside.text.toStdString(), "// partie\n");
  EXPECT_EQ(beside.file, own);
  EXPECT_TRUE(climbing.text.isEmpty()) << climbing.file.toStdString();
  EXPECT_TRUE(climbing.problem.contains(QStringLiteral("introuvable")))
      << climbing.problem.toStdString();
}

}  // namespace
}  // namespace pelorane::coin
