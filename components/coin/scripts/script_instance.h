// One Script node of a world run by the world's engine: its code compiled in a scope of its
// own, initialize() before its first event, one function call per event received with the
// value and the time of the event, its eventOuts sent after each call.
#pragma once

#include <Inventor/SbName.h>

#include <QJSValue>
#include <QString>
#include <memory>
#include <vector>

#include "script_watchdog.h"

class SoField;
class SoFieldSensor;
class SoSensor;
class SoVRMLScript;

namespace pelorane::coin {

class ScriptWorld;
struct ScriptSource;

class ScriptInstance {
 public:
  // `namingFile` is the file holding the node, which its urls are relative to.
  ScriptInstance(SoVRMLScript* node, ScriptWorld& world, QString namingFile);
  ~ScriptInstance();
  ScriptInstance(const ScriptInstance&) = delete;
  ScriptInstance& operator=(const ScriptInstance&) = delete;

  // Coin asks for the script to run: initialize() the first time, then the events received.
  void evaluate();
  // The world goes: shutdown(), if the script still runs.
  void shutdown();
  // Stops at once, calling nothing.
  void stop();

  bool stopped() const { return state_ == State::Stopped; }
  const QString& namingFile() const { return namingFile_; }

 private:
  enum class State { Waiting, Running, Stopped };
  struct Event {
    SbName name;
    std::unique_ptr<SoField> value;
    double time;
  };

  static void received(void* instance, SoSensor* sensor);
  void run();
  void start();
  bool compile(const ScriptSource& source);
  void defineSlots();
  bool call(const char* function, const QJSValueList& arguments);
  bool sendEventOuts();
  bool ended(WatchStop stop, const QJSValue& result);
  void fail(const QString& reason);
  QString shownName() const;

  SoVRMLScript* node_;  // referenced
  ScriptWorld& world_;
  QString namingFile_;
  QString file_;  // the .js file of the code, if any
  State state_ = State::Waiting;
  QJSValue scope_;
  QJSValue functions_;
  QJSValue values_;    // the scope's values of its fields and eventOuts by name
  QJSValue assigned_;  // the names assigned since they were last sent
  std::vector<std::unique_ptr<SoFieldSensor>> sensors_;  // one per eventIn
  std::vector<Event> pending_;
  std::vector<SbName> eventOuts_;
};

}  // namespace pelorane::coin
