// The rasterising device's drawing threads (see RasterPool.h). Threads are
// made with pthreads and their bookkeeping lives in C-library memory: the
// pool never allocates through the program's operator new.
#include "RasterPool.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <new>

#include "RasterBatch.h"

namespace rwraster {

namespace {
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "a futex word is a plain 32-bit word");

uint32_t* futexWord(std::atomic<uint32_t>* word) { return reinterpret_cast<uint32_t*>(word); }

// Sleeps while *word holds `value` (returns at once when it does not, and
// may return early: callers look again). A sleeper is woken only by a wake
// whose bits meet `bits`.
void futexWait(std::atomic<uint32_t>* word, uint32_t value, uint32_t bits = FUTEX_BITSET_MATCH_ANY) {
  syscall(SYS_futex, futexWord(word), FUTEX_WAIT_BITSET_PRIVATE, value, nullptr, nullptr, bits);
}

// Wakes every sleeper on `word` whose bits meet `bits`.
void futexWake(std::atomic<uint32_t>* word, uint32_t bits = FUTEX_BITSET_MATCH_ANY) {
  syscall(SYS_futex, futexWord(word), FUTEX_WAKE_BITSET_PRIVATE, INT_MAX, nullptr, nullptr, bits);
}

// Worker i sleeps on bit i mod 32.
uint32_t workerBit(int index) { return uint32_t{1} << (index % 32); }
uint32_t firstWorkersBits(int workers) { return workers >= 32 ? ~uint32_t{0} : (uint32_t{1} << workers) - 1; }
}  // namespace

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
  m_stop.store(true, std::memory_order_seq_cst);
  m_generation.fetch_add(uint32_t{1} << kHelperBits, std::memory_order_seq_cst);
  futexWake(&m_generation);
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
  uint64_t r = range.load(std::memory_order_acquire);
  for (;;) {
    const uint32_t first = static_cast<uint32_t>(r), end = static_cast<uint32_t>(r >> 32);
    if (first >= end) return false;
    const uint64_t next = front ? r + 1 : (uint64_t{end - 1} << 32) | first;
    // Acquire: the batch a band was filled for is seen whole by whoever
    // takes its tiles, even a worker still looking from an earlier batch.
    if (range.compare_exchange_weak(r, next, std::memory_order_acquire, std::memory_order_acquire)) {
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
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}
}  // namespace

void TilePool::work(int index) {
  uint32_t seen = 0;
  for (;;) {
    if (!spinUntil([&] { return m_generation.load(std::memory_order_acquire) != seen; })) {
      // Counted as a sleeper before looking again, so that start() either
      // sees the count and wakes it, or moved the number on before the
      // look (and the futex does not sleep).
      m_sleepers.fetch_add(1, std::memory_order_seq_cst);
      while (m_generation.load(std::memory_order_seq_cst) == seen) futexWait(&m_generation, seen, workerBit(index));
      m_sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
    seen = m_generation.load(std::memory_order_acquire);
    if (m_stop.load(std::memory_order_acquire)) return;
    if (index >= static_cast<int>(seen & kHelperMask)) continue;  // not one of this batch's threads
    // A worker that starts late may find every tile taken (and the caller
    // gone on to a later batch): it then draws nothing.
    finish(drawFrom(index, true) + drawOthers(index));
  }
}

int TilePool::drawFrom(int b, bool front) {
  int tile, drawn = 0;
  // The batch is read after the take: a tile taken is one of the current
  // batch, which stays as it is until that tile is counted done.
  while (take(b, front, &tile)) {
    m_batch->drawTile(tile);
    ++drawn;
  }
  return drawn;
}

int TilePool::drawOthers(int index) {
  int drawn = 0;
  for (int k = 1; k < m_threads; ++k) drawn += drawFrom((index + k) % m_threads, false);
  return drawn;
}

void TilePool::finish(int drawn) {
  if (drawn == 0) return;
  const uint32_t n = static_cast<uint32_t>(drawn);
  if (m_left.fetch_sub(n, std::memory_order_seq_cst) == n && m_callerSleeps.load(std::memory_order_seq_cst))
    futexWake(&m_left);
}

void TilePool::start(const Batch* batch, int tiles) {
  wait();
  if (tiles <= 0) return;
  if (m_started == 0) {
    for (int tile = 0; tile < tiles; ++tile) batch->drawTile(tile);
    return;
  }
  m_batch = batch;
  m_left.store(static_cast<uint32_t>(tiles), std::memory_order_relaxed);
  // A batch of n tiles that hold primitives keeps at most n threads busy:
  // the caller and n - 1 workers, the first ones (so each draws the same
  // band as in other batches of that size). The others are not woken.
  int drawn = 0;
  for (int tile = 0; tile < tiles && drawn <= m_started; ++tile)
    drawn += batch->tileStart[static_cast<size_t>(tile) + 1] > batch->tileStart[static_cast<size_t>(tile)];
  int helpers = drawn - 1 < m_started ? (drawn > 1 ? drawn - 1 : 0) : m_started;
  if (helpers > static_cast<int>(kHelperMask)) helpers = static_cast<int>(kHelperMask);
  m_helpers = helpers;
  // Bands 0 to m_helpers - 1 are the workers', the last the caller's.
  const uint64_t parts = static_cast<uint64_t>(m_helpers) + 1;
  for (int i = 0; i < m_threads; ++i) {
    const int part = i == m_threads - 1 ? m_helpers : i;
    uint64_t first = 0, end = 0;
    if (part <= m_helpers && (i < m_helpers || i == m_threads - 1)) {
      first = static_cast<uint64_t>(tiles) * static_cast<uint64_t>(part) / parts;
      end = static_cast<uint64_t>(tiles) * static_cast<uint64_t>(part + 1) / parts;
    }
    m_bands[i].range.store(first | (end << 32), std::memory_order_release);
  }
  m_pending = true;
  if (m_helpers == 0) return;  // the caller draws it all when it waits
  // Everything above is published by this store; the batch's workers
  // asleep, or about to sleep, are woken by the one call.
  const uint32_t number = (m_generation.load(std::memory_order_relaxed) >> kHelperBits) + 1;
  m_generation.store((number << kHelperBits) | static_cast<uint32_t>(m_helpers), std::memory_order_seq_cst);
  // Every 65,536th batch wakes all sleepers, so that none sleeps through
  // the number's wrap (2^24 batches) and misses a batch it is to help with
  // (the caller would draw that batch's tiles alone).
  const uint32_t bits = number % 65536 == 0 ? FUTEX_BITSET_MATCH_ANY : firstWorkersBits(m_helpers);
  if (m_sleepers.load(std::memory_order_seq_cst) > 0) futexWake(&m_generation, bits);
}

void TilePool::wait() {
  if (!m_pending) return;
  // The caller's own band (the last), then what the workers have not
  // taken; then it waits for the tiles the workers are drawing, not for
  // workers that have yet to start.
  const int own = m_threads - 1;
  const int drawn = drawFrom(own, true) + drawOthers(own);
  m_left.fetch_sub(static_cast<uint32_t>(drawn), std::memory_order_seq_cst);
  if (!spinUntil([&] { return m_left.load(std::memory_order_acquire) == 0; })) {
    m_callerSleeps.store(true, std::memory_order_seq_cst);
    for (uint32_t left; (left = m_left.load(std::memory_order_seq_cst)) != 0;) futexWait(&m_left, left);
    m_callerSleeps.store(false, std::memory_order_relaxed);
  }
  m_pending = false;
}

}  // namespace rwraster
