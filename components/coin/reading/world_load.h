// One load of a world: its files read and scanned on a thread of its own, so the window stays
// live, then its scene built on the GUI thread, where Coin must run.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <thread>

#include "load_progress.h"
#include "world_files.h"
#include "world_reader.h"

class QObject;

namespace pelorane::coin {

class WorldLoad {
 public:
  // Starts reading `path`, with what `files` read of it already; `ready` runs later on
  // `context`'s thread, once the files are read (or the load was stopped), unless `context`
  // is gone by then.
  WorldLoad(const QString& path, WorldFiles files, QObject* context, std::function<void()> ready);
  // Stops the reading and waits for its thread, which notices within a few milliseconds.
  ~WorldLoad();
  WorldLoad(const WorldLoad&) = delete;
  WorldLoad& operator=(const WorldLoad&) = delete;

  // How far the reading has gone, in thousandths.
  int permille() const { return progress_.permille(); }

  // After `ready`: the scene, built from what was read.
  ReadResult finish();

 private:
  LoadProgress progress_;
  WorldFiles files_;
  std::shared_ptr<PreparedFile> world_;
  std::thread thread_;
};

}  // namespace pelorane::coin
