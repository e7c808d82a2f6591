// The rasterising device's drawing threads. A batch's tiles, row by row,
// are cut into one band of neighbouring tiles per thread: each thread draws
// its own band from the front, then takes tiles from the back of the bands
// of threads still busy. So neighbouring tiles are drawn by one thread one
// after the other rather than by two at once, a thread draws the same band
// of the picture frame after frame (its pixels stay in that processor's
// cache), and no thread idles while work is left. A thread out of work,
// and the caller waiting for it, look again for 50 microseconds before they
// sleep: the next camera update's work often follows at once, and a thread
// woken from sleep starts late. Sleeping threads wait on the batch's number
// itself (a futex), and start() wakes the batch's workers with one call, so
// each starts on its own processor at once: none waits for a lock another
// woken thread holds. A batch with fewer tiles to draw than threads wakes
// only as many workers as it can keep busy (none for a single tile). The
// caller waits for the batch's tiles, not its workers: one woken late (its
// processor busy) finds the tiles drawn and holds up nothing. The thread
// that draws the last tile wakes the caller only when the caller sleeps. The
// calling thread is one of the pool's threads: it has a band of its own,
// drawn when it waits (so a caller that goes on with other work after
// start() has the workers draw meanwhile).
// With one thread the tiles are drawn on the calling thread when the work
// starts.
//
// start() and wait() are called from the device's (main) thread only, one
// batch at a time; the batch must not change between them.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdint>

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
  // Takes and draws the tiles of band `b` from its front or back; returns
  // how many.
  int drawFrom(int b, bool front);
  // Takes and draws what is left of every band but `index`'s, from their
  // backs; returns how many.
  int drawOthers(int index);
  // Counts `drawn` tiles of a worker's done, waking the caller when they
  // were the last.
  void finish(int drawn);

  int m_threads = 1;
  pthread_t* m_workers = nullptr;
  Worker* m_workerInfo = nullptr;
  Band* m_bands = nullptr;
  int m_started = 0;
  const Batch* m_batch = nullptr;  // written before m_generation moves on
  int m_helpers = 0;               // workers 0 to m_helpers - 1 draw the current batch
  bool m_pending = false;
  // The number of the batch the workers are to draw (wraps) above its
  // m_helpers in the low bits, in one word so that a worker reads both at
  // once; and whether they are to end instead. The workers sleep on it.
  static constexpr int kHelperBits = 8;
  static constexpr uint32_t kHelperMask = (uint32_t{1} << kHelperBits) - 1;
  alignas(64) std::atomic<uint32_t> m_generation{0};
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_sleepers{0};  // workers asleep on m_generation, or about to be
  // Tiles of the current batch not yet drawn; the caller sleeps on it.
  alignas(64) std::atomic<uint32_t> m_left{0};
  std::atomic<bool> m_callerSleeps{false};
};

}  // namespace rwraster
