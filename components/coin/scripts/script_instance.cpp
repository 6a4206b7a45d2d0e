#include "script_instance.h"

#include <Inventor/VRMLnodes/SoVRMLScript.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <QFileInfo>
#include <QJSEngine>
#include <QRegularExpression>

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
      call(event.name.getString(), {world_.values().toScript(*event.value), event.time});
    }
    if (state_ == State::Running) call("eventsProcessed", {});
  }
}

void ScriptInstance::shutdown() {
  if (state_ == State::Running) call("shutdown", {});
  state_ = State::Stopped;
  sensors_.clear();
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
  if (!compile(source)) return;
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
  scope_ = world_.newScope(namingFile_);
  defineSlots();
  QJSEngine& engine = world_.engine();
  QJSValue result;
  const bool interrupted = world_.runWatched([&] {
    const QString label = source.file.isEmpty() ? shownName() : source.file;
    result = engine.evaluate(wrapped(source.text, functions), label, 1);
    if (!result.isError()) result = result.call({scope_});
  });
  if (result.isError() || interrupted) {
    fail(result, interrupted);
    return false;
  }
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
  std::unique_ptr<SoField> copy(static_cast<SoField*>(field->getTypeId().createInstance()));
  copy->copyFrom(*field);
  self->pending_.push_back({name, std::move(copy), self->world_.eventTime()});
}

bool ScriptInstance::call(const char* function, const QJSValueList& arguments) {
  QJSValue callee = functions_.property(QLatin1String(function));
  if (!callee.isCallable()) return true;
  QJSValue result;
  const bool interrupted = world_.runWatched([&] { result = callee.call(arguments); });
  if (result.isError() || interrupted) {
    fail(result, interrupted);
    return false;
  }
  sendEventOuts();
  return true;
}

void ScriptInstance::sendEventOuts() {
  if (values_.isUndefined()) {
    values_ = scope_.property(QStringLiteral("__values"));
    assigned_ = scope_.property(QStringLiteral("__assigned"));
  }
  for (const SbName& name : eventOuts_) {
    const QString key = QString::fromLatin1(name.getString());
    const QJSValue value = values_.property(key);
    SoField* field = node_->getField(name);
    if (assigned_.property(key).toBool()) {
      assigned_.setProperty(key, false);
      if (!world_.values().fromScript(value, *field))
        qWarning("%s : valeur de type incorrect pour « %s »", qUtf8Printable(shownName()),
                 name.getString());
    } else if (value.isObject() && !value.isArray()) {
      // A vector or colour changed in place (`position.x = 2`) is sent too.
      std::unique_ptr<SoField> now(static_cast<SoField*>(field->getTypeId().createInstance()));
      if (world_.values().fromScript(value, *now) && !(*now == *field)) field->copyFrom(*now);
    }
  }
}

void ScriptInstance::fail(const QJSValue& error, bool interrupted) {
  state_ = State::Stopped;
  sensors_.clear();
  pending_.clear();
  if (interrupted) {
    world_.report(
        QStringLiteral("%1 interrompu : plus de %2 ms sans rendre la main (script arrêté)")
            .arg(shownName())
            .arg(ScriptWorld::kBound.count()));
    return;
  }
  world_.report(QStringLiteral("%1, ligne %2 : %3 (script arrêté)")
                    .arg(shownName())
                    .arg(error.property(QStringLiteral("lineNumber")).toInt())
                    .arg(error.toString()));
}

}  // namespace pelorane::coin
