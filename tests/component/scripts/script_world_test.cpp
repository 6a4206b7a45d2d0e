// Scripts of real worlds read by the component: driven by a TimeSensor or by their fields, their
// eventOuts reaching other nodes through ROUTEs, a failing script stopped alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/VRMLnodes/SoVRMLMaterial.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cctype>
#include <cmath>
#include <memory>
#include <new>

#include "component/test_files.h"
#include "reading/world_reader.h"
#include "scripts/script_world.h"

namespace pelorane::coin {
namespace {

// The TimeSensor below loops every 4 s, so its fraction grows by s / 4 in s seconds. Coin's
// clock may only go forward from the time of day the tests start at: each test starts its own
// clock after where the one before left it.
constexpr double kStart = 4e9;

const char* const kScene =
    "#VRML V2.0 utf8\n"
    "Shape { appearance Appearance { material DEF M Material { diffuseColor 1 1 1 } }\n"
    "        geometry Box { } }\n"
    "DEF T TimeSensor { loop TRUE cycleInterval 4 }\n";

// A Script S with the given interface and code; its eventOut `colour` colours M.
QByteArray script(const char* name, const char* interface, const char* code) {
  return QByteArray("DEF ") + name + " Script {\n  eventOut SFColor colour\n" + interface +
         "  url \"javascript:\n" + code + "\"\n}\nROUTE " + name +
         ".colour TO M.set_diffuseColor\n";
}

class ScriptWorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The tests say what time it is.
    SoDB::setRealTimeInterval(SbTime::zero());
  }

  void TearDown() override {
    scripts_.reset();
    if (world_.root) world_.root->unref();
  }

  QString write(const QString& name, const QByteArray& text) {
    return test::writeTestFile(dir_, name, text);
  }

  // With `viewer`, the scripts see that view from their first call, as the control's do.
  void load(const QByteArray& text, const ScriptWorld::Viewer* viewer = nullptr) {
    const QString path = write(QStringLiteral("w.wrl"), text);
    start_ = latest() + 100;
    frame(0);
    world_ = readWorld(path);
    ASSERT_TRUE(world_.root) << world_.error.toStdString();
    scripts_ = std::make_unique<ScriptWorld>(
        world_.root, path, [this](const QString& line) { reports_ << line; },
        [this](const QString& url, const QString& base) { followed_ << url << base; });
    if (viewer) scripts_->setViewer(*viewer);
    frame(0);
  }

  // Time goes to `seconds` after the start; Coin runs what that changes, scripts included.
  void frame(double seconds) const {
    latest() = start_ + seconds;
    static_cast<SoSFTime*>(SoDB::getGlobalField("realTime"))->setValue(SbTime(latest()));
    SoSensorManager* sensors = SoDB::getSensorManager();
    for (int i = 0; i < 4; ++i) {
      sensors->processTimerQueue();
      sensors->processDelayQueue(false);
    }
  }

  static SbColor colour(const char* material = "M") {
    auto* node = static_cast<SoVRMLMaterial*>(SoNode::getByName(material));
    return node ? node->diffuseColor.getValue() : SbColor(-1, -1, -1);
  }

  static SoField* scriptField(const char* script, const char* field) {
    SoNode* node = SoNode::getByName(script);
    return node ? node->getField(field) : nullptr;
  }

  // The last time a test set, in this process.
  static double& latest() {
    static double time = kStart;
    return time;
  }

  double start_ = kStart;  // the time this test's world is read at
  QTemporaryDir dir_;
  ReadResult world_;
  std::unique_ptr<ScriptWorld> scripts_;
  QStringList reports_;
  QStringList followed_;
};

MATCHER_P3(IsColour, r, g, b, "") {
  return std::abs(arg[0] - r) < 1e-4F && std::abs(arg[1] - g) < 1e-4F &&
         std::abs(arg[2] - b) < 1e-4F;
}

// How far the TimeSensor's fraction went from one red component to the next.
float step(const SbColor& before, const SbColor& after) {
  return std::fmod(after[0] - before[0] + 1.0F, 1.0F);
}

TEST_F(ScriptWorldTest, ATimeSensorDrivesAColourThroughTheScript) {
  load(QByteArray(kScene) +
       script("S", "  eventIn SFFloat set_fraction\n",
              "function set_fraction(f, t) { colour = new SFColor(f, 0, 1 - f); }") +
       "ROUTE T.fraction_changed TO S.set_fraction\n");
  frame(1);
  const SbColor first = colour();
  EXPECT_THAT(first, IsColour(first[0], 0, 1 - first[0]));
  frame(3);
  const SbColor second = colour();
  EXPECT_THAT(second, IsColour(second[0], 0, 1 - second[0]));
  EXPECT_NEAR(step(first, second), 0.5F, 1e-4F);
  EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n').toStdString();
}

TEST_F(ScriptWorldTest, InitializeRunsBeforeTheFirstEventWithTheFieldsSet) {
  load(QByteArray(kScene) +
       script("S", "  eventIn SFFloat set_fraction\n  field SFFloat green 0.5\n",
              "var ready = false;\n"
              "function initialize() { ready = true; colour = new SFColor(0, green, 0); }\n"
              "function set_fraction(f) { if (!ready) colour = new SFColor(1, 0, 0); }") +
       "ROUTE T.fraction_changed TO S.set_fraction\n");
  EXPECT_THAT(colour(), IsColour(0, 0.5F, 0));
  frame(1);
  EXPECT_THAT(colour(), IsColour(0, 0.5F, 0));
}

TEST_F(ScriptWorldTest, EachEventComesWithItsOwnValueAndTheScriptKeepsItsState) {
  load(QByteArray(kScene) + script("S", "  eventIn SFInt32 add\n  eventOut SFInt32 total\n",
                                   "var sum = 0;\nfunction add(v, t) { sum += v; total = sum; }"));
  scriptField("S", "add")->set("2");
  scriptField("S", "add")->set("3");
  frame(0.1);
  scriptField("S", "add")->set("4");
  frame(0.2);
  SbString total;
  scriptField("S", "total")->get(total);
  EXPECT_STREQ(total.getString(), "9");
}

TEST_F(ScriptWorldTest, AColourChangedInPlaceIsSentToo) {
  load(QByteArray(kScene) +
       script("S", "  eventIn SFFloat set_fraction\n",
              "function set_fraction(f) { colour.r = f; colour[2] = 1; }") +
       "ROUTE T.fraction_changed TO S.set_fraction\n");
  frame(2);
  const SbColor changed = colour();
  // The Material was white, the eventOut black: blue alone came from the script.
  EXPECT_THAT(changed, IsColour(changed[0], 0, 1));
}

TEST_F(ScriptWorldTest, ShutdownRunsWhenTheWorldGoes) {
  load(QByteArray(kScene) +
       script("S", "", "function shutdown() { colour = new SFColor(0, 0, 1); }"));
  EXPECT_THAT(colour(), IsColour(1, 1, 1));
  scripts_.reset();
  EXPECT_THAT(colour(), IsColour(0, 0, 1));
}

TEST_F(ScriptWorldTest, NodesInFieldsAreWrittenDirectly) {
  load(QByteArray(kScene) +
       script("S", "  field SFNode material USE M\n  directOutput TRUE\n",
              "function initialize() { material.diffuseColor = new SFColor(0, 0.25, 1); }"));
  EXPECT_THAT(colour(), IsColour(0, 0.25F, 1));
}

TEST_F(ScriptWorldTest, CodeComesFromAJsFileBesideTheFileNamingTheScript) {
  write(QStringLiteral("parts/anim.js"),
        "function initialize() { colour = new SFColor(0, 1, 1); }\n");
  write(QStringLiteral("anim.js"), "function initialize() { colour = new SFColor(1, 0, 0); }\n");
  write(QStringLiteral("parts/part.wrl"),
        "#VRML V2.0 utf8\n"
        "Shape { appearance Appearance { material DEF P Material { } } geometry Box { } }\n"
        "DEF S Script { eventOut SFColor colour url [ \"http://example.org/anim.js\" \"anim.js\" ] "
        "}\n"
        "ROUTE S.colour TO P.set_diffuseColor\n");
  load("#VRML V2.0 utf8\nSwitch { whichChoice -1 choice Inline { url \"parts/part.wrl\" } }\n");
  EXPECT_THAT(colour("P"), IsColour(0, 1, 1));
}

TEST_F(ScriptWorldTest, BrowserCallsWorldsUseMost) {
  write(QStringLiteral("browser.js"),
        "function initialize() {\n"
        "  name = Browser.getName() + ' ' + Browser.getVersion();\n"
        "  const made = Browser.createVrmlFromString(\n"
        "      'Group { } DEF Inner Script { eventOut SFColor c url \"javascript: '\n"
        "      + 'function initialize() { c = new SFColor(0.5, 0.5, 0); }\" }');\n"
        "  count = made.length;\n"
        "  Browser.addRoute(made[1], 'c', material, 'set_diffuseColor');\n"
        "  time = Browser.getTime();\n"
        "  Browser.print('bonjour', 1, 2);\n"
        "  Browser.loadURL(new MFString('deux.wrl'), new MFString());\n"
        "}\n");
  load(QByteArray(kScene) +
       "DEF S Script {\n  field SFNode material USE M\n  eventOut SFString name\n"
       "  eventOut SFInt32 count\n  eventOut SFTime time\n  url \"browser.js\"\n}\n");
  SbString text;
  scriptField("S", "name")->get(text);
  EXPECT_EQ(std::string(text.getString()).rfind("\"Pelorane ", 0), 0U) << text.getString();
  scriptField("S", "count")->get(text);
  EXPECT_STREQ(text.getString(), "2");
  EXPECT_EQ(static_cast<SoSFTime*>(scriptField("S", "time"))->getValue().getValue(), start_);
  EXPECT_THAT(colour(), IsColour(0.5F, 0.5F, 0));
  // The url is followed once the script is over, from the event loop.
  EXPECT_TRUE(followed_.isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(followed_, QStringList({QStringLiteral("deux.wrl"), dir_.filePath("w.wrl")}));
}

// The part read for a script: a node of its own and a Script that runs once it is read.
const char* const kPart =
    "#VRML V2.0 utf8\nDEF PM Material { diffuseColor 0 0 0 }\n"
    "DEF PS Script { field SFNode m USE PM\n"
    "  url \"javascript: function initialize() { m.diffuseColor = new SFColor(0, 1, 0); }\" }\n";

TEST_F(ScriptWorldTest, CreateVrmlFromUrlSendsTheFilesNodesToTheEventIn) {
  write(QStringLiteral("parts/part.wrl"), kPart);
  load(QByteArray(kScene) + "DEF G Group { }\n" +
       script("B", "  eventIn MFNode got\n",
              "function got(nodes) { colour = new SFColor(nodes.length / 2, 0, 0); }") +
       "DEF A Script { field SFNode b USE B field SFNode g USE G\n"
       "  url \"javascript: function initialize() {\n"
       "    Browser.createVrmlFromURL(new MFString('http://example.org/x.wrl', 'parts/part.wrl'),"
       " b, 'got');\n"
       "    Browser.createVrmlFromURL('parts/part.wrl', g, 'addChildren'); }\" }\n");
  // Read once the script's call is over.
  EXPECT_THAT(colour(), IsColour(1, 1, 1));
  QCoreApplication::processEvents();
  frame(0.1);
  EXPECT_THAT(colour(), IsColour(1, 0, 0));
  EXPECT_EQ(static_cast<SoGroup*>(SoNode::getByName("G"))->getNumChildren(), 2);
  // The part's own Script ran.
  EXPECT_THAT(colour("PM"), IsColour(0, 1, 0));
  EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n').toStdString();
}

TEST_F(ScriptWorldTest, CreateVrmlFromUrlNeverGoesOnTheNetworkNorStopsTheScript) {
  write(QStringLiteral("pas-un-monde.wrl"), "rien");
  load(QByteArray(kScene) + "DEF G Group { }\n" +
       "DEF A Script { field SFNode g USE G eventOut SFBool done\n"
       "  url \"javascript: function initialize() {\n"
       "    Browser.createVrmlFromURL(new MFString('https://example.org/x.wrl', 'absent.wrl',"
       " 'pas-un-monde.wrl'), g, 'addChildren'); done = true; }\" }\n");
  QCoreApplication::processEvents();
  frame(0.1);
  EXPECT_EQ(static_cast<SoGroup*>(SoNode::getByName("G"))->getNumChildren(), 0);
  EXPECT_TRUE(static_cast<SoSFBool*>(scriptField("A", "done"))->getValue());
  EXPECT_TRUE(reports_.isEmpty()) << reports_.join('\n').toStdString();
}

TEST_F(ScriptWorldTest, ReplaceWorldHandsTheNodesToTheViewOnceTheEventIsOver) {
  ScriptWorld::Viewer viewer;
  SoSeparator* shown = nullptr;
  viewer.replace = [&](SoSeparator* world) { shown = world; };
  load(QByteArray(kScene) +
           "DEF A Script { url \"javascript: function initialize() {\n"
           "  Browser.replaceWorld(Browser.createVrmlFromString('Shape { geometry Sphere { } } "
           "Group { }')); }\" }\n",
       &viewer);
  EXPECT_EQ(shown, nullptr);
  QCoreApplication::processEvents();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getNumChildren(), 2);
  shown->unref();
}

TEST_F(ScriptWorldTest, SpeedAndFrameRateComeFromTheView) {
  const QByteArray world =
      QByteArray(kScene) +
      script("S", "  eventIn SFTime tick\n",
             "function tick() { colour = new SFColor(Browser.getCurrentSpeed() / 10, "
             "Browser.getCurrentFrameRate() / 100, 0); }") +
      "ROUTE T.cycleTime TO S.tick\n";
  load(world);
  // Each cycle of the TimeSensor, from 4 s on, calls the script.
  frame(4.5);
  EXPECT_THAT(colour(), IsColour(0, 0, 0));
  ScriptWorld::Viewer viewer;
  viewer.speed = [] { return 2.5; };
  viewer.frameRate = [] { return 30.0; };
  scripts_->setViewer(viewer);
  frame(8.5);
  EXPECT_THAT(colour(), IsColour(0.25F, 0.3F, 0));
}

// Once a C++ exception went through the engine, its state is lost: nothing runs on it again,
// not even shutdown().
TEST_F(ScriptWorldTest, AfterAnExceptionThroughTheEngineNoScriptRunsAgain) {
  load(QByteArray(kScene) +
       script("S", "  eventIn SFFloat set_fraction\n",
              "function set_fraction(f) { colour = new SFColor(f, 0, 0); }\n"
              "function shutdown() { colour = new SFColor(0, 0, 1); }") +
       "ROUTE T.fraction_changed TO S.set_fraction\n");
  frame(1);
  const SbColor running = colour();
  ASSERT_THAT(running, IsColour(running[0], 0, 0));
  EXPECT_EQ(scripts_->runWatched([] { throw std::bad_alloc(); }), WatchStop::Broken);
  bool ran = false;
  EXPECT_EQ(scripts_->runWatched([&] { ran = true; }), WatchStop::Broken);
  EXPECT_FALSE(ran);
  frame(2);
  EXPECT_EQ(colour(), running);
  EXPECT_EQ(scripts_->stoppedCount(), 1);
  scripts_.reset();
  EXPECT_EQ(colour(), running);
}

struct Failure {
  const char* name;
  const char* code;
  const char* expected;  // in the line reported
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

std::string failureName(const ::testing::TestParamInfo<Failure>& row) {
  std::string name;
  for (const char c : std::string(row.param.name))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class FailingScriptTest : public ScriptWorldTest, public ::testing::WithParamInterface<Failure> {};

// The failing script stops; the other one, driven by the TimeSensor, goes on.
TEST_P(FailingScriptTest, StopsThatScriptOnlyWithAMessage) {
  const Failure& failure = GetParam();
  load(QByteArray(kScene) +
       script("Good", "  eventIn SFFloat set_fraction\n",
              "function set_fraction(f) { colour = new SFColor(f, f, f); }") +
       "ROUTE T.fraction_changed TO Good.set_fraction\n" + "DEF Other Material { }\n" +
       "DEF Bad Script {\n  eventIn SFFloat set_fraction\n  eventOut MFVec3f points\n"
       "  field SFNode coord Coordinate { }\n  field SFNode link Anchor { }\n  directOutput TRUE\n"
       "  url \"javascript:\n" +
       failure.code + "\"\n}\nROUTE T.fraction_changed TO Bad.set_fraction\n");
  frame(1);
  const SbColor first = colour();
  frame(2);
  ASSERT_EQ(reports_.size(), 1) << reports_.join('\n').toStdString();
  EXPECT_TRUE(reports_[0].startsWith(QStringLiteral("Script « Bad »")))
      << reports_[0].toStdString();
  EXPECT_TRUE(reports_[0].contains(QString::fromUtf8(failure.expected)))
      << reports_[0].toStdString();
  const SbColor second = colour();
  EXPECT_THAT(second, IsColour(second[0], second[0], second[0]));
  EXPECT_NEAR(step(first, second), 0.25F, 1e-4F);
  EXPECT_EQ(scripts_->stoppedCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FailingScriptTest,
    ::testing::Values(
        Failure{"syntax", "var a = 1;\nvar b = (;\n", "ligne 3 : SyntaxError"},
        Failure{"initialize", "function initialize() {\n  missing();\n}\n",
                "ligne 3 : ReferenceError: missing is not defined"},
        Failure{"event", "function set_fraction(f) {\n\n  null.x = f;\n}\n", "ligne 4 : TypeError"},
        Failure{"endless event", "function set_fraction(f) { while (true) { } }\n",
                "interrompu : plus de 100 ms"},
        Failure{"endless initialize", "function initialize() { for (;;) { } }\n", "interrompu"},
        Failure{"endless code", "while (1) { }\n", "interrompu"},
        // Values and builtins sized by the script: refused where the script asks for them.
        Failure{"huge eventOut",
                "function set_fraction(f) {\n  points = { length: 2147483647 };\n}\n",
                "ligne 3 : RangeError: « points » (valeurs) : 2147483647"},
        Failure{"huge field of a node",
                "function set_fraction(f) {\n\n  coord.point = { length: 2147483647 };\n}\n",
                "ligne 4 : RangeError: valeur trop grande pour « point »"},
        Failure{"huge url of a node",
                "function set_fraction(f) {\n  link.url = { length: 1e10 };\n}\n",
                "ligne 3 : RangeError: valeur trop grande pour « url »"},
        Failure{"a string repeated",
                "function set_fraction(f) {\n  var s = 'x'.repeat(1 << 30);\n}\n",
                "ligne 3 : RangeError: String.prototype.repeat"},
        Failure{"an array filled", "var a = new Array(4294967295);\na.fill(0);\n",
                "ligne 3 : RangeError: Array.prototype.fill"},
        // Made longer after it was assigned: refused when it is sent.
        Failure{"an eventOut grown in place",
                "function set_fraction(f) {\n  points = [];\n  points.length = 2000000;\n}\n",
                "valeur trop grande pour « points »"},
        // Spread items go onto the engine's stack: a generator that never ends is interrupted
        // before they overflow it.
        Failure{"an endless spread",
                "function set_fraction(f) {\n  Math.max(...(function* () { for (;;) yield 0; "
                "})());\n}\n",
                "interrompu"},
        // The script's own code runs while its value is read: under the same bound.
        Failure{
            "an endless getter",
            "function set_fraction(f) {\n  points = { length: 1, get 0() { for (;;) { } } };\n}\n",
            "interrompu"}),
    failureName);

}  // namespace
}  // namespace pelorane::coin
