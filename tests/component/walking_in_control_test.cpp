// Moving through small worlds of the tests' own as their NavigationInfo says, with the keys of
// the view: walking on floors and steps, stopped by walls, flying, Viewpoints one after the
// other and back, and how far the view sees.
#include <Inventor/SbLinear.h>

#include <QStringList>
#include <QTextStream>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "coin/coin_dispids.h"
#include "control_fixture.h"
#include "support/row_name.h"

namespace pelorane::coin::test {
namespace {

// Boxes as VRML text: the floor's top at y = 0, walls with their face toward +Z.
std::string box(float x, float y, float z, float width, float height, float depth,
                const char* colour = "0.8 0.8 0.8") {
  return "Transform { translation " + std::to_string(x) + " " + std::to_string(y) + " " +
         std::to_string(z) + " children Shape { appearance Appearance { material Material { " +
         "diffuseColor " + colour + " } } geometry Box { size " + std::to_string(width) + " " +
         std::to_string(height) + " " + std::to_string(depth) + " } } }\n";
}

const std::string kFloor = box(0, -0.5f, 0, 60, 1, 60);
// A wall whose face stands at z = `face`, from below the floors to above the eyes.
std::string wallAt(float face) { return box(0, 0, face - 0.5f, 60, 10, 1); }

class WalkingTest : public ControlFixture {
 protected:
  void show(Navigation navigation, const std::string& world) {
    start(navigation);
    const QString path = write(QStringLiteral("monde.wrl"), ("#VRML V2.0 utf8\n" + world).c_str());
    putAndWait(path);
    settle();
  }

  SbVec3f position() const {
    QString text = camera();
    QTextStream in(&text);
    float x = 0;
    float y = 0;
    float z = 0;
    in >> x >> y >> z;
    return {x, y, z};
  }

  QString way() const { return control_->property(kDispidWay).toString(); }

  // Holds `key` down until the view stops, then lets it go and lets the avatar come to rest.
  void holdUntilStopped(int held) {
    key(QEvent::KeyPress, held);
    waitStill();
    key(QEvent::KeyRelease, held);
    waitStill();
  }

  static void expectNear(const SbVec3f& actual, const SbVec3f& expected) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 0.01) << "coordinate " << i;
  }
};

// Each world starts at z = 8 looking down -Z and ends stopped by the wall at z = 0 (the avatar
// 0.25 from it) or at z = -10 beyond.
struct WalkCase {
  const char* name;
  Navigation client;
  std::string world;
  SbVec3f stopped;
};

class WalkToTheWallTest : public WalkingTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkToTheWallTest, TheUpArrowGoesAsFarAsTheWorldLets) {
  const WalkCase& c = GetParam();
  show(c.client, c.world);
  holdUntilStopped(Qt::Key_Up);
  expectNear(position(), c.stopped);
}

const std::string kWalkHere =
    "NavigationInfo { type \"WALK\" speed 4 }\nViewpoint { position 0 1.6 8 }\n";
const std::string kFlyHere =
    "NavigationInfo { type \"FLY\" speed 4 }\nViewpoint { position 0 3 8 }\n";

INSTANTIATE_TEST_SUITE_P(
    Worlds, WalkToTheWallTest,
    ::testing::Values(
        WalkCase{"StopsAtTheWall",
                 Navigation::Examiner,
                 kWalkHere + kFloor + wallAt(0),
                 {0, 1.6f, 0.25f}},
        // Up a step of 0.3 that starts at z = 4, to the wall.
        WalkCase{"ClimbsTheStep",
                 Navigation::Plane,
                 kWalkHere + kFloor + box(0, 0.15f, 0, 60, 0.3f, 8) + wallAt(0),
                 {0, 1.9f, 0.25f}},
        // Off a ledge at z = 4, down to a floor 2 below, to the wall.
        WalkCase{"FallsWhereTheGroundDrops",
                 Navigation::Bare,
                 kWalkHere + box(0, -0.5f, 10, 60, 1, 12) + box(0, -2.5f, 0, 60, 1, 60) + wallAt(0),
                 {0, -0.4f, 0.25f}},
        WalkCase{"WalksThroughWhatDoesNotCollide",
                 Navigation::Examiner,
                 kWalkHere + kFloor + "Collision { collide FALSE children " + wallAt(0) + " }" +
                     wallAt(-10),
                 {0, 1.6f, -9.75f}},
        // Flying, the view keeps its height over the floor and stops at the wall all the same,
        // in the flying client and in the others.
        WalkCase{
            "FlyingStopsAtTheWall", Navigation::Fly, kFlyHere + kFloor + wallAt(0), {0, 3, 0.25f}},
        WalkCase{"FlyingStopsAtTheWallInTheExaminer",
                 Navigation::Examiner,
                 kFlyHere + kFloor + wallAt(0),
                 {0, 3, 0.25f}}),
    testing_support::RowName());

TEST_F(WalkingTest, ACollisionNodeSaysWhenTheAvatarMetIt) {
  show(Navigation::Examiner, kWalkHere + kFloor + "DEF C Collision { children " + wallAt(0) +
                                 " }\n"
                                 "DEF S Script { eventIn SFTime met eventOut SFBool away\n"
                                 "  url \"javascript: function met(t) { away = true; }\" }\n"
                                 "DEF Fin Viewpoint { position 0 1.6 30 }\n"
                                 "ROUTE C.collideTime TO S.met\nROUTE S.away TO Fin.set_bind\n");
  // Walking into the wall, the script hears collideTime and sends the view away.
  key(QEvent::KeyPress, Qt::Key_Up);
  waitFor([this] { return position()[2] > 20; }, 30000);
  key(QEvent::KeyRelease, Qt::Key_Up);
  EXPECT_GT(position()[2], 20);
  EXPECT_TRUE(control_->property(kDispidBindings).toStringList().contains("Viewpoint Fin"));
}

TEST_F(WalkingTest, TheSideArrowsTurnAndDownBacksAway) {
  show(Navigation::Examiner, kWalkHere + kFloor);
  const QString start = camera();
  key(QEvent::KeyPress, Qt::Key_Down);
  settle(500);
  key(QEvent::KeyRelease, Qt::Key_Down);
  waitStill();
  EXPECT_GT(position()[2], 8.0f);
  const SbVec3f backed = position();
  key(QEvent::KeyPress, Qt::Key_Left);
  settle(300);
  key(QEvent::KeyRelease, Qt::Key_Left);
  waitStill();
  expectNear(position(), backed);  // turning does not move
  EXPECT_NE(camera().section(QLatin1Char(' '), 3), start.section(QLatin1Char(' '), 3));
}

// A world whose NavigationInfo allows no moving: neither keys nor drags move the view.
TEST_F(WalkingTest, NoneMovesNothing) {
  show(Navigation::Fly,
       "NavigationInfo { type \"NONE\" }\nViewpoint { position 0 1.6 8 }\n"
       "Viewpoint { position 0 1.6 20 description \"Loin\" }\n" +
           kFloor);
  EXPECT_EQ(way(), QStringLiteral("none"));
  const QString start = camera();
  for (const int pressed : {int(Qt::Key_Up), int(Qt::Key_Left), int(Qt::Key_PageDown)}) {
    key(QEvent::KeyPress, pressed);
    settle(200);
    key(QEvent::KeyRelease, pressed);
  }
  drag(middle(), middle() + QPoint(40, -60));
  settle();
  EXPECT_EQ(camera(), start);
  // Nor do the viewer's wheels.
  const QList<QWidget*> children = control_->widget()->findChildren<QWidget*>();
  const auto wheels = std::count_if(children.begin(), children.end(), [](const QWidget* child) {
    return child->inherits("SoQtThumbWheel") && !child->isEnabled();
  });
  EXPECT_EQ(wheels, 3);
}

// The Viewpoints that have a description, in file order, one after the other with Page Down
// and back with Page Up, each gone to in a glide; Home brings the bound one back.
class ViewpointStepsTest : public WalkingTest {
 protected:
  void SetUp() override {
    show(Navigation::Examiner,
         "Viewpoint { position 0 0 10 }\n"
         "Viewpoint { position 1 0 10 description \"Un\" }\n"
         "Viewpoint { position 2 0 10 }\n"
         "DEF Deux Viewpoint { position 3 0 10 description \"Deux\" }\n"
         "Viewpoint { position 4 0 10 description \"Trois\" jump FALSE }\n"
         "Viewpoint { position 5 0 10 description \"Quatre\" }\n" +
             box(0, 0, 0, 1, 1, 1));
  }

  // Presses `key` and follows the view to where it stops: the positions it went through.
  std::vector<float> pressAndFollow(int pressed) {
    std::vector<float> xs{position()[0]};
    press(pressed);
    QString last = camera();
    int still = 0;
    waitFor(
        [&] {
          settle(10);
          if (camera() != last) xs.push_back(position()[0]);
          still = camera() == last ? still + 1 : 0;
          last = camera();
          return still >= 40;
        },
        30000);
    return xs;
  }

  QString band() const { return control_->property(kDispidLinkText).toString(); }
};

TEST_F(ViewpointStepsTest, PageDownGoesThroughTheDescribedOnesAndHomeBack) {
  EXPECT_EQ(control_->property(kDispidViewpoints).toStringList(),
            (QStringList{"Un", "Deux", "Trois", "Quatre"}));
  // The first is bound; it has no description, so the next is the first described.
  std::vector<float> xs = pressAndFollow(Qt::Key_PageDown);
  EXPECT_FLOAT_EQ(xs.back(), 1);
  EXPECT_EQ(band(), QStringLiteral("Un"));
  xs = pressAndFollow(Qt::Key_PageDown);
  EXPECT_FLOAT_EQ(xs.back(), 3);
  // Gliding: through several places between, in order.
  EXPECT_GE(xs.size(), 5U);
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
  EXPECT_EQ(band(), QStringLiteral("Deux"));
  EXPECT_TRUE(control_->property(kDispidBindings).toStringList().contains("Viewpoint Deux"));
  // One without jump is bound where the view stands.
  xs = pressAndFollow(Qt::Key_PageDown);
  EXPECT_FLOAT_EQ(xs.back(), 3);
  xs = pressAndFollow(Qt::Key_PageDown);
  EXPECT_FLOAT_EQ(xs.back(), 5);
  // Past the last, the first again; and back with Page Up.
  EXPECT_FLOAT_EQ(pressAndFollow(Qt::Key_PageDown).back(), 1);
  EXPECT_FLOAT_EQ(pressAndFollow(Qt::Key_PageUp).back(), 5);
  // Moved away, Home brings the bound one back.
  drag(middle(), middle() + QPoint(60, 30));
  ASSERT_NE(position()[0], 5);
  EXPECT_FLOAT_EQ(pressAndFollow(Qt::Key_Home).back(), 5);
}

TEST_F(ViewpointStepsTest, TheDescriptionLeavesTheBandAfterAWhile) {
  pressAndFollow(Qt::Key_PageDown);
  ASSERT_EQ(band(), QStringLiteral("Un"));
  waitFor([this] { return band().isEmpty(); }, 30000);
  EXPECT_EQ(band(), QString());
}

// How far the view sees: a red box 20 ahead is drawn, unless the NavigationInfo's
// visibilityLimit is nearer.
struct LimitCase {
  const char* name;
  const char* navigationInfo;
  bool seen;
};

class VisibilityLimitTest : public WalkingTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(VisibilityLimitTest, TheFarPlaneIsTheLimit) {
  const LimitCase& c = GetParam();
  show(Navigation::Examiner, std::string(c.navigationInfo) +
                                 "Viewpoint { position 0 0 20 }\n"
                                 "DirectionalLight { direction 0 0 -1 }\n" +
                                 box(0, 0, 0, 4, 4, 1, "1 0 0"));
  EXPECT_TRUE(steadily([&] { return red(colourAt(middle())) == c.seen; }))
      << std::hex << colourAt(middle());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, VisibilityLimitTest,
    ::testing::Values(LimitCase{"NoLimit", "", true},
                      LimitCase{"Farther", "NavigationInfo { visibilityLimit 30 }\n", true},
                      LimitCase{"Nearer", "NavigationInfo { visibilityLimit 10 }\n", false}),
    testing_support::RowName());

// What the world's NavigationInfo makes of each client's way of moving.
struct WayCase {
  const char* name;
  Navigation client;
  const char* navigationInfo;
  const char* way;
  QStringList ways;
  const char* avatar;
};

class WayInControlTest : public WalkingTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(WayInControlTest, FollowsTheBoundNavigationInfo) {
  const WayCase& c = GetParam();
  show(c.client, std::string(c.navigationInfo) + box(0, 0, 0, 1, 1, 1));
  EXPECT_EQ(way(), QLatin1String(c.way));
  EXPECT_EQ(control_->property(kDispidWays).toStringList(), c.ways);
  EXPECT_EQ(control_->property(kDispidAvatar).toString(), QLatin1String(c.avatar));
}

const QStringList kEveryWay{"examine", "walk", "fly", "plane"};

INSTANTIATE_TEST_SUITE_P(
    Worlds, WayInControlTest,
    ::testing::Values(
        WayCase{"SilentCosmo", Navigation::Examiner, "", "examine", kEveryWay, "0.25 1.6 0.75 1 0"},
        WayCase{"SilentCortona", Navigation::Fly, "", "fly", kEveryWay, "0.25 1.6 0.75 1 0"},
        WayCase{"SilentBlaxxun", Navigation::Plane, "", "plane", kEveryWay, "0.25 1.6 0.75 1 0"},
        WayCase{"AnyPivoron", Navigation::Bare, "NavigationInfo { type \"ANY\" }\n", "examine",
                kEveryWay, "0.25 1.6 0.75 1 0"},
        WayCase{"WalkInCosmo",
                Navigation::Examiner,
                "NavigationInfo { type [\"WALK\" \"FLY\"] speed 3 avatarSize [0.5 2 0.4] }\n",
                "walk",
                {"walk", "fly"},
                "0.5 2 0.4 3 0"},
        WayCase{"ExamineInCortona",
                Navigation::Fly,
                "NavigationInfo { type \"EXAMINE\" visibilityLimit 100 }\n",
                "examine",
                {"examine"},
                "0.25 1.6 0.75 1 100"},
        // The Viewpoint's coordinate system scales the avatar.
        WayCase{"ScaledWalk",
                Navigation::Plane,
                "NavigationInfo { type \"WALK\" speed 3 }\n"
                "Transform { scale 2 2 2 children Viewpoint {} }\n",
                "walk",
                {"walk"},
                "0.5 3.2 1.5 6 0"}),
    testing_support::RowName());

TEST_F(WalkingTest, AScriptBindingAnotherNavigationInfoChangesTheWay) {
  show(Navigation::Examiner,
       "DEF N1 NavigationInfo { type \"EXAMINE\" } DEF N2 NavigationInfo { type \"WALK\" }\n"
       "DEF T TimeSensor { loop TRUE }\n"
       "DEF S Script { eventIn SFTime tick eventOut SFBool bind field SFBool done FALSE\n"
       "  url \"javascript: function tick(t) { if (!done) { done = true; bind = true; } }\" }\n"
       "ROUTE T.time TO S.tick\nROUTE S.bind TO N2.set_bind\n" +
           box(0, 0, 0, 1, 1, 1));
  waitFor([this] { return way() == QLatin1String("walk"); });
  EXPECT_EQ(way(), QStringLiteral("walk"));
  EXPECT_EQ(control_->property(kDispidWays).toStringList(), QStringList{"walk"});
}

}  // namespace
}  // namespace pelorane::coin::test
