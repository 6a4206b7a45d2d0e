// The control under the pointer, in each way of moving: a press on geometry under a sensor or
// an Anchor goes to the scene, a press elsewhere moves the view; links are followed as a put
// loads a world, and an address outside the world waits for the user's yes.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "coin/coin_control.h"
#include "coin/coin_dispids.h"
#include "coin/coin_runtime.h"
#include "view/anchor_desktop.h"

namespace pelorane::coin::test {
namespace {

// Answers the question as the test says and keeps what would have gone to the desktop. Like
// the real question, it may turn the event loop while it is open.
class ScriptedDesktop : public AnchorDesktop {
 public:
  bool confirmOpen(QWidget*, const QString& address) override {
    asked << address;
    ++openNow;
    deepest = std::max(deepest, openNow);
    if (whileOpen) whileOpen();
    --openNow;
    return answer;
  }
  bool open(const QUrl& address) override {
    opened << address;
    return true;
  }
  bool answer = false;
  std::function<void()> whileOpen;
  int openNow = 0;  // questions open now
  int deepest = 0;  // the most open at once
  QStringList asked;
  QList<QUrl> opened;
};

void waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Whether `check` comes to hold at three readings in a row, 50 ms apart: a grab taken while the
// view is drawn again can still show the frame before.
bool steadily(const std::function<bool()>& check) {
  constexpr int kReadings = 3;
  int inARow = 0;
  QElapsedTimer clock;
  clock.start();
  while (inARow < kReadings && clock.elapsed() < 5000) {
    inARow = check() ? inARow + 1 : 0;
    if (inARow < kReadings) waitFor([] { return false; }, 50);
  }
  return inARow == kReadings;
}

class PointerControlTest : public ::testing::Test {
 protected:
  void start(Navigation navigation) {
    ASSERT_TRUE(dir_.isValid());
    window_ = std::make_unique<QMainWindow>();
    window_->resize(480, 360);
    ensureCoinRuntime(window_.get());
    desktop_ = new ScriptedDesktop;
    control_ = std::make_unique<CoinControl>(navigation, window_.get(),
                                             std::unique_ptr<AnchorDesktop>(desktop_));
    window_->setCentralWidget(control_->widget());
    window_->show();
  }

  void TearDown() override {
    control_.reset();
    window_.reset();
  }

  QString write(const QString& name, const char* text) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
  }

  // A world of tests/component/pointer_worlds, copied into the test's folder.
  QString copy(const char* name) {
    const QString path = dir_.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(
        QFile::copy(QStringLiteral(PELORANE_POINTER_WORLDS "/") + QLatin1String(name), path));
    return path;
  }

  void put(const QString& source) {
    ASSERT_EQ(control_->putProperty(kDispidSource, source, nullptr), kOk);
    waitFor([this] { return !control_->property(kDispidLoading).toBool(); });
    waitDrawn();
  }

  // Until the view has its size and shows the world: the middle of every world here is lit,
  // and the same in two looks a little apart.
  void waitDrawn() {
    QSize size;
    QRgb last = 0;
    waitFor([&] {
      const QRgb now = colourAt(middle());
      const bool steady =
          gl()->size() == size && now == last && qRed(now) + qGreen(now) + qBlue(now) > 150;
      size = gl()->size();
      last = now;
      settle(100);
      return steady;
    });
  }

  // Lets the view be drawn and the queued work run.
  static void settle(int ms = 300) {
    waitFor([] { return false; }, ms);
  }

  QWidget* gl() const {
    for (QWidget* child : control_->widget()->findChildren<QWidget*>()) {
      if (child->inherits("QGLWidget")) return child;
    }
    return nullptr;
  }

  QPoint middle() const { return gl()->rect().center(); }

  void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, gl()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(gl(), &event);
    QApplication::processEvents();
  }

  void click(const QPoint& at) {
    mouse(QEvent::MouseMove, at, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    settle();
  }

  void drag(const QPoint& from, const QPoint& to) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step)
      mouse(QEvent::MouseMove, from + (to - from) * step / kSteps, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    settle();
  }

  QRgb colourAt(const QPoint& at) const {
    const QImage shot = QApplication::primaryScreen()->grabWindow(gl()->winId()).toImage();
    return shot.pixel(at);
  }

  static bool red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
  static bool green(QRgb c) { return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60; }
  static bool blue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

  QString worldPath() const { return control_->property(kDispidWorldPath).toString(); }
  QString message() const { return control_->property(kDispidMessage).toString(); }
  QString camera() const { return control_->property(kDispidCamera).toString(); }

  QTemporaryDir dir_;
  std::unique_ptr<QMainWindow> window_;
  std::unique_ptr<CoinControl> control_;
  ScriptedDesktop* desktop_ = nullptr;  // owned by the control
};

class EveryNavigationTest : public PointerControlTest,
                            public ::testing::WithParamInterface<Navigation> {
 protected:
  void SetUp() override { start(GetParam()); }
};

TEST_P(EveryNavigationTest, AClickOnATouchSensorRunsItsRoutes) {
  put(copy("touch.wrl"));
  const QString before = camera();
  ASSERT_TRUE(steadily([this] { return red(colourAt(middle())); }))
      << std::hex << colourAt(middle());
  click(middle());
  EXPECT_TRUE(steadily([this] { return green(colourAt(middle())); }))
      << std::hex << colourAt(middle());
  EXPECT_EQ(camera(), before);  // the click did not move the view
}

TEST_P(EveryNavigationTest, APlaneSensorDraggedMovesItsGeometry) {
  put(copy("plane.wrl"));
  const QPoint right = middle() + QPoint(120, 0);
  // The box is drawn at a frame of its own, later under a sanitizer on a loaded machine.
  ASSERT_TRUE(steadily([&] { return red(colourAt(middle())) && !red(colourAt(right)); }));
  const QString before = camera();
  drag(middle(), right);
  EXPECT_TRUE(steadily([&] { return red(colourAt(right)) && !red(colourAt(middle())); }));
  EXPECT_EQ(camera(), before);
}

// A sensor on a red board, whose events a Script counts: (touchTime or trackPoint_changed,
// isActive TRUE, isActive FALSE).
QByteArray countingWorld(const char* sensor, const char* eventOut) {
  return QByteArray(
             "#VRML V2.0 utf8\n"
             "Background { skyColor 0.1 0.1 0.1 }\n"
             "Viewpoint { position 0 0 10 }\n"
             "Group { children [\n"
             "  DEF Sensor ") +
         sensor +
         " { }\n"
         "  Shape {\n"
         "    appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } "
         "}\n"
         "    geometry Box { size 4 4 0.2 }\n"
         "  }\n"
         "] }\n"
         "DEF Counter Script {\n"
         "  eventIn SFBool active\n"
         "  eventIn SFTime happened\n"
         "  eventIn SFVec3f moved\n"
         "  eventOut SFVec3f counts\n"
         "  field SFInt32 events 0\n"
         "  field SFInt32 on 0\n"
         "  field SFInt32 off 0\n"
         "  url \"javascript:\n"
         "    function show() { counts = new SFVec3f(events, on, off); }\n"
         "    function happened(v, t) { events++; show(); }\n"
         "    function moved(v, t) { events++; show(); }\n"
         "    function active(v, t) { if (v) on++; else off++; show(); }\"\n"
         "}\n"
         "ROUTE Sensor." +
         eventOut + " TO Counter." + (QByteArray(eventOut) == "touchTime" ? "happened" : "moved") +
         "\n"
         "ROUTE Sensor.isActive TO Counter.active\n";
}

// What the Script of countingWorld() counted.
SbVec3f counts() {
  SoNode* script = SoNode::getByName("Counter");
  auto* counts = script ? static_cast<SoSFVec3f*>(script->getField("counts")) : nullptr;
  return counts ? counts->getValue() : SbVec3f(-1, -1, -1);
}

// In every way of moving, one click sends touchTime once: a script that toggles a colour on it
// would otherwise toggle it twice, and nothing would show.
TEST_P(EveryNavigationTest, OneClickSendsTouchTimeOnce) {
  put(write(QStringLiteral("compte.wrl"), countingWorld("TouchSensor", "touchTime").constData()));
  ASSERT_TRUE(steadily([this] { return red(colourAt(middle())); }));
  click(middle());
  EXPECT_EQ(counts(), SbVec3f(1, 1, 1));
}

struct PointerCase {
  const char* label;
  const char* sensor;
  const char* eventOut;
  QPoint pressAt;    // from the middle of the board
  QPoint releaseAt;  // from the middle of the board
  int moves;         // with the button down
  int events;        // of `eventOut`
  int activations;   // isActive TRUE, and as many FALSE
};

class SensorEventsTest : public PointerControlTest,
                         public ::testing::WithParamInterface<PointerCase> {
 protected:
  void SetUp() override { start(Navigation::Examiner); }
};

// A sensor tells of a click once: touchTime when the button comes up over its geometry, isActive
// once each way; a drag sensor tracks the pointer only while it is active.
TEST_P(SensorEventsTest, EachEventComesOnce) {
  const PointerCase& c = GetParam();
  put(write(QStringLiteral("compte.wrl"), countingWorld(c.sensor, c.eventOut).constData()));
  ASSERT_TRUE(steadily([this] { return red(colourAt(middle())); })) << message().toStdString();
  // The pointer passes over the board before the press, as a hand does.
  for (const QPoint& at : {QPoint(10, 10), middle(), middle() + QPoint(5, 5)})
    mouse(QEvent::MouseMove, at, Qt::NoButton);
  const QPoint from = middle() + c.pressAt;
  const QPoint to = middle() + c.releaseAt;
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int step = 1; step <= c.moves; ++step)
    mouse(QEvent::MouseMove, from + (to - from) * step / c.moves, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  // Then it goes away over the board and beyond.
  for (const QPoint& at : {middle(), QPoint(10, 10)}) mouse(QEvent::MouseMove, at, Qt::NoButton);
  settle();
  const SbVec3f seen = counts();
  EXPECT_EQ(seen[0], static_cast<float>(c.events));
  EXPECT_EQ(seen[1], static_cast<float>(c.activations));
  EXPECT_EQ(seen[2], static_cast<float>(c.activations));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SensorEventsTest,
    ::testing::Values(
        PointerCase{"AClick", "TouchSensor", "touchTime", {}, {}, 0, 1, 1},
        PointerCase{"AClickThatMovesOnTheBoard", "TouchSensor", "touchTime", {}, {30, 20}, 8, 1, 1},
        PointerCase{"ReleasedBesideTheBoard", "TouchSensor", "touchTime", {}, {200, 0}, 8, 0, 1},
        PointerCase{"PressedBesideTheBoard", "TouchSensor", "touchTime", {-200, 0}, {}, 8, 0, 0},
        // One trackPoint_changed for each move with the button down, none before or after.
        PointerCase{"ADraggedPlane", "PlaneSensor", "trackPoint_changed", {}, {60, 0}, 8, 8, 1},
        PointerCase{
            "ADraggedCylinder", "CylinderSensor", "trackPoint_changed", {}, {60, 0}, 8, 8, 1},
        PointerCase{"ADraggedSphere", "SphereSensor", "trackPoint_changed", {}, {60, 0}, 8, 8, 1}),
    [](const auto& row) { return std::string(row.param.label); });

// The clock that TimeSensors, and what they animate, follow moves at a screen's pace: at
// Coin's own 12 ticks a second, animations move in visible steps.
class WorldClockTest : public PointerControlTest {
 protected:
  void SetUp() override { start(Navigation::Examiner); }
};

// The setting, not the pace: a loaded machine draws fewer frames than it is asked for.
TEST_F(WorldClockTest, IsSetToTickAtTheScreensPaceAndMoves) {
  put(copy("touch.wrl"));
  EXPECT_DOUBLE_EQ(SoDB::getRealTimeInterval().getValue(), 1.0 / 60);
  const auto* realTime = static_cast<const SoSFTime*>(SoDB::getGlobalField("realTime"));
  ASSERT_NE(realTime, nullptr);
  // It moves by itself, forward, tick after tick.
  int ticks = 0;
  SbTime last = realTime->getValue();
  waitFor(
      [&] {
        if (realTime->getValue() > last) ++ticks;
        EXPECT_GE(realTime->getValue(), last);
        last = realTime->getValue();
        return ticks >= 3;
      },
      30000);
  EXPECT_GE(ticks, 3);
}

TEST_P(EveryNavigationTest, APressBesideTheSensorsMovesTheView) {
  put(copy("plane.wrl"));
  const QString before = camera();
  const QPoint corner(20, 20);
  drag(corner, corner + QPoint(60, 40));
  waitFor([&] { return camera() != before; });
  EXPECT_NE(camera(), before);
}

// Escape puts Coin's viewers in their pick mode, where a drag no longer moves the view.
TEST_P(EveryNavigationTest, EscapeLeavesTheViewMoving) {
  put(copy("plane.wrl"));
  for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent escape(type, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(gl(), &escape);
  }
  settle();
  const QString before = camera();
  const QPoint corner(20, 20);
  drag(corner, corner + QPoint(60, 40));
  waitFor([&] { return camera() != before; });
  EXPECT_NE(camera(), before);
}

// What a screen reader hears of the view and the widgets around it, and what the eye reads on
// them: French words, for every part one can reach.
TEST_P(EveryNavigationTest, TheViewAndItsWidgetsHaveFrenchNames) {
  put(copy("plane.wrl"));
  auto spoken = [](QWidget* widget) {
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
    return reader ? reader->text(QAccessible::Name) : QString();
  };
  EXPECT_EQ(spoken(gl()), QStringLiteral("Vue 3D du monde"));
  const QStringList english = {QStringLiteral("RotX"),   QStringLiteral("RotY"),
                               QStringLiteral("Dolly"),  QStringLiteral("Tilt"),
                               QStringLiteral("Rotate"), QStringLiteral("transX"),
                               QStringLiteral("transY")};
  int parts = 0;
  for (QWidget* widget : control_->widget()->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      EXPECT_FALSE(english.contains(label->text())) << label->text().toStdString();
    } else if (qobject_cast<QPushButton*>(widget) || widget->inherits("SoQtThumbWheel")) {
      ++parts;
      EXPECT_FALSE(spoken(widget).isEmpty())
          << widget->metaObject()->className() << " at " << widget->y();
      EXPECT_EQ(widget->toolTip(), spoken(widget));
    }
  }
  // Buttons and wheels around the view, but for the view without decorations.
  EXPECT_EQ(parts > 0, GetParam() != Navigation::Bare) << parts;
}

// How wide the icon of `button` is drawn, in the screen's pixels: the columns where the button
// drawn with it differs from the button drawn without it.
int paintedIconWidth(QPushButton& button) {
  const QImage with = button.grab().toImage();
  const QIcon icon = button.icon();
  button.setIcon(QIcon());
  const QImage without = button.grab().toImage();
  button.setIcon(icon);
  int first = with.width();
  int last = -1;
  for (int y = 0; y < std::min(with.height(), without.height()); ++y) {
    for (int x = 0; x < std::min(with.width(), without.width()); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return last - first + 1;
}

// On a dense screen the viewers' bars, wheels and buttons stay in the control, around the view,
// and their icons grow with them.
TEST_P(EveryNavigationTest, TheDecorationsStayAroundTheView) {
  put(copy("plane.wrl"));
  QWidget* control = control_->widget();
  const QRect inside = control->rect();
  const QRect view(gl()->mapTo(control, QPoint()), gl()->size());
  EXPECT_TRUE(inside.contains(view)) << control->width() << "x" << control->height();
  int parts = 0;
  for (QWidget* widget : control->findChildren<QWidget*>()) {
    const bool part = qobject_cast<QPushButton*>(widget) || widget->inherits("SoQtThumbWheel");
    if (!part || !widget->isVisible()) continue;
    ++parts;
    const QRect at(widget->mapTo(control, QPoint()), widget->size());
    SCOPED_TRACE(widget->toolTip().toStdString());
    EXPECT_TRUE(inside.contains(at))
        << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    EXPECT_FALSE(view.intersects(at));
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      const int painted = paintedIconWidth(*button);
      EXPECT_GE(painted, qRound(button->iconSize().width() * 0.75 * button->devicePixelRatioF()))
          << painted << " pixels at " << button->devicePixelRatioF();
    }
  }
  EXPECT_EQ(parts > 0, GetParam() != Navigation::Bare);
}

// A long file name in the message over the view wraps: it neither widens the window, which
// drew black beyond the screen, nor runs out of the band.
TEST_P(EveryNavigationTest, ALongNameInTheMessageWraps) {
  put(copy("plane.wrl"));
  const int width = window_->width();
  const QString name = QString(240, QLatin1Char('m')) + QStringLiteral(".wrl");
  put(dir_.filePath(name));
  ASSERT_TRUE(message().contains(name)) << message().toStdString();
  settle();
  EXPECT_EQ(window_->width(), width);
  QWidget* control = control_->widget();
  EXPECT_LE(control->width(), width);
  QLabel* band = nullptr;
  for (QLabel* label : control->findChildren<QLabel*>()) {
    if (label->isVisible() && label->text() == message()) band = label;
  }
  ASSERT_NE(band, nullptr);
  EXPECT_LE(band->geometry().right(), control->rect().right());
  // The name takes several lines, and the view keeps the control's width below them.
  EXPECT_GE(band->height(), 3 * band->fontMetrics().height());
  EXPECT_GT(gl()->width(), control->width() / 2);
}

TEST_P(EveryNavigationTest, AClickOnAnAnchorLoadsItsWorld) {
  copy("second.wrl");
  const QString first = copy("anchor.wrl");
  put(first);
  click(middle());
  EXPECT_TRUE(steadily([this] { return blue(colourAt(middle())); }));
  EXPECT_EQ(worldPath(), QFileInfo(dir_.filePath(QStringLiteral("second.wrl"))).absoluteFilePath());
  EXPECT_EQ(control_->property(kDispidSource).toString(), first);  // the host's value
  EXPECT_EQ(message(), QString());
}

std::string navigationCaseName(const ::testing::TestParamInfo<Navigation>& param) {
  return navigationName(param.param).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Navigations, EveryNavigationTest,
                         ::testing::Values(Navigation::Examiner, Navigation::Fly, Navigation::Plane,
                                           Navigation::Bare),
                         navigationCaseName);

class FollowTest : public PointerControlTest {
 protected:
  void SetUp() override {
    start(Navigation::Examiner);
    copy("second.wrl");
    first_ = copy("anchor.wrl");
    put(first_);
    start_ = camera();
  }

  void follow(const QString& url) {
    control_->followUrl(url, first_);
    settle();
  }

  QString first_;
  QString start_;
};

TEST_F(FollowTest, AHashNameMovesToThatViewpoint) {
  follow(QStringLiteral("#Far"));
  EXPECT_TRUE(camera().startsWith(QStringLiteral("100 0 10 "))) << camera().toStdString();
  // The new view is drawn at the next frame, later on a loaded machine.
  EXPECT_TRUE(steadily([this] { return green(colourAt(middle())); }));
  EXPECT_EQ(worldPath(), first_);
}

TEST_F(FollowTest, AWorldAndNameLoadsThenMoves) {
  follow(QStringLiteral("second.wrl#Top"));
  EXPECT_EQ(worldPath(), QFileInfo(dir_.filePath(QStringLiteral("second.wrl"))).absoluteFilePath());
  EXPECT_TRUE(camera().startsWith(QStringLiteral("0 50 10 "))) << camera().toStdString();
}

TEST_F(FollowTest, WhatCannotBeFollowedSaysSoAndKeepsTheWorld) {
  write(QStringLiteral("aide.html"), "<html></html>");
  const struct {
    const char* url;
    const char* message;
  } cases[] = {
      {"#Absent", "Point de vue « Absent » introuvable dans « anchor.wrl »"},
      {"absent.wrl", "Impossible d'afficher « absent.wrl »\n"},
      {"javascript:alert(1)",
       "Lien non suivi : « javascript:alert(1) »\nadresse « javascript: » non prise en charge"},
      {"aide.html", "Lien non suivi : « aide.html »\nce n'est pas un monde VRML"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    follow(QString::fromUtf8(c.url));
    EXPECT_TRUE(message().startsWith(QString::fromUtf8(c.message))) << message().toStdString();
    EXPECT_EQ(worldPath(), first_);
    EXPECT_EQ(camera(), start_);
  }
  EXPECT_TRUE(desktop_->asked.isEmpty());
}

TEST_F(FollowTest, AnAddressOutsideOpensOnlyAfterAYes) {
  follow(QStringLiteral("http://example.org/a b"));
  follow(QStringLiteral("http://example.org/plan.html"));
  EXPECT_EQ(desktop_->asked, QStringList{QStringLiteral("http://example.org/plan.html")});
  EXPECT_TRUE(desktop_->opened.isEmpty());
  EXPECT_EQ(worldPath(), first_);
  EXPECT_EQ(camera(), start_);

  desktop_->answer = true;
  follow(QStringLiteral("mailto:auteur@example.org"));
  ASSERT_EQ(desktop_->opened.size(), 1);
  EXPECT_EQ(desktop_->opened[0], QUrl(QStringLiteral("mailto:auteur@example.org")));
  EXPECT_EQ(worldPath(), first_);
}

TEST_F(FollowTest, TheHostsNextPutBringsItsWorldBack) {
  follow(QStringLiteral("second.wrl"));
  ASSERT_NE(worldPath(), first_);
  put(first_);
  EXPECT_EQ(worldPath(), first_);
  EXPECT_EQ(camera(), start_);
}

TEST_F(FollowTest, ThePointerOverAnAnchorShowsTheHandAndItsDescription) {
  const QPoint corner(10, 10);
  mouse(QEvent::MouseMove, corner, Qt::NoButton);
  settle();
  EXPECT_EQ(control_->property(kDispidLinkText).toString(), QString());
  EXPECT_NE(gl()->cursor().shape(), Qt::PointingHandCursor);
  mouse(QEvent::MouseMove, middle(), Qt::NoButton);
  settle();
  EXPECT_EQ(control_->property(kDispidLinkText).toString(), QStringLiteral("Vers le second monde"));
  EXPECT_EQ(gl()->cursor().shape(), Qt::PointingHandCursor);
  mouse(QEvent::MouseMove, corner, Qt::NoButton);
  settle();
  EXPECT_EQ(control_->property(kDispidLinkText).toString(), QString());
  EXPECT_NE(gl()->cursor().shape(), Qt::PointingHandCursor);
  // Leaving the view over the link forgets it too.
  mouse(QEvent::MouseMove, middle(), Qt::NoButton);
  settle();
  ASSERT_FALSE(control_->property(kDispidLinkText).toString().isEmpty());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(gl(), &leave);
  EXPECT_EQ(control_->property(kDispidLinkText).toString(), QString());
}

// A world whose clock asks for a web page at each of its ticks, and counts its asks.
const char* const kAskingWorld =
    "#VRML V2.0 utf8\n"
    "Viewpoint { position 0 0 10 }\n"
    "Shape { appearance Appearance { material Material { emissiveColor 1 0 0 } }\n"
    "        geometry Box { size 4 4 0.2 } }\n"
    "DEF Clock TimeSensor { loop TRUE }\n"
    "DEF Asker Script {\n"
    "  eventIn SFTime tick\n  eventOut SFInt32 asks\n  field SFInt32 count 0\n"
    "  url \"javascript: function tick(t) { count = count + 1; asks = count;\n"
    "    Browser.loadURL(new MFString('http://example.org/plan.html'), new MFString()); }\"\n"
    "}\n"
    "ROUTE Clock.time TO Asker.tick\n";

class AskingWorldTest : public PointerControlTest {
 protected:
  void SetUp() override { start(Navigation::Examiner); }

  static int asks() {
    SoNode* asker = SoNode::getByName("Asker");
    return asker ? static_cast<SoSFInt32*>(asker->getField("asks"))->getValue() : 0;
  }

  // Until the world has asked `more` times again, or a generous while has gone by.
  static void waitForAsks(int more) {
    const int from = asks();
    waitFor([&] { return asks() >= from + more; }, 30000);
    EXPECT_GE(asks(), from + more) << "the world's clock stopped";
  }
};

TEST_F(AskingWorldTest, OneQuestionAtATimeAndNoneAgainUntilTheUserActs) {
  // While the question is open, the world asks again and again: none of it is asked.
  desktop_->whileOpen = [] { waitForAsks(5); };
  put(write(QStringLiteral("asking.wrl"), kAskingWorld));
  waitFor([this] { return !desktop_->asked.isEmpty(); }, 30000);
  ASSERT_EQ(desktop_->asked.size(), 1);
  desktop_->whileOpen = nullptr;
  // Answered, the world keeps asking: it is not asked about again.
  waitForAsks(10);
  EXPECT_EQ(desktop_->asked.size(), 1);
  EXPECT_EQ(desktop_->deepest, 1);
  EXPECT_TRUE(message().contains(QStringLiteral("ignoré jusqu'au prochain clic dans la vue")))
      << message().toStdString();
  EXPECT_TRUE(desktop_->opened.isEmpty());

  // A press in the view is the user acting: the world may ask once more.
  click(QPoint(10, 10));
  waitFor([this] { return desktop_->asked.size() == 2; }, 30000);
  waitForAsks(10);
  EXPECT_EQ(desktop_->asked.size(), 2);
  // So is the host putting the world again.
  put(control_->property(kDispidSource).toString());
  waitFor([this] { return desktop_->asked.size() == 3; }, 30000);
  waitForAsks(10);
  EXPECT_EQ(desktop_->asked.size(), 3);
  EXPECT_EQ(desktop_->deepest, 1);
}

// A click on an Anchor is the user's own: asked each time, whatever the world asked before.
TEST_F(AskingWorldTest, AnAnchorClickedIsAskedAboutEachTime) {
  put(copy("outside_link.wrl"));
  click(middle());
  click(middle());
  waitFor([this] { return desktop_->asked.size() == 2; }, 30000);
  EXPECT_EQ(desktop_->asked.size(), 2);
}

}  // namespace
}  // namespace pelorane::coin::test

int main(int argc, char** argv) {
  // "--scale=2": as on a screen of twice the density, or with QT_SCALE_FACTOR=2.
  const std::string scalePrefix = "--scale=";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind(scalePrefix, 0) == 0)
      qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(argument.substr(scalePrefix.size())));
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
