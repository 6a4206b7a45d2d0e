// Worlds load on a thread of their own: the put returns at once, the shown world stays until
// the new one is ready, the last put wins, and the control can go at any time.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

class BackgroundLoadingTest : public ComponentTest {};

const QByteArray kOneBox = "#VRML V2.0 utf8\nShape { geometry Box { } }\n";

// A world of `megabytes` MB: one large face set, long to read.
QByteArray largeWorld(int megabytes) {
  QByteArray points;
  for (int i = 0; points.size() < megabytes * (1 << 20) / 2; ++i)
    points += QByteArray::number(i % 97 * 0.25) + " 1.5 " + QByteArray::number(i % 89) + ",\n";
  QByteArray indices;
  for (int i = 0; indices.size() < megabytes * (1 << 20) / 2; ++i)
    indices += QByteArray::number(i % 1000) + ' ' + QByteArray::number(i % 1000 + 1) + " 0 -1\n";
  return "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet {\n coord Coordinate { point [\n" +
         points + "] }\n coordIndex [\n" + indices + "] } }\n";
}

QString putAtOnce(Control* control, const QString& source) {
  QString description;
  EXPECT_EQ(control->putProperty(kDispidSource, source, &description), kOk);
  return description;
}

bool loading(Control* control) { return control->property(kDispidLoading).toBool(); }

TEST_F(BackgroundLoadingTest, PutReturnsBeforeTheWorldIsReadAndTheShownWorldStays) {
  const QString box = writeWorld(QStringLiteral("box.wrl"), kOneBox);
  control_.reset(create(kCosmo));
  put(control_.get(), box);
  putAtOnce(control_.get(), writeWorld(QStringLiteral("large.wrl"), largeWorld(4)));
  EXPECT_TRUE(loading(control_.get()));
  EXPECT_EQ(shapes(control_.get()), 1);
  EXPECT_EQ(control_->property(kDispidWorldPath).toString(), box);
}

TEST_F(BackgroundLoadingTest, TheLastPutWins) {
  const QString large = writeWorld(QStringLiteral("large.wrl"), largeWorld(8));
  const QString box = writeWorld(QStringLiteral("box.wrl"), kOneBox);
  control_.reset(create(kCortona));
  putAtOnce(control_.get(), large);
  putAtOnce(control_.get(), large);
  put(control_.get(), box);
  EXPECT_EQ(control_->property(kDispidWorldPath).toString(), box);
  EXPECT_EQ(control_->property(kDispidLoadCount).toInt(), 1);
  // No late answer of the stopped loads changes the world afterwards.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(control_->property(kDispidWorldPath).toString(), box);
  EXPECT_EQ(control_->property(kDispidLoadCount).toInt(), 1);
}

TEST_F(BackgroundLoadingTest, ALongLoadShowsHowFarItHasGone) {
  const QString large = writeWorld(QStringLiteral("large.wrl"), largeWorld(32));
  control_.reset(create(kBlaxxun));
  putAtOnce(control_.get(), large);
  // Started once the put is over, so that it never runs ahead of the control's own clock.
  QElapsedTimer clock;
  clock.start();
  QStringList seen;
  while (loading(control_.get())) {
    // Past the quiet period and one figure's interval, the figure is due at this turn; if the
    // load is still under way after it, the turn has shown it. Nothing is required of a load
    // the machine ends sooner.
    const bool due = clock.elapsed() > 500;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString now = message(control_.get());
    if (!now.isEmpty()) seen << now;
    if (due && loading(control_.get())) {
      EXPECT_FALSE(now.isEmpty()) << "no figure at a turn where one was due";
    }
  }
  for (const QString& figure : std::as_const(seen)) {
    EXPECT_TRUE(figure.startsWith(QStringLiteral("Chargement de « large.wrl » : ")))
        << qPrintable(figure);
    EXPECT_TRUE(figure.endsWith(QStringLiteral(" %"))) << qPrintable(figure);
  }
  EXPECT_EQ(message(control_.get()), QString());
  EXPECT_EQ(shapes(control_.get()), 1);
}

TEST_F(BackgroundLoadingTest, TheControlCanGoInTheMiddleOfALoad) {
  const QString large = writeWorld(QStringLiteral("large.wrl"), largeWorld(16));
  control_.reset(create(kPivoron));
  putAtOnce(control_.get(), large);
  QApplication::processEvents();
  control_.reset();
  // Nor does its window going first leave the load behind.
  control_.reset(create(kCosmo));
  putAtOnce(control_.get(), large);
  delete control_->widget();
  QApplication::processEvents();
  EXPECT_FALSE(loading(control_.get()));
}

// The host may drop a control, or its window, in the same step that made it and put its first
// world, before the event loop has turned once.
TEST_F(BackgroundLoadingTest, TheControlCanGoBeforeTheEventLoopTurns) {
  const QString large = writeWorld(QStringLiteral("large.wrl"), largeWorld(4));
  control_.reset(create(kCortona));
  putAtOnce(control_.get(), large);
  control_.reset();
  QApplication::processEvents();
  control_.reset(create(kBlaxxun));
  putAtOnce(control_.get(), large);
  delete control_->widget();
  QApplication::processEvents();
  QString description;
  EXPECT_EQ(control_->putProperty(kDispidSource, large, &description), kFail);
  EXPECT_EQ(description, QStringLiteral("La fenêtre du client n'existe plus"));
  EXPECT_FALSE(loading(control_.get()));
}

}  // namespace
}  // namespace pelorane::coin::test
