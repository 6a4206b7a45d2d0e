// pelorane-script-bench [--interpolateurs] [BOXES] [SECONDS]: frames per second of an animated
// world whose BOXES boxes (100 by default) are each moved and coloured by a Script driven by
// one TimeSensor, drawn for SECONDS (5 by default) of clock time at 60 frames a second of world
// time, as the thumbnailer draws (without a display, 512 pixels a side). With --interpolateurs
// the same animation is made by interpolators: the difference is what the engine costs. Prints
// the frames per second and the time each frame's update of the scene took (events, scripts).
#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

#include "egl_context.h"
#include "offscreen_render.h"
#include "reading/world_reader.h"
#include "scripts/script_runtime.h"
#include "scripts/script_world.h"

namespace {

// One box, moved and coloured by a script or, with `interpolated`, by the same animation done
// by interpolators, without the engine.
QByteArray animatedBox(int i, bool interpolated) {
  const QByteArray n = QByteArray::number(i);
  QByteArray text = "DEF X" + n + " Transform { translation " +
                    QByteArray::number(i % 10 * 3 - 14) + " " +
                    QByteArray::number(i / 10 % 10 * 3 - 14) +
                    " 0 children Shape { appearance Appearance { material DEF M" + n +
                    " Material { } } geometry Box { } } }\n";
  if (interpolated)
    return text + "DEF C" + n +
           " ColorInterpolator { key [ 0 0.25 0.5 0.75 1 ] keyValue [ 0.5 0.5 1, 1 0.5 0.5, "
           "0.5 0.5 0, 0 0.5 0.5, 0.5 0.5 1 ] }\nDEF S" +
           n +
           " PositionInterpolator { key [ 0 0.25 0.5 0.75 1 ] keyValue [ 1 1 1, 1 1.5 1, "
           "1 1 1, 1 0.5 1, 1 1 1 ] }\nROUTE T.fraction_changed TO C" +
           n + ".set_fraction\nROUTE T.fraction_changed TO S" + n + ".set_fraction\nROUTE C" + n +
           ".value_changed TO M" + n + ".set_diffuseColor\nROUTE S" + n + ".value_changed TO X" +
           n + ".set_scale\n";
  return text + "DEF S" + n + " Script { eventIn SFFloat set_fraction field SFInt32 i " + n +
         " eventOut SFColor c eventOut SFVec3f s url \"javascript:\n"
         "function set_fraction(f) { const a = 2 * Math.PI * (f + i / 100);\n"
         "  c = new SFColor(0.5 + 0.5 * Math.sin(a), 0.5, 0.5 + 0.5 * Math.cos(a));\n"
         "  s = new SFVec3f(1, 1 + 0.5 * Math.sin(a), 1); }\" }\n"
         "ROUTE T.fraction_changed TO S" +
         n + ".set_fraction\nROUTE S" + n + ".c TO M" + n + ".set_diffuseColor\nROUTE S" + n +
         ".s TO X" + n + ".set_scale\n";
}

QByteArray animatedWorld(int boxes, bool interpolated) {
  QByteArray text =
      "#VRML V2.0 utf8\nViewpoint { position 0 0 40 }\n"
      "DEF T TimeSensor { loop TRUE cycleInterval 3 }\n";
  for (int i = 0; i < boxes; ++i) text += animatedBox(i, interpolated);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  const bool interpolated = args.removeAll(QStringLiteral("--interpolateurs")) > 0;
  const int boxes = args.value(0, QStringLiteral("100")).toInt();
  const double seconds = args.value(1, QStringLiteral("5")).toDouble();
  SoDB::init();
  pelorane::coin::installWorldReading();
  pelorane::coin::installScripting();
  SoDB::setRealTimeInterval(SbTime::zero());
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("anime.wrl")));
  if (!file.open(QIODevice::WriteOnly) || file.write(animatedWorld(boxes, interpolated)) < 0)
    return 2;
  file.close();
  pelorane::coin::ReadResult world = pelorane::coin::readWorld(file.fileName());
  if (!world.root) return 2;
  auto scripts =
      std::make_unique<pelorane::coin::ScriptWorld>(world.root, file.fileName(), nullptr);
  QString error;
  const auto context = pelorane::thumbnailer::EglContext::create(&error);
  if (!context) {
    QTextStream(stderr) << error << '\n';
    return 3;
  }
  auto* realTime = static_cast<SoSFTime*>(SoDB::getGlobalField("realTime"));
  const SbTime start = SbTime::getTimeOfDay();
  QElapsedTimer clock;
  clock.start();
  // What changes between the two worlds is the update of the scene between two images.
  qint64 updateNs = 0;
  int frames = 0;
  constexpr int kSize = 512;
  pelorane::thumbnailer::OffscreenRenderer renderer(kSize);
  while (clock.elapsed() < seconds * 1000) {
    realTime->setValue(start + SbTime(frames / 60.0));
    QElapsedTimer update;
    update.start();
    SoDB::getSensorManager()->processTimerQueue();
    SoDB::getSensorManager()->processDelayQueue(false);
    updateNs += update.nsecsElapsed();
    if (!renderer.draw(world.root, &error)) return 3;
    ++frames;
  }
  QTextStream(stdout) << (interpolated ? "interpolateurs" : "scripts") << '\t' << boxes << '\t'
                      << frames * 1000.0 / clock.elapsed() << " images/s\t"
                      << updateNs / 1e6 / frames
                      << QStringLiteral(" ms de mise à jour par image\n");
  scripts.reset();
  world.root->unref();
  return 0;
}
