// The rasterising device's drawing threads. A batch's tiles, row by row,
// are cut into one band of neighbouring tiles per thread: each thread draws
// its own band from the front, then takes tiles from the back of the bands
// of threads still busy. So neighbouring tiles are drawn by one thread one
// after the other rather than by two at once, a thread draws the same band
// of the picture frame after frame (its pixels stay in that processor's
// cache), and no thread idles while work is left. A thread out of work,
// and the caller waiting for it, look again for 50 microseconds before they
// sleep: the next camera update's work often follows at once, and a thread
// woken from sleep starts late. The calling thread is one of the pool's
// threads: it has a band of its own, drawn when it waits (so a caller that
// goes on with other work after start() has the workers draw meanwhile).
// With one thread the tiles are drawn on the calling thread when the work
// starts.
//
// start() and wait() are called from the device's (main) thread only, one
// batch at a time; the batch must not change between them.
#pragma once
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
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
  // The tiles [front, back) of a band not yet taken, in one word so that
  // its owner (from the front) and others (from the back) take each tile
  // once. A cache line of its own.
  struct alignas(64) Band {
    std::atomic<uint64_t> range;
  };
  struct Worker {
    TilePool* pool;
    int index;
  };
  static void* run(void* worker);
  void work(int index);
  // Takes a tile of band `b`, from its front or its back; false when the
  // band is empty.
  bool take(int b, bool front, int* tile);
  // Takes and draws what is left of every band but `index`'s, from their backs.
  void drawOthers(const Batch* batch, int index);

  int m_threads = 1;
  pthread_t* m_workers = nullptr;
  Worker* m_workerInfo = nullptr;
  Band* m_bands = nullptr;
  int m_started = 0;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  uint64_t m_generation = 0;
  bool m_stop = false;
  const Batch* m_batch = nullptr;
  std::atomic<uint64_t> m_published{0};  // m_generation, for workers looking without the lock
  std::atomic<int> m_busy{0};  // workers still on the current generation
  bool m_pending = false;
};

}  // namespace rwraster
