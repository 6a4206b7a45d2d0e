#include "coin_runtime.h"

#include <Inventor/Qt/SoQt.h>
#include <Inventor/SbTime.h>
#include <Inventor/SoDB.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

#include "reading/coin_libraries.h"
#include "reading/world_reader.h"
#include "scripts/script_runtime.h"
#include "sound/sound_nodes.h"
#include "view/pointer_sensors.h"

namespace pelorane::coin {
namespace {

// The control speaks French, Qt's own dialogs and key names included, whatever the host has
// loaded: Qt's French texts are loaded unless they already are.
void ensureFrenchQtTexts() {
  if (QCoreApplication::translate("QShortcut", "Home") != QLatin1String("Home")) return;
  static QTranslator texts;
  if (texts.load(QStringLiteral("qtbase_fr"),
                 QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&texts);
}

}  // namespace

void ensureCoinRuntime(QWidget* mainWindow) {
  static bool done = false;
  if (done) return;
  done = true;
  preferRuntimeLibraryNames();
  // The world's reading first, as the checker and the thumbnailer have it: its image reader is
  // then asked before the one SoQt installs, and answers for every image.
  SoDB::init();
  installWorldReading();
  // SoQt wants a top-level widget; a host without a window yet gets a hidden one of ours.
  static QWidget* fallback = nullptr;
  if (!mainWindow) mainWindow = fallback = new QWidget;
  SoQt::init(mainWindow);
  // Coin moves the world's clock 12 times a second unless told: TimeSensors, and what they
  // animate, would move in steps. A world without them is not drawn again by the ticks.
  constexpr double kClockTicksPerSecond = 60;
  SoDB::setRealTimeInterval(SbTime(1.0 / kClockTicksPerSecond));
  installScripting();
  installSoundNodes();
  installPointerSensors();
  ensureFrenchQtTexts();
}

}  // namespace pelorane::coin
