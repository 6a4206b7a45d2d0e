/*
 * Loads the component plug-in, hosts its controls in a main window and runs the tests. SetUp
 * fetches the factory and shows the window, create asks the factory for a control and places its
 * widget, and put sets the source and turns the event loop until loading ends. Tests that wait for
 * scripts or animation then use runUntil. Properties describe the control at the moment of
 * reading, so they are read after put has returned.
 */
#include "component_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPluginLoader>

#include "coin/coin_dispids.h"
#include "test_files.h"

namespace pelorane::coin::test {

void ComponentTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  // Static, so the plug-in is loaded once per process and the tests share one factory.
  static QPluginLoader loader(QStringLiteral(PELORANE_COIN_COMPONENT));
  factory_ = qobject_cast<ControlFactory*>(loader.instance());
  ASSERT_NE(factory_, nullptr) << qPrintable(loader.errorString());
  window_ = std::make_unique<QMainWindow>();
  window_->resize(480, 360);
  window_->show();
}

void ComponentTest::TearDown() {
  // The control goes before the window that holds its widget.
  control_.reset();
  window_.reset();
}

Control* ComponentTest::create(const QString& classId) {
  Control* control = nullptr;
  QString description;
  const HResult result = factory_->createControl(classId, window_.get(), &control, &description);
  EXPECT_EQ(result, kOk) << qPrintable(description);
  // The window takes over the widget, while the control itself belongs to the caller, which keeps
  // it in control_.
  if (control) window_->setCentralWidget(control->widget());
  return control;
}

void ComponentTest::put(Control* control, const QString& source) {
  QString description;
  ASSERT_EQ(control->putProperty(kDispidSource, source, &description), kOk)
      << qPrintable(description);
  // The control reads the world on a thread of its own and says when it is done.
  QElapsedTimer clock;
  clock.start();
  constexpr qint64 kPatienceMs = 60000;
  while (control->property(kDispidLoading).toBool() && clock.elapsed() < kPatienceMs)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(control->property(kDispidLoading).toBool())
      << "still loading " << qPrintable(source);
  // One more pass handles events still queued when loading ended, such as repaints.
  QApplication::processEvents();
}

QString ComponentTest::writeWorld(const QString& name, const QByteArray& text) {
  return writeTestFile(dir_, name, text);
}

QString ComponentTest::samplePath(const QString& sample) {
  return QStringLiteral(PELORANE_SAMPLES) + QLatin1Char('/') + sample;
}

QString ComponentTest::copySample(const QString& sample, const QString& name) {
  const QString path = dir_.filePath(name);
  // `name` may contain folders: for "a/b.wrl" the folder a must exist before the copy.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QFile::copy refuses to overwrite, so an earlier copy has to go first.
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(samplePath(sample), path));
  return path;
}

bool ComponentTest::runUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  // A bound for a test that would otherwise wait for ever, not a speed.
  constexpr qint64 kPatienceMs = 10000;
  while (!done() && clock.elapsed() < kPatienceMs)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more, so a condition met in the last pass still counts. `done` must therefore bear
  // repeated calls.
  return done();
}

QString ComponentTest::message(Control* control) {
  return control->property(kDispidMessage).toString();
}

int ComponentTest::shapes(Control* control) { return control->property(kDispidShapeCount).toInt(); }

}  // namespace pelorane::coin::test

int main(int argc, char** argv) {
  // Qt needs the application object before any widget is made, and it must outlive the tests.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
