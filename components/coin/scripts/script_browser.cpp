/*
 * Answers the calls a script makes on its Browser object, mostly by handing them to the
 * ScriptWorld it belongs to. Node arguments arrive as script values and are unwrapped to Coin
 * nodes first. Failures go back as errors thrown in the script's engine, since a C++ exception
 * must not pass through it. Only routes are made here directly, through SoDB.
 */
#include "script_browser.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoNode.h>

#include <QJSEngine>
#include <QUrl>
#include <new>
#include <utility>
#include <vector>

#include "script_values.h"
#include "script_world.h"

namespace pelorane::coin {

ScriptBrowser::ScriptBrowser(ScriptWorld& world, QString namingFile)
    : world_(world), namingFile_(std::move(namingFile)) {}

QString ScriptBrowser::getName() const { return QStringLiteral("Pelorane"); }

QString ScriptBrowser::getVersion() const { return QStringLiteral(PELORANE_VERSION); }

double ScriptBrowser::getTime() const { return world_.eventTime(); }

QString ScriptBrowser::getWorldURL() const {
  return QUrl::fromLocalFile(world_.worldFile()).toString();
}

void ScriptBrowser::setDescription(const QString& text) const {
  qInfo("Description : %s", qUtf8Printable(text));
}

void ScriptBrowser::print(const QString& text) const { qInfo("%s", qUtf8Printable(text)); }

QJSValue ScriptBrowser::createVrmlFromString(const QString& text) {
  QString problem;
  QJSValue nodes;
  // Called by the engine, which no C++ exception may cross.
  try {
    nodes = world_.createVrmlFromString(text, &problem);
  } catch (const std::bad_alloc&) {
    // The literal is laid out at compile time, so this message needs no allocation when memory has
    // just run out.
    problem = QStringLiteral("createVrmlFromString : mémoire refusée");
  }
  // throwError only marks the error in the engine; the script sees it once this method has
  // returned, in place of `nodes`.
  if (!problem.isEmpty()) world_.engine().throwError(problem);
  return nodes;
}

// The second list is ignored, and an empty first list does nothing.
void ScriptBrowser::loadURL(const QStringList& urls, const QStringList&) {
  if (!urls.isEmpty()) world_.follow(urls.first(), namingFile_);
}

void ScriptBrowser::createVrmlFromURL(const QStringList& urls, const QJSValue& node,
                                      const QString& event) {
  SoNode* target = ScriptValues::unwrap(node);
  if (!target) {
    world_.engine().throwError(QJSValue::TypeError,
                               QStringLiteral("createVrmlFromURL : nœud attendu"));
    return;
  }
  world_.createVrmlFromUrl(urls, namingFile_, target, event);
}

// Entries that do not unwrap to a node are skipped and the others keep their order: [a, 5, b]
// shows a and b. A value without a length counts as zero entries, and the world is then given an
// empty list.
void ScriptBrowser::replaceWorld(const QJSValue& nodes) {
  std::vector<SoNode*> shown;
  const int count = nodes.property(QStringLiteral("length")).toInt();
  for (int i = 0; i < count; ++i) {
    if (SoNode* one = ScriptValues::unwrap(nodes.property(static_cast<quint32>(i))))
      shown.push_back(one);
  }
  world_.replaceWorld(shown);
}

double ScriptBrowser::getCurrentSpeed() const { return world_.viewer().speed(); }

double ScriptBrowser::getCurrentFrameRate() const { return world_.viewer().frameRate(); }

void ScriptBrowser::route(const QJSValue& from, const QString& eventOut, const QJSValue& to,
                          const QString& eventIn, bool add) {
  SoNode* source = ScriptValues::unwrap(from);
  SoNode* target = ScriptValues::unwrap(to);
  if (!source || !target) {
    world_.engine().throwError(QJSValue::TypeError, QStringLiteral("route : nœud attendu"));
    return;
  }
  // These locals own the bytes that constData points to, so they have to last until the route call
  // returns.
  const QByteArray out = eventOut.toUtf8();
  const QByteArray in = eventIn.toUtf8();
  if (add) {
    SoDB::createRoute(source, out.constData(), target, in.constData());
  } else {
    SoDB::removeRoute(source, out.constData(), target, in.constData());
  }
}

}  // namespace pelorane::coin
