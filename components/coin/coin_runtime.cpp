#include "coin_runtime.h"

#include <Inventor/Qt/SoQt.h>
#include <Inventor/SbTime.h>
#include <Inventor/SoDB.h>

#include <QWidget>

#include "reading/coin_libraries.h"
#include "reading/world_reader.h"
#include "scripts/script_runtime.h"
#include "sound/sound_nodes.h"
#include "view/pointer_sensors.h"

namespace pelorane::coin {
void ensureCoinRuntime(QWidget* mainWindow) {
  static bool done = false;
  if (done) return;
  done = true;
  preferRuntimeLibraryNames();
  // SoQt wants a top-level widget; a host without a window yet gets a hidden one of ours.
  static QWidget* fallback = nullptr;
  if (!mainWindow) mainWindow = fallback = new QWidget;
  SoQt::init(mainWindow);
  // Coin moves the world's clock 12 times a second unless told: TimeSensors, and what they
  // animate, would move in steps. A world without them is not drawn again by the ticks.
  constexpr double kClockTicksPerSecond = 60;
  SoDB::setRealTimeInterval(SbTime(1.0 / kClockTicksPerSecond));
  installWorldReading();
  installScripting();
  installSoundNodes();
  installPointerSensors();
}

}  // namespace pelorane::coin
