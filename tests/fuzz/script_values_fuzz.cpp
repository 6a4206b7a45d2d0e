// Script values of every shape into every field type scripts see: the fuzzer's bytes are
// script text, evaluated after the prelude under the watchdog as a world's script is, and what
// it leaves is converted into each field type, read back, and written through nodes.
#include <Inventor/SoDB.h>
#include <Inventor/VRMLnodes/SoVRMLAnchor.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/fields/SoField.h>

#include <QCoreApplication>
#include <QJSEngine>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

#include "scripts/script_prelude.h"
#include "scripts/script_values.h"
#include "scripts/script_watchdog.h"

namespace {

using pelorane::coin::Fit;
using pelorane::coin::ScriptValues;
using pelorane::coin::WatchStop;

// Every field type a script sees.
const char* const kTypes[] = {"SFBool",  "SFInt32", "SFFloat",    "SFTime",     "SFString",
                              "SFVec2f", "SFVec3f", "SFColor",    "SFRotation", "SFNode",
                              "MFInt32", "MFFloat", "MFTime",     "MFString",   "MFVec2f",
                              "MFVec3f", "MFColor", "MFRotation", "MFNode",     "SFImage"};

constexpr std::chrono::milliseconds kBound{100};

// Nodes the script may write through: an array, a url, a group's children.
void addNodes(ScriptValues& values, QJSEngine& engine) {
  QJSValue global = engine.globalObject();
  global.setProperty(QStringLiteral("coord"), values.wrap(new SoVRMLCoordinate));
  global.setProperty(QStringLiteral("anchor"), values.wrap(new SoVRMLAnchor));
  global.setProperty(QStringLiteral("group"), values.wrap(new SoVRMLGroup));
}

void convertAll(ScriptValues& values, pelorane::coin::ScriptWatchdog& watchdog,
                const QJSValue& value) {
  for (const char* name : kTypes) {
    std::unique_ptr<SoField> field(static_cast<SoField*>(SoType::fromName(name).createInstance()));
    Fit fit = Fit::Done;
    if (runWatched(watchdog, kBound, [&] { fit = values.fromScript(value, *field); }) !=
        WatchStop::None)
      return;
    if (fit == Fit::Done) {
      // What went in comes back out.
      runWatched(watchdog, kBound, [&] { values.toScript(*field); });
    } else {
      // Refused values leave the field as it was: empty.
      ScriptValues::clear(*field);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  SoDB::init();
  pelorane::coin::prepareScriptEngines();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data),
                                         static_cast<int>(std::min<std::size_t>(size, 1 << 16)));
  // An engine of its own for each input, as each world has: what one script did to the
  // builtins does not reach the next.
  auto engine = std::make_unique<QJSEngine>();
  auto watchdog = std::make_unique<pelorane::coin::ScriptWatchdog>(*engine);
  engine->evaluate(pelorane::coin::scriptPrelude(), QLatin1String(pelorane::coin::kPreludeLabel));
  {
    ScriptValues values(*engine);
    try {
      QJSValue result;
      runWatched(*watchdog, kBound, [&] {
        addNodes(values, *engine);
        result = engine->evaluate(code, QStringLiteral("fuzz"), 1);
      });
      convertAll(values, *watchdog, result);
    } catch (const std::exception&) {
      // The component stops every script of the world and calls the engine no more; the
      // engine is then only deleted, as here.
    }
  }
  watchdog.reset();
  engine.reset();
  return 0;
}
