// The rasterising device's drawing threads (see RasterPool.h). Threads are
// made with pthreads and their bookkeeping lives in C-library memory: the
// pool never allocates through the program's operator new.
#include "RasterPool.h"

#include <chrono>
#include <cstdlib>
#include <new>

#include "RasterBatch.h"

namespace rwraster {

TilePool::TilePool(int threads) : m_threads(threads < 1 ? 1 : threads) {
  if (m_threads == 1) return;
  // The calling thread is one of the drawing threads: it draws while it
  // waits, so the pool starts one worker fewer and keeps a band for it.
  const size_t n = static_cast<size_t>(m_threads);
  m_workers = static_cast<pthread_t*>(std::malloc(sizeof(pthread_t) * n));
  m_workerInfo = static_cast<Worker*>(std::malloc(sizeof(Worker) * n));
  m_bands = static_cast<Band*>(std::aligned_alloc(alignof(Band), sizeof(Band) * n));
  if (!m_workers || !m_workerInfo || !m_bands) {
    std::free(m_workers);
    std::free(m_workerInfo);
    std::free(m_bands);
    m_workers = nullptr;
    m_workerInfo = nullptr;
    m_bands = nullptr;
    m_threads = 1;
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    new (&m_bands[i]) Band;
    m_bands[i].range.store(0, std::memory_order_relaxed);
  }
  for (int i = 0; i < m_threads - 1; ++i) {
    m_workerInfo[i] = Worker{this, i};
    if (pthread_create(&m_workers[i], nullptr, &TilePool::run, &m_workerInfo[i]) != 0) break;
    ++m_started;
  }
  if (m_started == 0) {
    std::free(m_workers);
    std::free(m_workerInfo);
    std::free(m_bands);
    m_workers = nullptr;
    m_workerInfo = nullptr;
    m_bands = nullptr;
    m_threads = 1;
  } else {
    m_threads = m_started + 1;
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
  std::free(m_workerInfo);
  std::free(m_bands);
}

void* TilePool::run(void* worker) {
  Worker* w = static_cast<Worker*>(worker);
  w->pool->work(w->index);
  return nullptr;
}

bool TilePool::take(int b, bool front, int* tile) {
  std::atomic<uint64_t>& range = m_bands[b].range;
  uint64_t r = range.load(std::memory_order_relaxed);
  for (;;) {
    const uint32_t first = static_cast<uint32_t>(r), end = static_cast<uint32_t>(r >> 32);
    if (first >= end) return false;
    const uint64_t next = front ? r + 1 : (uint64_t{end - 1} << 32) | first;
    if (range.compare_exchange_weak(r, next, std::memory_order_relaxed)) {
      *tile = static_cast<int>(front ? first : end - 1);
      return true;
    }
  }
}

namespace {
// How long a thread that is out of work keeps looking for more before it
// sleeps: a camera update's work often follows the last at once, and a
// sleeping thread takes a while to wake.
constexpr auto kSpin = std::chrono::microseconds(50);

template <class Ready>
bool spinUntil(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (int i = 0;; ++i) {
    if (ready()) return true;
    if ((i & 63) == 63 && std::chrono::steady_clock::now() > until) return false;
  }
}
}  // namespace

void TilePool::work(int index) {
  uint64_t seen = 0;
  for (;;) {
    const Batch* batch;
    spinUntil([&] { return m_published.load(std::memory_order_acquire) != seen; });
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
      if (m_stop) return;
      seen = m_generation;
      batch = m_batch;
    }
    int tile;
    while (take(index, true, &tile)) batch->drawTile(tile);
    drawOthers(batch, index);
    if (m_busy.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_done.notify_one();
    }
  }
}

void TilePool::drawOthers(const Batch* batch, int index) {
  int tile;
  for (int k = 1; k < m_threads; ++k) {
    const int victim = (index + k) % m_threads;
    while (take(victim, false, &tile)) batch->drawTile(tile);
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
    const uint64_t bands = static_cast<uint64_t>(m_threads);
    for (int i = 0; i < m_threads; ++i) {
      const uint64_t first = static_cast<uint64_t>(tiles) * static_cast<uint64_t>(i) / bands;
      const uint64_t end = static_cast<uint64_t>(tiles) * static_cast<uint64_t>(i + 1) / bands;
      m_bands[i].range.store(first | (end << 32), std::memory_order_relaxed);
    }
    m_busy.store(m_started, std::memory_order_relaxed);
    ++m_generation;
    m_published.store(m_generation, std::memory_order_release);
    m_pending = true;
  }
  m_wake.notify_all();
}

void TilePool::wait() {
  if (!m_pending) return;
  // The caller's own band (the last), then what the workers have not taken.
  const int own = m_threads - 1;
  int tile;
  while (take(own, true, &tile)) m_batch->drawTile(tile);
  drawOthers(m_batch, own);
  if (!spinUntil([&] { return m_busy.load(std::memory_order_acquire) == 0; })) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_busy.load(std::memory_order_acquire) == 0; });
  }
  m_pending = false;
}

}  // namespace rwraster
