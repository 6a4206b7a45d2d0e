// pelorane-coin-check [--scripts] WORLD...: reads each world as the Coin client does and prints
// one line per world: "ok", the number of shapes and what was skipped, or "échec" and the
// error. With --scripts the world's scripts run too, as in a shown world: initialize(), two
// seconds of its clocks, then one event to each eventIn; the line ends with how many scripts
// ran and the messages of those that stopped. Exits with 1 when a world could not be read or
// a script stopped.
#include <Inventor/SoDB.h>
#include <Inventor/VRMLnodes/SoVRMLScript.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include "reading/scene_count.h"
#include "reading/world_reader.h"
#include "scripts/script_runtime.h"
#include "scripts/script_world.h"

namespace {

void runQueues() {
  SoSensorManager* sensors = SoDB::getSensorManager();
  for (int i = 0; i < 4; ++i) {
    sensors->processTimerQueue();
    sensors->processDelayQueue(false);
  }
  QCoreApplication::processEvents();
}

// Every eventIn of every Script gets one event, as a click or a sensor would send one.
void sendEveryEventIn(SoNode* root) {
  SoSearchAction search;
  search.setType(SoVRMLScript::getClassTypeId());
  search.setInterest(SoSearchAction::ALL);
  search.setSearchingAll(true);
  search.apply(root);
  for (int i = 0; i < search.getPaths().getLength(); ++i) {
    SoNode* script = search.getPaths()[i]->getTail();
    const SoFieldData* fields = static_cast<const SoFieldContainer*>(script)->getFieldData();
    for (int j = 0; j < fields->getNumFields(); ++j) {
      SoField* field = fields->getField(script, j);
      if (field->getFieldType() != SoField::EVENTIN_FIELD) continue;
      // The field a ROUTE reaches it from is set again to the value it holds, as the sensor
      // would; Coin tells nothing of a value set in a field that has a source.
      SoField* source = field;
      field->getConnectedField(source);
      SbString value;
      source->get(value);
      source->set(value.getString());
    }
  }
}

// The scripts' line: how many, and what stopped those that stopped.
QStringList runScripts(SoSeparator* root, const QString& path, int* count) {
  QStringList stopped;
  pelorane::coin::ScriptWorld scripts(root, QFileInfo(path).absoluteFilePath(),
                                      [&](const QString& line) { stopped << line; });
  auto* realTime = static_cast<SoSFTime*>(SoDB::getGlobalField("realTime"));
  const SbTime start = SbTime::getTimeOfDay();
  constexpr int kFrames = 20;
  for (int frame = 0; frame <= kFrames; ++frame) {
    realTime->setValue(start + SbTime(frame * 0.1));
    runQueues();
  }
  sendEveryEventIn(root);
  runQueues();
  *count = scripts.scriptCount();
  return stopped;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SoDB::init();
  pelorane::coin::installWorldReading();
  QStringList paths = QCoreApplication::arguments().mid(1);
  const bool withScripts = paths.removeAll(QStringLiteral("--scripts")) > 0;
  if (withScripts) {
    pelorane::coin::installScripting();
    // The check says what time it is, frame by frame.
    SoDB::setRealTimeInterval(SbTime::zero());
  }
  QTextStream out(stdout);
  int status = 0;
  for (const QString& path : std::as_const(paths)) {
    pelorane::coin::ReadResult result = pelorane::coin::readWorld(path);
    result.warnings.removeDuplicates();
    if (!result.root) {
      out << QStringLiteral("échec") << '\t' << path << '\t' << result.error << '\n';
      status = 1;
      continue;
    }
    out << "ok\t" << path << '\t' << pelorane::coin::countScene(result.root).shapes << " formes";
    if (!result.warnings.isEmpty()) out << '\t' << result.warnings.join(QStringLiteral(" ; "));
    if (withScripts) {
      int count = 0;
      const QStringList stopped = runScripts(result.root, path, &count);
      out << '\t' << count << " scripts, " << stopped.size() << QStringLiteral(" arrêtés");
      if (!stopped.isEmpty()) out << " : " << stopped.join(QStringLiteral(" ; "));
      if (!stopped.isEmpty()) status = 1;
    }
    out << '\n';
    result.root->unref();
  }
  return status;
}
