// Scripts meeting what the reader made: values written into arrays it put back, and worlds a
// script makes from a string, read within the bounds of a world's own text.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <QJSValue>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "component/test_files.h"
#include "reading/world_reader.h"
#include "scripts/script_world.h"
#include "support/qt_printers.h"
#include "support/watchdog.h"

namespace pelorane::coin {
namespace {

// A Coordinate C of 100 points, long enough to be taken out of the text and put back.
std::string coordinate() {
  std::string text = "Shape { geometry PointSet { coord DEF C Coordinate { point [";
  for (int i = 0; i < 100; ++i) text += ' ' + std::to_string(i) + " 0 0,";
  return text + " ] } } }\n";
}

class ScriptReadingTest : public ::testing::Test {
 protected:
  void TearDown() override { unload(); }

  void load(const std::string& text) {
    const QString path = test::writeTestFile(dir_, QStringLiteral("w.wrl"), text.c_str());
    world_ = readWorld(path);
    ASSERT_TRUE(world_.root) << world_.error.toStdString();
    scripts_ = std::make_unique<ScriptWorld>(
        world_.root, path, [this](const QString& line) { reports_ << line; },
        [](const QString&, const QString&) {});
    // Coin runs what is pending, the scripts' initialize() first.
    SoSensorManager* sensors = SoDB::getSensorManager();
    for (int i = 0; i < 4; ++i) {
      sensors->processTimerQueue();
      sensors->processDelayQueue(false);
    }
  }

  void unload() {
    scripts_.reset();
    if (world_.root) world_.root->unref();
    world_ = {};
  }

  static const SoMFVec3f& pointsOfC() {
    return *static_cast<const SoMFVec3f*>(SoNode::getByName("C")->getField("point"));
  }

  QTemporaryDir dir_;
  ReadResult world_;
  std::unique_ptr<ScriptWorld> scripts_;
  QStringList reports_;
};

struct Writer {
  const char* name;
  const char* script;  // a Script node that writes one point into C when it starts
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

class ShorterValueTest : public ScriptReadingTest, public ::testing::WithParamInterface<Writer> {};

TEST_P(ShorterValueTest, IsWrittenIntoTheArrayPutBackAndTheWorldGoesCleanly) {
  // Twice, as a reload reads it again while the first world goes.
  for (int load = 0; load < 2; ++load) {
    this->load("#VRML V2.0 utf8\n" + coordinate() + GetParam().script);
    ASSERT_EQ(pointsOfC().getNum(), 1) << reports_.join('\n').toStdString();
    EXPECT_EQ(pointsOfC()[0], SbVec3f(1, 2, 3));
    unload();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShorterValueTest,
    ::testing::Values(Writer{"through_a_node_field",
                             "DEF S Script { field SFNode c USE C directOutput TRUE\n"
                             "  url \"javascript: function initialize() {\n"
                             "    c.point = new MFVec3f(new SFVec3f(1, 2, 3)); }\" }\n"},
                      Writer{"through_a_route",
                             "DEF S Script { eventOut MFVec3f p\n"
                             "  url \"javascript: function initialize() {\n"
                             "    p = new MFVec3f(new SFVec3f(1, 2, 3)); }\" }\n"
                             "ROUTE S.p TO C.set_point\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ScriptReadingTest, AScriptMakesNodesWithLongListsFromAString) {
  load(
      "#VRML V2.0 utf8\nDEF S Script { eventOut SFString said\n"
      "  url \"javascript: function initialize() {\n"
      "    const made = Browser.createVrmlFromString(\n"
      "        'Coordinate { point [ ' + '1 2 3, '.repeat(1000) + '] }');\n"
      "    said = made.length + ' ' + made[0].point.length; }\" }\n");
  SbString said;
  SoNode::getByName("S")->getField("said")->get(said);
  EXPECT_STREQ(said.getString(), "\"1 1000\"");
  EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n').toStdString();
}

struct RefusedCase {
  const char* name;
  std::string text;  // given to createVrmlFromString
  const char* problem;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedStringTest : public ScriptReadingTest,
                          public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedStringTest, IsReadWithinTheBoundsOfAWorldsText) {
  testing_support::Watchdog watchdog;
  // The world's engine, which the calls of its scripts run in.
  load("#VRML V2.0 utf8\nScript { url \"javascript: function initialize() { }\" }\n");
  QString problem;
  const QJSValue made =
      scripts_->createVrmlFromString(QString::fromStdString(GetParam().text), &problem);
  EXPECT_EQ(problem, QString::fromUtf8(GetParam().problem));
  EXPECT_EQ(made.property(QStringLiteral("length")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStringTest,
    ::testing::Values(
        // Coin would make them all, a gigabyte of nodes, before anything could stop it.
        RefusedCase{"too many nodes",
                    [] {
                      std::string text = "Coordinate { }";
                      for (int i = 0; i < 300'000; ++i) text += " Group { }";
                      return text;
                    }(),
                    "createVrmlFromString : ligne 1 : monde trop grand (plus de 300 000 nœuds)"},
        RefusedCase{"too deep",
                    [] {
                      std::string text;
                      for (int i = 0; i < 401; ++i) text += "Group { children [ ";
                      return text;
                    }(),
                    "createVrmlFromString : ligne 1 : imbrication trop profonde (plus de 400 "
                    "niveaux)"},
        RefusedCase{"a malformed list", "Coordinate { point [\n 1 2 x ] }",
                    "createVrmlFromString : ligne 2 : « x » n'est pas un nombre (champ point)"}),
    [](const auto& row) {
      std::string name = row.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace pelorane::coin
