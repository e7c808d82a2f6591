// The rasterising device's drawing threads (see RasterPool.h). Threads are
// made with pthreads and their bookkeeping lives in C-library memory: the
// pool never allocates through the program's operator new.
#include "RasterPool.h"

#include <cstdlib>

#include "RasterBatch.h"

namespace rwraster {

TilePool::TilePool(int threads) : m_threads(threads < 1 ? 1 : threads) {
  if (m_threads == 1) return;
  m_workers = static_cast<pthread_t*>(std::malloc(sizeof(pthread_t) * static_cast<size_t>(m_threads)));
  if (!m_workers) {
    m_threads = 1;
    return;
  }
  for (int i = 0; i < m_threads; ++i) {
    if (pthread_create(&m_workers[i], nullptr, &TilePool::run, this) != 0) break;
    ++m_started;
  }
  if (m_started == 0) {
    std::free(m_workers);
    m_workers = nullptr;
    m_threads = 1;
  } else {
    m_threads = m_started;
  }
}

TilePool::~TilePool() {
  wait();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  for (int i = 0; i < m_started; ++i) pthread_join(m_workers[i], nullptr);
  std::free(m_workers);
}

void* TilePool::run(void* self) {
  static_cast<TilePool*>(self)->work();
  return nullptr;
}

void TilePool::work() {
  uint64_t seen = 0;
  for (;;) {
    const Batch* batch;
    int tiles;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
      if (m_stop) return;
      seen = m_generation;
      batch = m_batch;
      tiles = m_tiles;
    }
    for (;;) {
      const int tile = m_next.fetch_add(1, std::memory_order_relaxed);
      if (tile >= tiles) break;
      batch->drawTile(tile);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_busy == 0) m_done.notify_one();
  }
}

void TilePool::start(const Batch* batch, int tiles) {
  wait();
  if (tiles <= 0) return;
  if (m_started == 0) {
    for (int tile = 0; tile < tiles; ++tile) batch->drawTile(tile);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_batch = batch;
    m_tiles = tiles;
    m_next.store(0, std::memory_order_relaxed);
    m_busy = m_started;
    ++m_generation;
    m_pending = true;
  }
  m_wake.notify_all();
}

void TilePool::wait() {
  if (!m_pending) return;
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [&] { return m_busy == 0; });
  m_pending = false;
}

}  // namespace rwraster
