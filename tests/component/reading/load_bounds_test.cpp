// Worlds built to exhaust the reader before Coin sees them: too many nodes from a small file,
// lists cut short or malformed, text never closed, and a load stopped while it reads a part.
// Each ends, soon, with a French message; nothing here asserts how soon.
#include <gtest/gtest.h>
#include <zlib.h>

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QTemporaryDir>
#include <string>

#include "component/test_files.h"
#include "reading/load_progress.h"
#include "reading/scene_count.h"
#include "reading/world_files.h"
#include "reading/world_reader.h"
#include "reading_fixture.h"
#include "support/qt_printers.h"
#include "support/watchdog.h"

namespace pelorane::coin {
namespace {

const std::string kHeader = "#VRML V2.0 utf8\n";

std::string gzipped(const std::string& text) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string packed(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// `count` numbers of a list, six to a line.
std::string numbers(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(i % 100) + (i % 6 == 5 ? "\n" : " ");
  return text;
}

class LoadBoundsTest : public test::ReadingTest<> {
 protected:
  QString write(const QString& name, const std::string& text) {
    return test::writeTestFile(dir_, name, QByteArray::fromStdString(text));
  }

  const ReadResult& read(const QString& path) {
    result_ = readWorld(path);
    return result_;
  }

  testing_support::Watchdog watchdog_;
};

TEST_F(LoadBoundsTest, ASmallFileOfManyNodesIsRefusedBeforeCoinMakesThem) {
  // 400,000 Groups in about 10 KB: Coin would make 1.4 GB of them.
  std::string text = kHeader;
  for (int i = 0; i < 400'000; ++i) text += "Group { }\n";
  const std::string packed = gzipped(text);
  ASSERT_LT(packed.size(), std::size_t{64} << 10);
  read(write(QStringLiteral("groups.wrl.gz"), packed));
  EXPECT_EQ(result_.root, nullptr);
  EXPECT_EQ(result_.error,
            QStringLiteral("ligne 300002 : monde trop grand (plus de 300 000 nœuds)"));
}

TEST_F(LoadBoundsTest, PartsShareTheBoundOnNodes) {
  std::string nodes;
  for (int i = 0; i < 200'000; ++i) nodes += "Group { }\n";
  write(QStringLiteral("part.wrl"), kHeader + nodes);
  WorldFiles files;
  const std::shared_ptr<PreparedFile> world = files.prepareWorld(
      write(QStringLiteral("w.wrl"), kHeader + "Inline { url \"part.wrl\" }\n" + nodes));
  EXPECT_EQ(world->error, QString());
  EXPECT_EQ(files.prepare(dir_.filePath(QStringLiteral("part.wrl")), world->header, 0)->error,
            QStringLiteral("ligne 100001 : monde trop grand (plus de 300 000 nœuds)"));
}

struct MalformedCase {
  const char* name;
  std::string text;
  const char* error;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class MalformedListTest : public LoadBoundsTest,
                          public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedListTest, IsRefusedAtOnceWithItsLine) {
  read(write(QStringLiteral("w.wrl"), GetParam().text));
  EXPECT_EQ(result_.root, nullptr);
  EXPECT_EQ(result_.error, QString::fromUtf8(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedListTest,
    ::testing::Values(
        // Three million numbers, then a word.
        MalformedCase{"a word at the end of a long list",
                      kHeader + "Shape { geometry PointSet { coord Coordinate { point [\n" +
                          numbers(3'000'000) + "x ] } } }\n",
                      "ligne 500003 : « x » n'est pas un nombre (champ point)"},
        MalformedCase{"a real among indices",
                      kHeader + "Shape { geometry IndexedFaceSet { coordIndex [\n" + numbers(3000) +
                          "1.5 ] } }\n",
                      "ligne 503 : « 1.5 » n'est pas un nombre entier (champ coordIndex)"},
        MalformedCase{"points that are not triples",
                      kHeader + "Shape { geometry PointSet { coord Coordinate { point [\n" +
                          numbers(3001) + "] } } }\n",
                      "ligne 2 : le champ point compte 3001 nombres, pas un multiple de 3"},
        // Twenty thousand lists, each cut short by the next node: the first one is the fault.
        MalformedCase{"lists never closed",
                      [] {
                        std::string text = kHeader;
                        for (int i = 0; i < 20'000; ++i)
                          text += "Coordinate { point [\n" + numbers(300) + "\n";
                        return text;
                      }(),
                      "ligne 54 : « Coordinate » n'est pas un nombre (champ point)"}),
    [](const auto& row) {
      std::string name = row.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

struct UndrawableCase {
  const char* name;
  std::string text;
  const char* error;
};

void PrintTo(const UndrawableCase& c, std::ostream* out) { *out << c.name; }

class UndrawableSceneTest : public LoadBoundsTest,
                            public ::testing::WithParamInterface<UndrawableCase> {};

// Coin makes these scenes from a short text; each traversal of them would never end or would
// overflow the stack.
TEST_P(UndrawableSceneTest, IsRefused) {
  read(write(QStringLiteral("w.wrl"), GetParam().text));
  EXPECT_EQ(result_.root, nullptr);
  EXPECT_EQ(result_.error, QString::fromUtf8(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndrawableSceneTest,
    ::testing::Values(
        UndrawableCase{"a node holding itself",
                       kHeader + "DEF T Transform { children [ Group { children [ USE T ] } ] }\n",
                       "ligne 2 : le nœud « T » s'emploie dans sa propre définition"},
        // Coin stopped at the bracket and freed T while it still held it.
        UndrawableCase{"a node holding itself cut short",
                       kHeader + "DEF T Transform { children Group { children USE T ] }\n",
                       "ligne 2 : le nœud « T » s'emploie dans sa propre définition"},
        // Coin takes what follows a dot for one of the node's fields, and the node for itself.
        UndrawableCase{"a node holding itself by a name and a field",
                       kHeader + "DEF T Transform { children Group { children USE T.0 }\n",
                       "ligne 2 : le nœud « T » s'emploie dans sa propre définition"},
        // Coin would make its instances without end.
        UndrawableCase{"a prototype holding itself",
                       kHeader + "PROTO P [ ] { Group { children [\n P { } ] } }\nP { }\n",
                       "ligne 3 : le PROTO « P » s'emploie dans sa propre définition"},
        // Each PROTO's body ten Groups deep, holding the PROTO before it: 1200 deep unfolded.
        UndrawableCase{
            "prototypes nested deeper than any text",
            [] {
              std::string text = kHeader + "PROTO P0 [ ] { Group { } }\n";
              for (int level = 1; level < 120; ++level) {
                std::string body = "P" + std::to_string(level - 1) + " { }";
                for (int i = 0; i < 10; ++i) body = "Group { children [ " + body + " ] }";
                text += "PROTO P" + std::to_string(level) + " [ ] { " + body + " }\n";
              }
              return text + "P119 { }\n";
            }(),
            "monde trop profond une fois ses PROTO et Inline dépliés (plus de 1000 niveaux)"}),
    [](const auto& row) {
      std::string name = row.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// A script may make such a scene (addChildren); counting it must end all the same.
TEST_F(LoadBoundsTest, ASceneHoldingItselfIsCountedToAnEnd) {
  auto* group = new SoSeparator;
  group->ref();
  group->addChild(new SoSeparator);
  group->addChild(group);
  EXPECT_TRUE(countScene(group).cycle);
  group->removeChild(1);
  EXPECT_FALSE(countScene(group).cycle);
  EXPECT_EQ(countScene(group).nodes, 2U);
  group->unref();
}

TEST_F(LoadBoundsTest, NodesOfUnknownTypesNeverClosedAreBlankedToTheEnd) {
  // Each unknown node opens before the next, and none closes; then 16 MB of text.
  std::string text = kHeader;
  for (int i = 0; i < 390; ++i) text += "Unknown" + std::to_string(i) + " {\n";
  text.reserve(text.size() + (std::size_t{16} << 20));
  while (text.size() < (std::size_t{16} << 20)) text += "Shape { geometry Box { } }\n";
  read(write(QStringLiteral("w.wrl"), text));
  ASSERT_NE(result_.root, nullptr) << result_.error.toStdString();
  EXPECT_EQ(result_.root->getNumChildren(), 0);
  EXPECT_EQ(result_.warnings, QStringList(QStringLiteral("ligne 2 : nœud « Unknown0 » ignoré")));
}

// Stops the load as soon as a file has gone 8 MB, which only the large part does.
class StopInLargePart : public LoadProgress {
 public:
  static constexpr std::size_t kStopAt = std::size_t{8} << 20;

  bool proceed(std::size_t done) override {
    if (stopRequested()) ++callsAfterStop_;
    if (done >= kStopAt) requestStop();
    return LoadProgress::proceed(done);
  }

  int callsAfterStop() const { return callsAfterStop_; }

 private:
  int callsAfterStop_ = 0;
};

TEST_F(LoadBoundsTest, ALoadStopsInTheMiddleOfAPart) {
  write(QStringLiteral("large.wrl"), kHeader + std::string(std::size_t{32} << 20, ' '));
  write(QStringLiteral("other.wrl"), kHeader + "Group { }\n");
  const QString world = write(QStringLiteral("w.wrl"), kHeader +
                                                           "Inline { url \"large.wrl\" }\n"
                                                           "Inline { url \"other.wrl\" }\n");
  StopInLargePart progress;
  WorldFiles files(&progress);
  const std::shared_ptr<PreparedFile> prepared = files.prepareWorld(world);
  EXPECT_TRUE(progress.stopRequested());
  EXPECT_EQ(prepared->error, QString());
  const std::shared_ptr<PreparedFile> large =
      files.prepare(dir_.filePath(QStringLiteral("large.wrl")), prepared->header, 0);
  EXPECT_EQ(large->error, QStringLiteral("chargement interrompu"));
  // Nothing was read once the stop was asked for: not the rest of the part, nor the other one.
  EXPECT_EQ(progress.callsAfterStop(), 0);
}

}  // namespace
}  // namespace pelorane::coin
