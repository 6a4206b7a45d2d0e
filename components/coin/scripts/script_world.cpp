/*
 * Finds the Scripts of a scene and runs them in one engine: each gets a ScriptInstance, registered
 * so that Coin's evaluation callback reaches it. Adoption follows Inlines into their parts and
 * Scripts into the Scripts they name, and nodes made later from text or a url go through it too.
 * Loading a url, replacing the scene and following a link wait for the event loop under
 * `followContext_`, whose end cancels what is still queued.
 */
#include "script_world.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLScript.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QFileInfo>
#include <QJSEngine>
#include <QTimer>

#include "reading/world_files.h"
#include "reading/world_reader.h"
#include "script_browser.h"
#include "script_instance.h"
#include "script_node.h"
#include "script_prelude.h"
#include "script_runtime.h"
#include "script_values.h"

namespace pelorane::coin {
namespace {

// The file an Inline's part was read from: its first url naming an existing file.
QString inlineFile(const SoVRMLInline& node, const QString& namingFile) {
  // Urls that do not resolve or name no file on disk are passed over; with none left, urls inside
  // the part resolve against the outer file.
  for (int i = 0; i < node.url.getNum(); ++i) {
    QString path = resolveUrl(QString::fromUtf8(node.url[i].getString()), namingFile);
    if (!path.isEmpty() && QFileInfo(path).isFile()) return path;
  }
  return namingFile;
}

// Scripts a script names in its SFNode and MFNode fields, which may be in no group.
std::vector<SoVRMLScript*> namedScripts(SoVRMLScript& script) {
  std::vector<SoVRMLScript*> named;
  const auto add = [&](SoNode* node) {
    if (node && node->isOfType(SoVRMLScript::getClassTypeId()))
      named.push_back(static_cast<SoVRMLScript*>(node));
  };
  const SoFieldData* fields = static_cast<const SoFieldContainer&>(script).getFieldData();
  for (int i = 0; i < fields->getNumFields(); ++i) {
    const SoField* field = fields->getField(&script, i);
    if (field->isOfType(SoSFNode::getClassTypeId())) {
      add(static_cast<const SoSFNode*>(field)->getValue());
    } else if (field->isOfType(SoMFNode::getClassTypeId())) {
      const auto* nodes = static_cast<const SoMFNode*>(field);
      for (int j = 0; j < nodes->getNum(); ++j) add((*nodes)[j]);
    }
  }
  return named;
}

}  // namespace

ScriptWorld::ScriptWorld(SoNode* root, QString worldFile, Report report, Follow follow)
    : worldFile_(std::move(worldFile)),
      report_(std::move(report)),
      follow_(std::move(follow)),
      followContext_(std::make_unique<QObject>()) {
  if (root) adopt(root, worldFile_);
}

ScriptWorld::~ScriptWorld() {
  // By index: a script's shutdown() may make nodes, and Scripts with them, which never run.
  // NOLINTNEXTLINE(modernize-loop-convert)
  for (std::size_t i = 0, count = scripts_.size(); i < count; ++i) scripts_[i]->shutdown();
  // Forgotten only after the shutdowns, and before the instances are destroyed: from here on
  // Coin's callback finds nothing for these nodes and does nothing.
  for (SoVRMLScript* node : adopted_) forgetScript(node);
}

int ScriptWorld::stoppedCount() const {
  int stopped = 0;
  for (const auto& script : scripts_) stopped += script->stopped() ? 1 : 0;
  return stopped;
}

void ScriptWorld::adopt(SoNode* root, const QString& namingFile) {
  SoSearchAction search;
  search.setType(SoVRMLScript::getClassTypeId());
  search.setInterest(SoSearchAction::ALL);
  // Scripts run wherever they are: under a Switch's other choices too.
  search.setSearchingAll(true);
  search.apply(root);
  const SoPathList& paths = search.getPaths();
  for (int i = 0; i < paths.getLength(); ++i) {
    SoNode* found = paths[i]->getTail();
    // A path ends at the Inline holding what was found, with the file it names.
    if (found->isOfType(SoVRMLInline::getClassTypeId())) {
      auto* part = static_cast<SoVRMLInline*>(found);
      // A part shown by two Inlines is adopted once, with the file of the first one met; this also
      // ends the recursion if a part comes up again inside itself. An Inline with nothing loaded
      // is skipped.
      if (part->getChildData() && parts_.insert(part->getChildData()).second)
        adopt(part->getChildData(), inlineFile(*part, namingFile));
    } else if (found->isOfType(SoVRMLScript::getClassTypeId())) {
      adoptScript(static_cast<SoVRMLScript*>(found), namingFile);
    }
  }
}

void ScriptWorld::adoptScript(SoVRMLScript* script, const QString& namingFile) {
  // Marked before its fields are followed, so two Scripts naming each other end: A adopts B, B
  // asks for A again and returns here.
  if (!adopted_.insert(script).second) return;
  // Started by the first Script, so a world without any pays for no engine and no watching thread.
  if (!engine_) startEngine();
  scripts_.push_back(std::make_unique<ScriptInstance>(script, *this, namingFile));
  // The runtime keeps this plain pointer. It stays good while `scripts_` grows, since the vector
  // moves the unique_ptrs and not the instances.
  rememberScript(script, scripts_.back().get());
  for (SoVRMLScript* named : namedScripts(*script)) adoptScript(named, namingFile);
}

void ScriptWorld::startEngine() {
  engine_ = std::make_unique<QJSEngine>();
  watchdog_ = std::make_unique<ScriptWatchdog>(*engine_);
  // Must come before ScriptValues and the scopes, which look up the classes and functions the
  // prelude defines.
  engine_->evaluate(scriptPrelude(), QLatin1String(kPreludeLabel));
  values_ = std::make_unique<ScriptValues>(*engine_);
  engine_->globalObject().setProperty(QStringLiteral("__world"),
                                      engine_->newQObject(new ScriptBrowser(*this, worldFile_)));
}

void ScriptWorld::breakDown(const QString& line) {
  broken_ = true;
  if (brokenDown_) return;
  // Set before the loop, so a call coming back through stop() or the report returns above, and the
  // line is reported once.
  brokenDown_ = true;
  for (const auto& script : scripts_) script->stop();
  report(line);
}

void ScriptWorld::report(const QString& line) const {
  qWarning("%s", qUtf8Printable(line));
  if (report_) report_(line);
}

double ScriptWorld::eventTime() const {
  const auto* realTime = static_cast<SoSFTime*>(SoDB::getGlobalField("realTime"));
  // Seconds from Coin's own clock field, so events carry the time the scene runs on; the system's
  // time serves only when that field is absent.
  return realTime ? realTime->getValue().getValue() : SbTime::getTimeOfDay().getValue();
}

QJSValue ScriptWorld::newScope(const QString& namingFile) {
  // Each scope gets a browser of its own, since the file that urls are relative to differs from
  // one Inline part to another.
  const QJSValue browser = engine_->newQObject(new ScriptBrowser(*this, namingFile));
  return engine_->globalObject().property(QStringLiteral("__scope")).call({browser});
}

QJSValue ScriptWorld::createVrmlFromString(const QString& text, QString* problem) {
  QJSValue nodes = engine_->globalObject().property(QStringLiteral("MFNode")).callAsConstructor();
  const StringScene scene = readVrmlString(text);
  if (!scene.group) {
    *problem = QStringLiteral("createVrmlFromString : %1").arg(scene.error);
    return nodes;
  }
  // Text has no file of its own, so urls in it are taken relative to the world's file.
  adopt(scene.group, worldFile_);
  for (int i = 0; i < scene.group->getNumChildren(); ++i)
    nodes.setProperty(static_cast<quint32>(i), values_->wrap(scene.group->getChild(i)));
  // Comes after the wrapping, as giving up this reference may destroy the group and its hold on
  // the children.
  scene.group->unref();
  return nodes;
}

void ScriptWorld::createVrmlFromUrl(const QStringList& urls, const QString& namingFile,
                                    SoNode* node, const QString& event) {
  node->ref();
  // Released whether the read happens or the world goes first.
  const std::shared_ptr<SoNode> held(node, [](SoNode* n) { n->unref(); });
  // Runs once control is back in the event loop, not inside the script's call. With
  // `followContext_` as its context the timer dies with the world, so `this` is valid whenever the
  // body runs.
  QTimer::singleShot(0, followContext_.get(), [this, urls, namingFile, held, event] {
    QString problem = QStringLiteral("aucune url");
    for (const QString& url : urls) {
      const QString path = resolveUrl(url, namingFile);
      if (path.isEmpty()) {
        problem = QStringLiteral("« %1 » n'est pas un fichier local").arg(url);
        continue;
      }
      // Read as an Inline part is: a regular file, within the bounds of a world.
      ReadResult read = readWorld(path);
      if (!read.root) {
        problem = QStringLiteral("%1 : %2").arg(QFileInfo(path).fileName(), read.error);
        continue;
      }
      adopt(read.root, path);
      // This field holds references to the children, which keeps them alive when the root is
      // released below.
      SoMFNode nodes;
      for (int i = 0; i < read.root->getNumChildren(); ++i)
        nodes.set1Value(i, read.root->getChild(i));
      read.root->unref();
      SoField* target = ScriptNode::fieldNamed(held.get(), event);
      if (target && target->isOfType(SoMFNode::getClassTypeId()))
        target->copyFrom(nodes);
      else
        qWarning("createVrmlFromURL : pas d'eventIn MFNode « %s »", qUtf8Printable(event));
      // The first world read ends the search, even when the node has no such MFNode field; later
      // urls serve only when a read fails.
      return;
    }
    qWarning("createVrmlFromURL : %s", qUtf8Printable(problem));
  });
}

void ScriptWorld::replaceWorld(const std::vector<SoNode*>& nodes) {
  if (!viewer_.replace) return;
  auto* world = new SoSeparator;
  // The reference `held` takes over; until the timer fires it is what keeps the new scene alive.
  world->ref();
  for (SoNode* node : nodes) world->addChild(node);
  const std::shared_ptr<SoSeparator> held(world, [](SoSeparator* w) { w->unref(); });
  QTimer::singleShot(0, followContext_.get(), [this, held] {
    // `held` gives up its own reference when the timer's function is destroyed, so the view needs
    // a second one, which is not released here.
    held->ref();  // for the view
    viewer_.replace(held.get());
  });
}

void ScriptWorld::follow(const QString& url, const QString& baseFile) {
  if (!follow_) return;
  // Captures a copy of the function instead of `this`, so following a link may replace this world
  // while the function is still running.
  QTimer::singleShot(0, followContext_.get(),
                     [follow = follow_, url, baseFile] { follow(url, baseFile); });
}

}  // namespace pelorane::coin
