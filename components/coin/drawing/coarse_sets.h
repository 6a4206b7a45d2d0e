// The coarse copies of a shown world's large face sets: made on a thread of their own once the
// world is on screen, drawn instead of the sets while the view moves (MovingDetail).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

class QObject;
class SoNode;

namespace pelorane::coin {

class CoarseSets {
 public:
  // Starts making the copies of the IndexedFaceSets under `root` of 4096 coordIndex entries or
  // more that nothing can change and that have no colours or texture coordinates (the same
  // test as the normals made ahead, over more fields), all together about 100,000 triangles,
  // 1 to 5 % of theirs. `ready` runs on this thread's event loop once they are made, unless
  // this object is gone by then. `root` must outlive this object.
  CoarseSets(SoNode* root, std::function<void()> ready);
  // Stops the thread and waits for it, which notices between two sets.
  ~CoarseSets();
  CoarseSets(const CoarseSets&) = delete;
  CoarseSets& operator=(const CoarseSets&) = delete;

  // After `ready`, on the thread that made this: builds the copies' nodes.
  void finish();

  // The copy of the face set `node`, after finish(); nullptr when it has none.
  SoNode* copyOf(const SoNode* node) const;
  std::size_t size() const { return copies_.size(); }

 private:
  struct Source;
  struct Made;
  void make();

  std::vector<Source> sources_;
  std::vector<Made> made_;
  std::unordered_map<const SoNode*, SoNode*> copies_;  // each copy referenced
  std::atomic<bool> stop_{false};
  std::unique_ptr<QObject> receiver_;  // of `ready`, which goes with it
  std::thread thread_;
};

}  // namespace pelorane::coin
