#include "world_load.h"

#include <QMetaObject>
#include <QObject>

#include <pthread.h>

namespace pelorane::coin {

WorldLoad::WorldLoad(const QString& path, WorldFiles files, QObject* context,
                     std::function<void()> ready)
    : files_(std::move(files.observedBy(&progress_))),
      thread_([this, path, context, ready = std::move(ready)] {
        // Named, so profilers and debuggers tell it from the GUI thread.
        pthread_setname_np(pthread_self(), "pelorane-load");
        world_ = files_.prepareWorld(path);
        // The owner of this load also owns `context` and joins this thread before deleting
        // it, so the context is alive here; Qt drops the call if it is deleted before it runs.
        QMetaObject::invokeMethod(context, ready, Qt::QueuedConnection);
      }) {}

WorldLoad::~WorldLoad() {
  progress_.requestStop();
  thread_.join();
}

ReadResult WorldLoad::finish() {
  if (!world_) {
    ReadResult stopped;
    stopped.error = QStringLiteral("chargement interrompu");
    return stopped;
  }
  return buildWorld(files_, world_);
}

}  // namespace pelorane::coin
