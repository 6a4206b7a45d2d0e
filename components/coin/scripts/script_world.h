// The scripts of one world shown by a control: one engine for all of them, each in a scope of
// its own, each stopped on its own when it fails or runs too long, the rest of the world going
// on. The engine has no file or network access; a script reads nothing.
#pragma once

#include <QJSValue>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "script_watchdog.h"

class QJSEngine;
class QObject;
class SoNode;
class SoSeparator;
class SoVRMLScript;

namespace pelorane::coin {

class ScriptInstance;
class ScriptValues;

class ScriptWorld {
 public:
  // What one call of a script (initialize(), one event) may take.
  static constexpr std::chrono::milliseconds kBound{100};

  using Report = std::function<void(const QString& line)>;
  using Follow = std::function<void(const QString& url, const QString& baseFile)>;

  // What the view showing the world tells its scripts, and does for them. Without a view, the
  // speed and frame rate are 0 and a world put in place of this one is not shown.
  struct Viewer {
    std::function<double()> speed = [] { return 0.0; };      // metres a second
    std::function<double()> frameRate = [] { return 0.0; };  // frames a second
    // Shows `world` (referenced for the callee) in place of this world.
    std::function<void(SoSeparator* world)> replace;
  };

  // Takes over the Script nodes of `root`, read from `worldFile`: each runs when Coin first
  // asks for it. `report` hears of each script stopped; `follow` of the urls scripts load.
  ScriptWorld(SoNode* root, QString worldFile, Report report, Follow follow = {});
  // shutdown() of each script still running.
  ~ScriptWorld();
  ScriptWorld(const ScriptWorld&) = delete;
  ScriptWorld& operator=(const ScriptWorld&) = delete;

  int scriptCount() const { return static_cast<int>(scripts_.size()); }
  int stoppedCount() const;

  // For the scripts.
  QJSEngine& engine() { return *engine_; }
  ScriptValues& values() { return *values_; }
  // Runs a call of a script under the bounds. Once a C++ exception has gone through the
  // engine its state is lost: no call runs after it.
  template <typename Call>
  WatchStop runWatched(Call&& call) {
    if (broken_) return WatchStop::Broken;
    try {
      return pelorane::coin::runWatched(*watchdog_, kBound, std::forward<Call>(call));
    } catch (const std::exception&) {
      broken_ = true;
      return WatchStop::Broken;
    }
  }
  bool broken() const { return broken_; }
  // Every script stops, with one line saying why, once; the engine is not called again.
  void breakDown(const QString& line);
  void report(const QString& line) const;
  double eventTime() const;
  const QString& worldFile() const { return worldFile_; }
  QJSValue newScope(const QString& namingFile);
  // The nodes as an MFNode; their Scripts run like the world's. Sets `problem` when the text
  // cannot be read.
  QJSValue createVrmlFromString(const QString& text, QString* problem);
  // Later, from the event loop, so that the script asking is not unloaded under its feet.
  void follow(const QString& url, const QString& baseFile);
  // Later, from the event loop: the first of `urls` (relative to `namingFile`) that reads as a
  // world, read as an Inline part is, its Scripts run like the world's, its nodes sent as an
  // MFNode to `node`'s eventIn `event`.
  void createVrmlFromUrl(const QStringList& urls, const QString& namingFile, SoNode* node,
                         const QString& event);
  // Later, from the event loop: the view shows `nodes` as its world.
  void replaceWorld(const std::vector<SoNode*>& nodes);

  void setViewer(Viewer viewer) { viewer_ = std::move(viewer); }
  const Viewer& viewer() const { return viewer_; }

 private:
  void adopt(SoNode* root, const QString& namingFile);
  void adoptScript(SoVRMLScript* script, const QString& namingFile);
  void startEngine();

  QString worldFile_;
  Report report_;
  Follow follow_;
  Viewer viewer_;
  // The engine goes last: the values and scopes the rest holds belong to it.
  std::unique_ptr<QJSEngine> engine_;
  std::unique_ptr<ScriptWatchdog> watchdog_;
  std::unique_ptr<ScriptValues> values_;
  std::vector<std::unique_ptr<ScriptInstance>> scripts_;
  std::set<SoVRMLScript*> adopted_;
  std::set<SoNode*> parts_;                 // the Inline parts searched
  std::unique_ptr<QObject> followContext_;  // later follows run under it, and go with it
  bool broken_ = false;                     // the engine is not to be called again
  bool brokenDown_ = false;                 // every script was stopped for it, and the user told
};

}  // namespace pelorane::coin
