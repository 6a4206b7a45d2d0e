// The control under the pointer, in each way of moving: a press on geometry under a sensor or
// an Anchor goes to the scene, a press elsewhere moves the view; links are followed as a put
// loads a world, and an address outside the world waits for the user's yes.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFTime.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <memory>

#include "coin/coin_dispids.h"
#include "control_fixture.h"
#include "view/anchor_desktop.h"

namespace pelorane::coin::test {
namespace {

// Answers the question as the test says and keeps what would have gone to the desktop.
class ScriptedDesktop : public AnchorDesktop {
 public:
  bool confirmOpen(QWidget*, const QString& address) override {
    asked << address;
    return answer;
  }
  bool open(const QUrl& address) override {
    opened << address;
    return true;
  }
  bool answer = false;
  QStringList asked;
  QList<QUrl> opened;
};

class PointerControlTest : public ControlFixture {
 protected:
  void start(Navigation navigation) {
    desktop_ = new ScriptedDesktop;
    ControlFixture::start(navigation, std::unique_ptr<AnchorDesktop>(desktop_));
  }

  // A world of tests/component/pointer_worlds, copied into the test's folder.
  QString copy(const char* name) {
    const QString path = dir_.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(
        QFile::copy(QStringLiteral(PELORANE_POINTER_WORLDS "/") + QLatin1String(name), path));
    return path;
  }

  void put(const QString& source) {
    putAndWait(source);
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

// The clock that TimeSensors, and what they animate, follow moves at a screen's pace: at
// Coin's own 12 ticks a second, animations move in visible steps.
class WorldClockTest : public PointerControlTest {
 protected:
  void SetUp() override { start(Navigation::Examiner); }
};

TEST_F(WorldClockTest, TicksAtTheScreensPace) {
  put(copy("touch.wrl"));
  const auto* realTime = static_cast<const SoSFTime*>(SoDB::getGlobalField("realTime"));
  ASSERT_NE(realTime, nullptr);
  int ticks = 0;
  SbTime last = realTime->getValue();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (realTime->getValue() != last) ++ticks;
    last = realTime->getValue();
  }
  EXPECT_GT(ticks, 30);
}

TEST_P(EveryNavigationTest, APressBesideTheSensorsMovesTheView) {
  put(copy("plane.wrl"));
  const QString before = camera();
  const QPoint corner(20, 20);
  drag(corner, corner + QPoint(60, 40));
  waitFor([&] { return camera() != before; });
  EXPECT_NE(camera(), before);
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
  // The view glides there.
  waitFor([this] { return camera().startsWith(QStringLiteral("100 0 10 ")); });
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

}  // namespace
}  // namespace pelorane::coin::test
