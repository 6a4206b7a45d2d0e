// What the geometry under the pointer answers to, on worlds read as the control reads them.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "reading/world_reader.h"
#include "view/pointer_target.h"

namespace pelorane::coin {
namespace {

using Kind = PointerTarget::Kind;

// Each test writes a world into a temporary folder, reads it with `readWorld` and asks
// `pointerTargetOf` or `findPointerNodes` about the scene that comes back. The fixture holds one
// root at a time and gives its reference back in `TearDown`. A test that reads several worlds must
// therefore unref `root_` and null it before the next `read`, which simply overwrites the pointer.
class PointerTargetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    installWorldReading();
  }

  void TearDown() override {
    if (root_) root_->unref();
  }

  // The VRML97 header goes in front, so `body` is the scene alone. Folders in `name` are created
  // first, which lets a test put a part in `pieces/`.
  QString write(const QString& name, const std::string& body) {
    const QString path = dir_.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(("#VRML V2.0 utf8\n" + body).c_str());
    return path;
  }

  // Asserting needs a function that returns void, so the root is left in `root_` instead of being
  // returned. `world_` is kept too: `targetOfCible` passes it as the file the scene came from.
  void read(const std::string& body) {
    world_ = write(QStringLiteral("monde.wrl"), body);
    ReadResult result = readWorld(world_);
    ASSERT_NE(result.root, nullptr) << result.error.toStdString();
    root_ = result.root;
  }

  // What the shape DEF'd `Cible` answers to, as if it were picked.
  PointerTarget targetOfCible() {
    SoSearchAction search;
    search.setName("Cible");
    search.setInterest(SoSearchAction::FIRST);
    // Looks into children a switch would pass over as well, so the shape is found wherever the
    // world has it.
    search.setSearchingAll(TRUE);
    search.apply(root_);
    EXPECT_NE(search.getPath(), nullptr);
    // The path belongs to the search action, so it is used while `search` is still alive.
    return pointerTargetOf(search.getPath(), world_);
  }

  QTemporaryDir dir_;
  QString world_;
  SoSeparator* root_ = nullptr;
};

struct TargetCase {
  const char* name;
  const char* world;
  Kind kind;
};

// The DEF name must stay the one `targetOfCible` searches for.
const char* const kShape = "DEF Cible Shape { geometry Box { } }";

class PointerTargetKindTest : public PointerTargetTest,
                              public ::testing::WithParamInterface<TargetCase> {};

TEST_P(PointerTargetKindTest, FindsTheInnermostSensorOrAnchor) {
  std::string world = GetParam().world;
  // Every row holds the capitals SHAPE once, as a placeholder. The search minds case, and a row
  // without it would make `replace` throw.
  world.replace(world.find("SHAPE"), 5, kShape);
  read(world);
  EXPECT_EQ(targetOfCible().kind, GetParam().kind);
}

// The sensor rows put the sensor before or after the shape, beside it or in a group above: its
// place among the children does not count. With both an anchor and a sensor around the shape, the
// nearer one wins.
const TargetCase kTargetCases[] = {
    {"plain shape", "Group { children [ SHAPE ] }", Kind::None},
    {"touch sensor beside", "Transform { children [ TouchSensor { } SHAPE ] }", Kind::Sensor},
    {"plane sensor above",
     "Group { children [ PlaneSensor { } Transform { children [ SHAPE ] } ] }", Kind::Sensor},
    {"cylinder sensor", "Group { children [ SHAPE CylinderSensor { } ] }", Kind::Sensor},
    {"sphere sensor", "Group { children [ SphereSensor { } SHAPE ] }", Kind::Sensor},
    {"disabled sensor", "Group { children [ TouchSensor { enabled FALSE } SHAPE ] }", Kind::None},
    {"sensor of another group",
     "Group { children [ Group { children [ TouchSensor { } ] } Group { children [ SHAPE ] } ] }",
     Kind::None},
    {"anchor", "Anchor { url \"b.wrl\" children [ Transform { children [ SHAPE ] } ] }",
     Kind::Anchor},
    {"sensor inside an anchor",
     "Anchor { url \"b.wrl\" children [ Group { children [ TouchSensor { } SHAPE ] } ] }",
     Kind::Sensor},
    {"anchor inside a sensor's group",
     "Group { children [ TouchSensor { } Anchor { url \"b.wrl\" children [ SHAPE ] } ] }",
     Kind::Anchor},
};

// GoogleTest takes only letters, digits and underscores in a name, so "touch sensor beside"
// becomes "touch_sensor_beside".
std::string targetCaseName(const ::testing::TestParamInfo<TargetCase>& param) {
  std::string name;
  for (const char* c = param.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Worlds, PointerTargetKindTest, ::testing::ValuesIn(kTargetCases),
                         targetCaseName);

TEST_F(PointerTargetTest, AnAnchorSaysWhereItLeadsAndWhatItIs) {
  read("Anchor { url [ \"a.wrl\" \"#Vue\" ] description \"La cour\" children [ " +
       std::string(kShape) + " ] }");
  const PointerTarget target = targetOfCible();
  EXPECT_EQ(target.kind, Kind::Anchor);
  // Both urls are kept, in the world's order.
  EXPECT_EQ(target.urls, (QStringList{QStringLiteral("a.wrl"), QStringLiteral("#Vue")}));
  EXPECT_EQ(target.description, QStringLiteral("La cour"));
  EXPECT_EQ(target.namingFile, world_);
}

TEST_F(PointerTargetTest, AnAnchorOfAnInlinePartIsRelativeToThePart) {
  const QString part =
      write(QStringLiteral("pieces/salle.wrl"),
            "Anchor { url \"voisine.wrl\" children [ " + std::string(kShape) + " ] }");
  // The first url names no file, so the Inline falls back to the second. The anchor's file must
  // then be the part, not `monde.wrl`, since "voisine.wrl" is relative to `pieces/`.
  read("Transform { children [ Inline { url [ \"absente.wrl\" \"pieces/salle.wrl\" ] } ] }");
  const PointerTarget target = targetOfCible();
  EXPECT_EQ(target.kind, Kind::Anchor);
  EXPECT_EQ(target.namingFile, part);
}

TEST_F(PointerTargetTest, FindsPointerNodesAnywhereInTheScene) {
  read("Group { children [ Shape { geometry Sphere { } } ] }");
  EXPECT_FALSE(findPointerNodes(root_).any());
  root_->unref();
  root_ = nullptr;

  // The same group stands twice in the scene, once by USE, and holds no shape: a sensor is
  // reported even where there is nothing to pick.
  read("DEF G Group { children [ TouchSensor { } ] } USE G");
  EXPECT_TRUE(findPointerNodes(root_).sensors);
  EXPECT_FALSE(findPointerNodes(root_).anchors);
  root_->unref();
  root_ = nullptr;

  // The only anchor is inside the inlined file, so the search has to go into what the Inline
  // loaded.
  write(QStringLiteral("lien.wrl"),
        "Anchor { url \"x.wrl\" children [ " + std::string(kShape) + " ] }");
  read("Group { children [ Inline { url \"lien.wrl\" } ] }");
  EXPECT_TRUE(findPointerNodes(root_).anchors);
  EXPECT_FALSE(findPointerNodes(root_).sensors);
}

}  // namespace
}  // namespace pelorane::coin
