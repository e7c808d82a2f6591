// The rasterising device's drawing threads: a batch's tiles are handed out
// one at a time to whichever thread is free. With one thread the tiles are
// drawn on the calling thread when the work starts.
//
// start() and wait() are called from the device's (main) thread only, one
// batch at a time; the batch must not change between them.
#pragma once
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace rwraster {

struct Batch;

class TilePool {
 public:
  explicit TilePool(int threads);
  ~TilePool();
  TilePool(const TilePool&) = delete;
  TilePool& operator=(const TilePool&) = delete;

  int threads() const { return m_threads; }
  // Starts drawing every tile of `batch`.
  void start(const Batch* batch, int tiles);
  // Returns when the started work is done (at once when none is).
  void wait();

 private:
  static void* run(void* self);
  void work();

  int m_threads = 1;
  pthread_t* m_workers = nullptr;
  int m_started = 0;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  uint64_t m_generation = 0;
  bool m_stop = false;
  const Batch* m_batch = nullptr;
  int m_tiles = 0;
  std::atomic<int> m_next{0};
  int m_busy = 0;  // workers still on the current generation
  bool m_pending = false;
};

}  // namespace rwraster
