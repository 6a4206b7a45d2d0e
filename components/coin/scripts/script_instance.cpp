#include "script_instance.h"

#include <Inventor/VRMLnodes/SoVRMLScript.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <QFileInfo>
#include <QJSEngine>
#include <QRegularExpression>

#include "script_prelude.h"
#include "script_source.h"
#include "script_values.h"
#include "script_world.h"

namespace pelorane::coin {
namespace {

// Coin's own fields of every Script node, which scripts do not see.
bool ownField(const SbName& name) {
  return name == "url" || name == "directOutput" || name == "mustEvaluate";
}

// Names a script may declare a function by.
bool identifier(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
  return pattern.match(name).hasMatch();
}

// Coin keeps the Script's own override private; the container's is public.
const SoFieldData* fieldsOf(const SoVRMLScript& node) {
  return static_cast<const SoFieldContainer&>(node).getFieldData();
}

QStringList urlsOf(const SoVRMLScript& node) {
  QStringList urls;
  for (int i = 0; i < node.url.getNum(); ++i) urls << QString::fromUtf8(node.url[i].getString());
  return urls;
}

// The code runs in a function of its own, so its declarations stay its own, within `with` its
// scope, so that assigning an eventOut by name reaches the scope's setter. Everything added
// stays on the code's first line, so errors keep the code's own line numbers.
QString wrapped(const QString& code, const QStringList& functions) {
  QString table;
  for (const QString& name : functions)
    table += QStringLiteral("%1: typeof %1 === 'function' ? %1 : undefined, ").arg(name);
  return QStringLiteral("(function (__scope) { with (__scope) { return (function () {") + code +
         QStringLiteral("\n; return { %1 }; })(); } })").arg(table);
}

// The line of the script's own code where `error` was thrown: the first frame of its stack
// that is not the prelude's ("name@file:label:line" each), or the line the engine gave.
int scriptLine(const QJSValue& error) {
  const QStringList frames =
      error.property(QStringLiteral("stack")).toString().split(QLatin1Char('\n'));
  for (const QString& frame : frames) {
    const int at = frame.indexOf(QLatin1Char('@'));
    const int colon = frame.lastIndexOf(QLatin1Char(':'));
    if (at < 0 || colon <= at) continue;
    if (frame.mid(at + 1, colon - at - 1).endsWith(QLatin1String(kPreludeLabel))) continue;
    bool number = false;
    const int line = frame.mid(colon + 1).toInt(&number);
    if (number) return line;
  }
  return error.property(QStringLiteral("lineNumber")).toInt();
}

}  // namespace

ScriptInstance::ScriptInstance(SoVRMLScript* node, ScriptWorld& world, QString namingFile)
    : node_(node), world_(world), namingFile_(std::move(namingFile)) {
  node_->ref();
  // Events that come before the first run are kept for it; eventOuts start from zero.
  const SoFieldData* fields = fieldsOf(*node_);
  for (int i = 0; i < fields->getNumFields(); ++i) {
    SoField* field = fields->getField(node_, i);
    if (field->getFieldType() == SoField::EVENTOUT_FIELD) ScriptValues::clear(*field);
    if (field->getFieldType() != SoField::EVENTIN_FIELD) continue;
    auto sensor = std::make_unique<SoFieldSensor>(&ScriptInstance::received, this);
    // At once, so that each event is kept with its own value, however many come in a frame.
    sensor->setPriority(0);
    sensor->attach(field);
    sensors_.push_back(std::move(sensor));
  }
}

ScriptInstance::~ScriptInstance() {
  sensors_.clear();
  pending_.clear();
  node_->unref();
}

QString ScriptInstance::shownName() const {
  const SbName name = node_->getName();
  QString shown = name.getLength() > 0 ? QStringLiteral("Script « %1 »").arg(name.getString())
                                       : QStringLiteral("Script sans nom");
  if (!file_.isEmpty()) shown += QStringLiteral(" (%1)").arg(QFileInfo(file_).fileName());
  return shown;
}

void ScriptInstance::evaluate() {
  // Called by Coin, which no exception may cross.
  try {
    run();
  } catch (const std::exception&) {
    world_.breakDown(QStringLiteral("%1 : mémoire refusée (tous les scripts du monde arrêtés)")
                         .arg(shownName()));
  }
}

void ScriptInstance::run() {
  if (state_ == State::Waiting) start();
  // Events the script's own eventOuts cause reach it again; a loop of them ends here.
  constexpr int kMaxRounds = 16;
  for (int round = 0; round < kMaxRounds && state_ == State::Running && !pending_.empty();
       ++round) {
    std::vector<Event> events = std::move(pending_);
    pending_.clear();
    for (const Event& event : events) {
      if (state_ != State::Running) return;
      const QString name = QString::fromLatin1(event.name.getString());
      if (!functions_.property(name).isCallable()) continue;
      QJSValue value;
      if (ended(world_.runWatched([&] { value = world_.values().toScript(*event.value); }), {}))
        return;
      call(event.name.getString(), {value, event.time});
    }
    if (state_ == State::Running) call("eventsProcessed", {});
  }
}

void ScriptInstance::shutdown() {
  if (state_ == State::Running) call("shutdown", {});
  stop();
}

void ScriptInstance::stop() {
  state_ = State::Stopped;
  sensors_.clear();
  pending_.clear();
}

void ScriptInstance::start() {
  state_ = State::Stopped;
  const ScriptSource source = scriptSource(urlsOf(*node_), namingFile_);
  file_ = source.file;
  if (!source.problem.isEmpty()) {
    sensors_.clear();
    pending_.clear();
    qWarning("%s : ignoré, %s", qUtf8Printable(shownName()), qUtf8Printable(source.problem));
    return;
  }
  if (world_.broken() || !compile(source)) return;
  state_ = State::Running;
  call("initialize", {});
}

bool ScriptInstance::compile(const ScriptSource& source) {
  QStringList functions{QStringLiteral("initialize"), QStringLiteral("shutdown"),
                        QStringLiteral("eventsProcessed")};
  const SoFieldData* fields = fieldsOf(*node_);
  for (int i = 0; i < fields->getNumFields(); ++i) {
    const QString name = QString::fromLatin1(fields->getFieldName(i).getString());
    if (fields->getField(node_, i)->getFieldType() == SoField::EVENTIN_FIELD && identifier(name))
      functions << name;
  }
  QJSEngine& engine = world_.engine();
  QJSValue result;
  const WatchStop stop = world_.runWatched([&] {
    // The fields' values may be as large as the world made them.
    scope_ = world_.newScope(namingFile_);
    defineSlots();
    const QString label = source.file.isEmpty() ? shownName() : source.file;
    result = engine.evaluate(wrapped(source.text, functions), label, 1);
    if (!result.isError()) result = result.call({scope_});
  });
  if (ended(stop, result)) return false;
  functions_ = result;
  return true;
}

void ScriptInstance::defineSlots() {
  QJSValue slot = world_.engine().globalObject().property(QStringLiteral("__slot"));
  const SoFieldData* fields = fieldsOf(*node_);
  for (int i = 0; i < fields->getNumFields(); ++i) {
    const SoField* field = fields->getField(node_, i);
    const SbName name = fields->getFieldName(i);
    const auto type = static_cast<SoField::FieldType>(field->getFieldType());
    if (ownField(name) || (type != SoField::NORMAL_FIELD && type != SoField::EVENTOUT_FIELD &&
                           type != SoField::EXPOSED_FIELD))
      continue;
    if (type == SoField::EVENTOUT_FIELD) eventOuts_.push_back(name);
    slot.call({scope_, QString::fromLatin1(name.getString()), world_.values().toScript(*field)});
  }
}

void ScriptInstance::received(void* instance, SoSensor* sensor) {
  auto* self = static_cast<ScriptInstance*>(instance);
  const SoField* field = static_cast<SoFieldSensor*>(sensor)->getAttachedField();
  SbName name;
  if (!field || !self->node_->getFieldName(field, name)) return;
  // Called by Coin, which no exception may cross: an event that cannot be kept is lost.
  try {
    std::unique_ptr<SoField> copy(static_cast<SoField*>(field->getTypeId().createInstance()));
    copy->copyFrom(*field);
    self->pending_.push_back({name, std::move(copy), self->world_.eventTime()});
  } catch (const std::bad_alloc&) {
    qWarning("%s : événement « %s » perdu, mémoire refusée", qUtf8Printable(self->shownName()),
             name.getString());
  }
}

bool ScriptInstance::call(const char* function, const QJSValueList& arguments) {
  if (world_.broken()) {
    stop();
    return false;
  }
  QJSValue callee = functions_.property(QLatin1String(function));
  if (!callee.isCallable()) return true;
  QJSValue result;
  const WatchStop stop = world_.runWatched([&] { result = callee.call(arguments); });
  return !ended(stop, result) && sendEventOuts();
}

bool ScriptInstance::sendEventOuts() {
  if (values_.isUndefined()) {
    values_ = scope_.property(QStringLiteral("__values"));
    assigned_ = scope_.property(QStringLiteral("__assigned"));
  }
  ScriptValues& values = world_.values();
  for (const SbName& name : eventOuts_) {
    const QString key = QString::fromLatin1(name.getString());
    SoField* field = node_->getField(name);
    // The value is the script's: reading it may run its code (getters, proxies), under the
    // same bounds as the script's calls.
    Fit fit = Fit::Done;
    const WatchStop stop = world_.runWatched([&] {
      const QJSValue value = values_.property(key);
      if (assigned_.property(key).toBool()) {
        assigned_.setProperty(key, false);
        fit = values.fromScript(value, *field);
      } else if (value.isObject() && !value.isArray()) {
        // A vector or colour changed in place (`position.x = 2`) is sent too.
        std::unique_ptr<SoField> now(static_cast<SoField*>(field->getTypeId().createInstance()));
        fit = values.fromScript(value, *now);
        if (fit == Fit::Done && !(*now == *field)) field->copyFrom(*now);
        if (fit == Fit::WrongType) fit = Fit::Done;  // an object of the script's own
      }
    });
    if (ended(stop, {})) return false;
    if (fit == Fit::WrongType)
      qWarning("%s : valeur de type incorrect pour « %s »", qUtf8Printable(shownName()),
               name.getString());
    if (fit == Fit::TooLarge) {
      fail(QStringLiteral("%1 : valeur trop grande pour « %2 » (%3) (script arrêté)")
               .arg(shownName(), key, ScriptValues::boundsText()));
      return false;
    }
  }
  return true;
}

bool ScriptInstance::ended(WatchStop stop, const QJSValue& result) {
  switch (stop) {
    case WatchStop::None:
      if (!result.isError()) return false;
      fail(QStringLiteral("%1, ligne %2 : %3 (script arrêté)")
               .arg(shownName())
               .arg(scriptLine(result))
               .arg(result.toString()));
      return true;
    case WatchStop::Time:
      fail(QStringLiteral("%1 interrompu : plus de %2 ms sans rendre la main (script arrêté)")
               .arg(shownName())
               .arg(ScriptWorld::kBound.count()));
      return true;
    case WatchStop::Memory:
      fail(QStringLiteral("%1 interrompu : plus de %2 Mo de mémoire pris en un appel "
                          "(script arrêté)")
               .arg(shownName())
               .arg(ScriptWatchdog::kMaxGrowthBytes >> 20));
      return true;
    case WatchStop::Broken:
      // The engine's own state went with the exception: no script of the world may run on it.
      world_.breakDown(QStringLiteral("%1 : mémoire refusée dans le moteur des scripts (tous "
                                      "les scripts du monde arrêtés)")
                           .arg(shownName()));
      return true;
  }
  return true;
}

void ScriptInstance::fail(const QString& line) {
  stop();
  world_.report(line);
}

}  // namespace pelorane::coin
