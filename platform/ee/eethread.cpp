// Console threads and semaphores over host threads.
//
// Every console thread is a host thread (pthread, so that creating one never
// allocates from the program's heap). The kernel model keeps one table of
// thread records and one of semaphores under a single lock, with a single
// condition variable broadcast on every change for the blocking waits: the
// tables are small and those waits are rare, so simplicity wins over finer
// locking. The wait for the processor (below) is the exception: it is the
// movie player's every turn, so each thread waits for it on a word of its
// own, and a change wakes only a thread that may now run, once the lock is
// released (a thread woken under the lock would only stop again on it).
//
// Blocking points are SleepThread and WaitSema (and a thread's start). A
// thread in single-step mode stops at every blocking point, even one that
// would not block, and waits there to be granted a step (eeThreadStep); the
// step lets it take its wake-up or semaphore and run to its next blocking
// point while the stepping caller waits. A thread asked to terminate leaves
// at its next blocking point by unwinding its stack (a private exception
// caught by the thread's trampoline).
//
// Host threads the kernel did not create (the program's main thread, test
// threads) all count as the main thread, id 1.
//
// One processor for a priority. Host threads run side by side; where the
// console's single processor matters (the movie player's three threads of
// priority 1 that hand the processor on by RotateThreadReadyQueue), the
// first rotation at a priority p turns on the console's rule for p: its
// threads run one at a time, in ready-queue order. Every started thread
// has a place in the ready queue of its priority (the order it became
// ready: started, woken, its priority changed, or rotated to the end). The
// holder of p is the ready thread of p that stands first; it runs until it
// blocks, ends or rotates. The others wait at their next kernel call (and
// a started one before its entry) until they stand first. A thread of a
// less urgent priority waits at its next kernel call while a thread of p is
// ready, so the file server's worker never runs during a movie. The rule
// for p ends when fewer than two started threads of p are left: one thread
// has nothing to share the processor with, and a program whose main thread
// keeps priority p after a movie (the harnesses start it at 1) must not hold
// its other threads for ever. A woken thread takes its
// place at the queue's end when it finds itself woken, so threads woken at
// one moment line up in the host's order (no caller relies on that order).
// Single-stepped threads stay outside the rule, and interrupt handlers
// never wait.
//
// Virtual time: a rotation costs 1/180 s (three threads' turn, one field),
// advanced on the rotating thread before it gives the processor away, so
// the interrupt handlers of the blanks it passes run on that thread.
//
// Hand-off jitter (eeKernelSetJitter, or QUIMBLES_KERNEL_JITTER in the
// environment) puts random host yields and short sleeps at the points where
// one thread hands work or the processor to another, to widen the windows
// of races while hunting them; off, each point costs one load.
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "eekernel.h"
#include "eekernelPrivate.h"

namespace {

constexpr int kMaxThreads = 64;     // ids 1 .. kMaxThreads; id 1 is the main thread
constexpr int kMaxSemaphores = 64;  // ids 1 .. kMaxSemaphores
constexpr int kMainThread = 1;
constexpr int kMainPriority = 1;
constexpr int kLowestPriority = 127;
constexpr int kTerminateWaitMs = 10000;  // DeleteThread's bound without a wait limit

enum class ThreadState : unsigned char { Free, Dormant, Started, Ended };
enum class Park : unsigned char { None, Start, Sleep, Sema };

struct ThreadRecord {
  ThreadState state = ThreadState::Free;
  void (*entry)(void*) = nullptr;
  void* arg = nullptr;
  int initPriority = 0;
  int priority = 0;
  int wakeupCount = 0;
  bool singleStep = false;
  bool terminate = false;
  bool waiting = false;      // blocked in SleepThread / WaitSema (free-running thread)
  bool hostJoinable = false;
  bool joining = false;
  pthread_t host{};
  // Single-step gate.
  Park park = Park::None;    // where the thread stands parked
  int parkSema = 0;
  bool go = false;           // a step was granted
  bool stepping = false;     // the stepper waits for the thread to park again
  // Ready queue: the ready threads of one priority in ascending `readySeq`.
  uint64_t readySeq = 0;
};

// A semaphore's count is atomic: a thread that is not single-stepped takes
// or gives a unit without the kernel lock (the worker and the polling main
// thread meet on one semaphore per request step); only a wait that must
// block, and the notification of blocked waiters, take the lock.
struct SemaRecord {
  std::atomic<bool> used{false};
  std::atomic<int> count{0};
  int maxCount = 0;
  unsigned generation = 0;
};

std::mutex g_lock;

// ---- the wait for the processor: one word per thread record ----------------
//
// A thread that must wait for its turn reads its record's word under the
// lock, releases the lock and sleeps on the word (a futex) until the word
// changes. A change that lets it run bumps the word under the lock and
// notes the record in the changing thread's pending set; the wake-up call
// itself is made when that thread releases the lock, so that the woken
// thread finds the lock free. The main thread's record may stand for several
// host threads: its word wakes them all.
std::atomic<uint32_t> g_turnWord[kMaxThreads];
int g_turnWaiters[kMaxThreads] = {};        // under g_lock
thread_local uint64_t t_pendingWakes = 0;   // records whose word this thread bumped
static_assert(kMaxThreads <= 64, "one pending bit a thread record");

void futexWake(std::atomic<uint32_t>* word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// Sleeps while `*word` holds `seen`, at most `timeout` when one is given.
void futexWait(std::atomic<uint32_t>* word, uint32_t seen, const struct timespec* timeout) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, seen, timeout, nullptr, 0);
}

void flushWakes() {
  while (t_pendingWakes != 0) {
    const int i = __builtin_ctzll(t_pendingWakes);
    t_pendingWakes &= t_pendingWakes - 1;
    futexWake(&g_turnWord[i]);
  }
}

// The kernel lock; releasing it makes the wake-up calls of the turns it
// handed on (see above).
class Lock {
 public:
  explicit Lock(std::mutex& mutex) : m_mutex(mutex) { lock(); }
  ~Lock() {
    if (m_owns) unlock();
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  void lock() {
    m_mutex.lock();
    m_owns = true;
  }
  void unlock() {
    m_owns = false;
    m_mutex.unlock();
    flushWakes();
  }

 private:
  std::mutex& m_mutex;
  bool m_owns = false;
};

// The kernel's one condition: every state change notifies it. It counts its
// waiters (under g_lock) so that a change nobody waits for (the common
// SignalSema of an uncontended semaphore) costs no wake-up call.
class KernelCondition {
 public:
  template <typename Lock, typename Ready>
  void wait(Lock& lock, Ready ready) {
    ++m_waiters;
    m_cv.wait(lock, ready);
    --m_waiters;
  }
  template <typename Lock, typename Deadline, typename Ready>
  bool wait_until(Lock& lock, const Deadline& deadline, Ready ready) {
    ++m_waiters;
    const bool result = m_cv.wait_until(lock, deadline, ready);
    --m_waiters;
    return result;
  }
  void notify_all() {
    if (m_waiters.load() > 0) m_cv.notify_all();
  }
  // For a change made without the kernel lock (a semaphore count): the
  // waiters are counted before they test their condition, so a waiter that
  // missed the change is seen here and woken under the lock.
  template <typename Mutex>
  void notify_all_unlocked(Mutex& mutex) {
    if (m_waiters.load() == 0) return;
    std::lock_guard<Mutex> guard(mutex);
    m_cv.notify_all();
  }

 private:
  std::condition_variable_any m_cv;  // waits with the kernel Lock, so its wake-ups are made
  std::atomic<int> m_waiters{0};
};
KernelCondition g_changed;
ThreadRecord g_threads[kMaxThreads];
// Every record that is not free lies below this index: the walks over the
// table (at every turn of the processor) stop there.
int g_inUse = 1;
SemaRecord g_semas[kMaxSemaphores];
int g_waitLimitMs = 0;
bool g_mainReady = false;

// The priorities whose threads share one processor (from their first
// rotation); `g_groups` counts them so that the common case costs one load.
constexpr int kPriorities = 128;
bool g_groupOn[kPriorities] = {};
std::atomic<int> g_groups{0};
int g_groupCpu[kPriorities] = {};  // the host processor a shared priority's threads run on
uint64_t g_readySeq = 0;      // the ready queues' order
uint64_t g_rotations = 0;     // rotations since the last reset (virtual time)

thread_local int t_threadId = kMainThread;
thread_local bool t_singleStep = false;  // copied from the record when the thread starts
thread_local int t_pinnedCpu = -1;       // the host processor this thread is held to, or -1

// The processors the program may run on, as it started: a thread held to one
// processor goes back to these, and every console thread starts with them
// (a host thread inherits its creator's processors).
cpu_set_t startMask() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) CPU_ZERO(&mask);
  return mask;
}
const cpu_set_t g_freeMask = startMask();
const bool g_canHold = CPU_COUNT(&g_freeMask) > 1;

struct ThreadExit {};

// ---- hand-off jitter (off unless asked for) ----------------------------------

int jitterFromEnvironment() {
  const char* value = std::getenv("QUIMBLES_KERNEL_JITTER");
  if (!value) return 0;
  const long permille = std::strtol(value, nullptr, 10);
  return permille > 0 ? static_cast<int>(permille > 1000 ? 1000 : permille) : 0;
}
std::atomic<int> g_jitter{jitterFromEnvironment()};
std::atomic<uint32_t> g_jitterSeed{0x9E3779B9u};
thread_local uint32_t t_jitterState = 0;

uint32_t jitterRandom() {
  if (t_jitterState == 0) t_jitterState = g_jitterSeed.fetch_add(0x6D2B79F5u) | 1u;
  uint32_t x = t_jitterState;  // xorshift32
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  t_jitterState = x;
  return x;
}

void ensureMain() {
  if (g_mainReady) return;
  ThreadRecord& m = g_threads[0];
  m = ThreadRecord{};
  m.state = ThreadState::Started;
  m.initPriority = m.priority = kMainPriority;
  m.readySeq = ++g_readySeq;
  g_mainReady = true;
}

ThreadRecord* thread(int id) {
  ensureMain();
  if (id < 1 || id > kMaxThreads) return nullptr;
  ThreadRecord& t = g_threads[id - 1];
  return t.state == ThreadState::Free ? nullptr : &t;
}

SemaRecord* sema(int id) {
  if (id < 1 || id > kMaxSemaphores) return nullptr;
  SemaRecord& s = g_semas[id - 1];
  return s.used.load() ? &s : nullptr;
}

constexpr int kSemaSpins = 256;

// Takes one unit of the count when there is one.
bool takeUnit(SemaRecord& s) {
  int count = s.count.load();
  while (count > 0)
    if (s.count.compare_exchange_weak(count, count - 1)) return true;
  return false;
}

// Waits on the kernel's condition until `ready` holds. False when the limit
// (milliseconds; 0 none) ran out first, which is reported on standard error.
template <typename Ready>
bool waitUntil(Lock& lock, const char* what, int limitMs, Ready ready) {
  if (limitMs <= 0) {
    g_changed.wait(lock, ready);
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  if (g_changed.wait_until(lock, deadline, ready)) return true;
  std::fprintf(stderr, "eekernel: %s of thread %d ran over the wait limit of %d ms\n", what,
               t_threadId, limitMs);
  return false;
}

bool canProceed(const ThreadRecord& t) {
  if (t.terminate) return true;
  switch (t.park) {
    case Park::Start: return true;
    case Park::Sleep: return t.wakeupCount > 0;
    case Park::Sema: {
      const SemaRecord* s = sema(t.parkSema);
      return !s || s->count > 0;  // a deleted semaphore ends the wait too
    }
    case Park::None: return false;
  }
  return false;
}

// ---- one processor per priority ---------------------------------------------

// The records that may be in use (see g_inUse).
struct InUse {
  ThreadRecord* begin() const { return g_threads; }
  ThreadRecord* end() const { return g_threads + g_inUse; }
};
InUse inUse() { return {}; }

// Ready for the processor: started, not blocked, not single-stepped.
bool ready(const ThreadRecord& t) {
  return t.state == ThreadState::Started && !t.waiting && !t.singleStep && t.park == Park::None;
}

// The thread that stands first in the ready queue of `priority`, or null.
ThreadRecord* holder(int priority) {
  ThreadRecord* first = nullptr;
  for (ThreadRecord& t : inUse())
    if (t.priority == priority && ready(t) && (!first || t.readySeq < first->readySeq)) first = &t;
  return first;
}

// Whether `t` must wait for the processor now: a more urgent shared
// priority has a ready thread, or t's own priority is shared and another
// thread stands first. Ends the rule of a priority with fewer than two
// threads left.
bool mustWait(ThreadRecord& t) {
  if (g_groups.load(std::memory_order_relaxed) == 0 || t.singleStep || t.state != ThreadState::Started) return false;
  for (int p = 0; p <= t.priority && p < kPriorities; ++p) {
    if (!g_groupOn[p]) continue;
    int threads = 0;
    for (const ThreadRecord& o : inUse())
      if (o.state == ThreadState::Started && o.priority == p && !o.singleStep) ++threads;
    if (threads < 2) {
      g_groupOn[p] = false;
      g_groups.fetch_sub(1);
      continue;
    }
    ThreadRecord* first = holder(p);
    if (p < t.priority) {
      if (first) return true;
    } else if (first != &t) {
      return true;
    }
  }
  return false;
}

// Wakes every thread waiting for the processor that may now run (or must
// leave): its word changes now, the wake-up call follows when the caller
// releases the lock. Called under the lock after every change of who may
// run.
void wakeTurns() {
  for (int i = 0; i < g_inUse; ++i) {  // only a record in use has waiters
    if (g_turnWaiters[i] == 0) continue;
    ThreadRecord& t = g_threads[i];
    if ((t.terminate && i != 0) || !mustWait(t)) {
      g_turnWord[i].fetch_add(1, std::memory_order_relaxed);
      t_pendingWakes |= uint64_t{1} << i;
    }
  }
}

// A change every kind of wait may look at: the processor's turn and the
// kernel's condition.
void changed() {
  wakeTurns();
  g_changed.notify_all();
}

// The threads of a shared priority run one at a time on one host processor,
// as on the console: the hand-off from one to the next is then a switch on
// that processor, not a wake-up of another one. A thread holds to its
// priority's processor while the rule is on and goes back to its own
// processors at its first kernel call after.
void holdToProcessor(const ThreadRecord* t) {
  const int cpu = t && g_groups.load(std::memory_order_relaxed) != 0 && !t->singleStep && t->priority < kPriorities &&
                          g_groupOn[t->priority]
                      ? g_groupCpu[t->priority]
                      : -1;
  if (cpu == t_pinnedCpu || !g_canHold) return;
  if (cpu < 0) {
    pthread_setaffinity_np(pthread_self(), sizeof g_freeMask, &g_freeMask);
    t_pinnedCpu = -1;
    return;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0) t_pinnedCpu = cpu;
}

// Waits until `t` may run (see mustWait). Leaves by ThreadExit when the
// thread is to terminate. Interrupt handlers never wait. Without a wait
// limit it sleeps on its word until a change lets it run (wakeTurns).
void awaitTurn(Lock& lock, ThreadRecord& t) {
  if (eeKernelInInterrupt()) return;
  if (g_groups.load(std::memory_order_relaxed) == 0) {
    if (t_pinnedCpu >= 0) holdToProcessor(nullptr);
    return;
  }
  const int index = static_cast<int>(&t - g_threads);
  const bool mayLeave = index != 0;
  bool jittered = false;
  std::chrono::steady_clock::time_point deadline;
  if (g_waitLimitMs > 0) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_waitLimitMs);
  while (mustWait(t)) {
    if (t.terminate && mayLeave) throw ThreadExit{};
    if (!jittered && g_jitter.load(std::memory_order_relaxed) != 0) {
      jittered = true;
      lock.unlock();
      eekernel::handOffJitter();
      lock.lock();
      continue;
    }
    struct timespec timeout = {};
    if (g_waitLimitMs > 0) {
      const auto left = deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) {
        std::fprintf(stderr, "eekernel: %s of thread %d ran over the wait limit of %d ms\n",
                     "the wait for the processor", t_threadId, g_waitLimitMs);
        return;
      }
      const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
      timeout.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    ++g_turnWaiters[index];
    const uint32_t seen = g_turnWord[index].load(std::memory_order_relaxed);
    lock.unlock();
    futexWait(&g_turnWord[index], seen, g_waitLimitMs > 0 ? &timeout : nullptr);
    lock.lock();
    --g_turnWaiters[index];
    jittered = false;
  }
  holdToProcessor(&t);
  if (t.terminate && mayLeave) throw ThreadExit{};
}

// The calling thread's turn at a kernel call (see awaitTurn).
void checkpoint() {
  eekernel::handOffJitter();
  if (eeKernelInInterrupt()) return;
  if (g_groups.load(std::memory_order_relaxed) == 0) {
    if (t_pinnedCpu >= 0) holdToProcessor(nullptr);
    return;
  }
  Lock lock(g_lock);
  ThreadRecord* t = thread(t_threadId);
  if (t) awaitTurn(lock, *t);
}

// A thread that was blocked takes its place at the end of its ready queue.
void becomeReady(ThreadRecord& t) {
  t.waiting = false;
  t.readySeq = ++g_readySeq;
  wakeTurns();  // only the turns look at the ready queue
}

// A single-stepped thread stops here until a step is granted. Leaves by
// ThreadExit when the thread is to terminate.
void parkHere(Lock& lock, ThreadRecord& t, Park where, int semaId) {
  t.park = where;
  t.parkSema = semaId;
  t.stepping = false;
  changed();
  g_changed.wait(lock, [&] { return t.go || t.terminate; });
  t.go = false;
  t.park = Park::None;
  if (t.terminate) throw ThreadExit{};
}

void* trampoline(void* param) {
  ThreadRecord& t = *static_cast<ThreadRecord*>(param);
  t_threadId = static_cast<int>(&t - g_threads) + 1;
  try {
    void (*entry)(void*);
    void* arg;
    {
      Lock lock(g_lock);
      t_singleStep = t.singleStep;
      if (t.singleStep) parkHere(lock, t, Park::Start, 0);
      if (t.terminate) throw ThreadExit{};
      awaitTurn(lock, t);
      entry = t.entry;
      arg = t.arg;
    }
    eekernel::handOffJitter();
    entry(arg);
  } catch (const ThreadExit&) {
  }
  Lock lock(g_lock);
  t.state = ThreadState::Ended;
  t.park = Park::None;
  t.stepping = false;
  t.waiting = false;
  changed();
  return nullptr;
}

// Joins the host thread of an ended record (outside the lock).
void joinEnded(Lock& lock, ThreadRecord& t) {
  if (!t.hostJoinable || t.joining) return;
  t.joining = true;
  const pthread_t host = t.host;
  lock.unlock();
  pthread_join(host, nullptr);
  lock.lock();
  t.hostJoinable = false;
  t.joining = false;
}

}  // namespace

// ---- threads -------------------------------------------------------------

int CreateThread(ThreadParam* param) {
  host::traceCall("CreateThread", "%d", param ? param->initPriority : -1);
  if (host::faultShouldFail("CreateThread")) return EE_ERROR;
  if (!param || !param->entry) return EE_ERROR;
  if (param->initPriority < 0 || param->initPriority > kLowestPriority) return EE_BAD_PRIORITY;
  checkpoint();
  Lock lock(g_lock);
  ensureMain();
  for (int i = 1; i < kMaxThreads; ++i) {
    ThreadRecord& t = g_threads[i];
    if (t.state != ThreadState::Free) continue;
    t = ThreadRecord{};
    t.state = ThreadState::Dormant;
    if (i + 1 > g_inUse) g_inUse = i + 1;
    t.entry = param->entry;
    t.initPriority = t.priority = param->initPriority;
    return i + 1;
  }
  return EE_NO_SLOT;
}

int StartThread(int id, void* arg) {
  host::traceCall("StartThread", "%d", id);
  checkpoint();
  Lock lock(g_lock);
  ThreadRecord* t = thread(id);
  if (!t || id == kMainThread) return EE_UNKNOWN_ID;
  if (t->state == ThreadState::Started) return EE_NOT_DORMANT;
  joinEnded(lock, *t);  // an ended thread may be started again
  if (t->state != ThreadState::Dormant && t->state != ThreadState::Ended) return EE_NOT_DORMANT;
  t->arg = arg;
  t->terminate = false;
  t->wakeupCount = 0;
  t->priority = t->initPriority;
  t->park = Park::None;
  t->go = false;
  t->stepping = false;
  t->waiting = false;
  t->readySeq = ++g_readySeq;  // joins the end of its ready queue
  t->state = ThreadState::Started;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (g_canHold) pthread_attr_setaffinity_np(&attr, sizeof g_freeMask, &g_freeMask);
  const int created = pthread_create(&t->host, &attr, trampoline, t);
  pthread_attr_destroy(&attr);
  if (created != 0) {
    t->state = ThreadState::Dormant;
    return EE_ERROR;
  }
  t->hostJoinable = true;
  return 0;
}

int DeleteThread(int id) {
  host::traceCall("DeleteThread", "%d", id);
  checkpoint();
  Lock lock(g_lock);
  ThreadRecord* t = thread(id);
  if (!t || id == kMainThread || id == t_threadId) return EE_UNKNOWN_ID;
  if (t->state == ThreadState::Started) {
    if (!t->terminate) return EE_NOT_DORMANT;
    const int limit = g_waitLimitMs > 0 ? g_waitLimitMs : kTerminateWaitMs;
    if (!waitUntil(lock, "DeleteThread", limit, [&] { return t->state == ThreadState::Ended; }))
      return EE_WAIT_RELEASED;
  }
  joinEnded(lock, *t);
  if (t->state == ThreadState::Free) return EE_UNKNOWN_ID;  // deleted meanwhile
  *t = ThreadRecord{};
  return 0;
}

int TerminateThread(int id) {
  host::traceCall("TerminateThread", "%d", id);
  checkpoint();
  Lock lock(g_lock);
  ThreadRecord* t = thread(id);
  if (!t || id == kMainThread || id == t_threadId) return EE_UNKNOWN_ID;
  if (t->state != ThreadState::Started) return EE_DORMANT;
  t->terminate = true;
  changed();
  return 0;
}

int GetThreadId() { return t_threadId; }

int ChangeThreadPriority(int id, int priority) {
  host::traceCall("ChangeThreadPriority", "%d, %d", id, priority);
  if (priority < 0 || priority > kLowestPriority) return EE_BAD_PRIORITY;
  if (host::faultShouldFail("ChangeThreadPriority")) return EE_ERROR;
  checkpoint();
  Lock lock(g_lock);
  ThreadRecord* t = thread(id == 0 ? t_threadId : id);
  if (!t) return EE_UNKNOWN_ID;
  const int old = t->priority;
  t->priority = priority;
  t->readySeq = ++g_readySeq;  // the end of its new priority's queue
  changed();
  if (ThreadRecord* self = thread(t_threadId)) awaitTurn(lock, *self);
  return old;
}

int ReferThreadPriority(int id) {
  Lock lock(g_lock);
  const ThreadRecord* t = thread(id == 0 ? t_threadId : id);
  return t ? t->priority : EE_UNKNOWN_ID;
}

int SleepThread() {
  Lock lock(g_lock);
  ThreadRecord* t = thread(t_threadId);
  if (!t) return EE_UNKNOWN_ID;
  awaitTurn(lock, *t);
  for (;;) {
    if (t->singleStep) parkHere(lock, *t, Park::Sleep, 0);
    if (t->terminate && t_threadId != kMainThread) throw ThreadExit{};
    if (t->wakeupCount > 0) {
      --t->wakeupCount;
      return t_threadId;
    }
    if (t->singleStep) continue;  // the grant was taken back; stop again
    t->waiting = true;
    wakeTurns();  // the processor passes on
    const bool woken = waitUntil(lock, "SleepThread", g_waitLimitMs, [&] {
      return t->wakeupCount > 0 || (t->terminate && t_threadId != kMainThread);
    });
    becomeReady(*t);
    if (!woken) return EE_WAIT_RELEASED;
    awaitTurn(lock, *t);
  }
}

int WakeupThread(int id) {
  checkpoint();
  Lock lock(g_lock);
  ThreadRecord* t = thread(id);
  if (!t || id == t_threadId) return EE_UNKNOWN_ID;
  if (t->state != ThreadState::Started) return EE_DORMANT;
  ++t->wakeupCount;
  changed();
  return 0;
}

int iWakeupThread(int id) {
  eekernel::handOffJitter();
  Lock lock(g_lock);
  ThreadRecord* t = thread(id);
  if (!t || id == t_threadId) return EE_UNKNOWN_ID;
  if (t->state != ThreadState::Started) return EE_DORMANT;
  ++t->wakeupCount;
  changed();
  return 0;
}

int RotateThreadReadyQueue(int priority) {
  host::traceCall("RotateThreadReadyQueue", "%d", priority);
  if (priority < 0 || priority > kLowestPriority) return EE_BAD_PRIORITY;
  if (eeKernelInInterrupt()) return EE_ERROR;
  uint64_t advance;
  {
    Lock lock(g_lock);
    ensureMain();
    if (!g_groupOn[priority]) {
      g_groupOn[priority] = true;
      const int cpu = sched_getcpu();
      g_groupCpu[priority] = cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &g_freeMask) ? cpu : -1;
      g_groups.fetch_add(1);
    }
    // A thread that does not hold the processor rotates when its turn comes.
    if (ThreadRecord* self = thread(t_threadId)) awaitTurn(lock, *self);
    // Rotation r ends r x 1/180 s after the last reset.
    const uint64_t before = g_rotations * host::kClockNsPerSecond / 180;
    ++g_rotations;
    advance = g_rotations * host::kClockNsPerSecond / 180 - before;
  }
  // The rotation's time passes on this thread while it still holds the
  // processor: the handlers of the blanks on the way run here.
  eekernel::handOffJitter();
  host::clockAdvance(advance);
  eekernel::handOffJitter();
  Lock lock(g_lock);
  ThreadRecord* self = thread(t_threadId);
  if (self && self->priority == priority && ready(*self)) {
    self->readySeq = ++g_readySeq;
  } else if (ThreadRecord* first = holder(priority)) {
    first->readySeq = ++g_readySeq;
  }
  wakeTurns();  // only the turns look at the ready queue
  if (self) awaitTurn(lock, *self);
  return 0;
}

void eeThreadSetSingleStep(int id, bool on) {
  Lock lock(g_lock);
  ThreadRecord* t = thread(id);
  if (t && id != kMainThread && t->state != ThreadState::Started) t->singleStep = on;
}

bool eeThreadStep(int id) {
  Lock lock(g_lock);
  ThreadRecord* t = thread(id);
  if (!t || id == t_threadId || !t->singleStep || t->state != ThreadState::Started) return false;
  // Wait for the thread to reach its first stop after StartThread.
  if (!waitUntil(lock, "eeThreadStep", g_waitLimitMs, [&] { return t->park != Park::None || t->state != ThreadState::Started; }))
    return false;
  if (t->state != ThreadState::Started || !canProceed(*t)) return false;
  t->go = true;
  t->stepping = true;
  changed();
  return waitUntil(lock, "eeThreadStep", g_waitLimitMs, [&] { return !t->stepping; });
}

bool eeThreadIsWaiting(int id) {
  Lock lock(g_lock);
  const ThreadRecord* t = thread(id);
  if (!t || t->state != ThreadState::Started) return false;
  if (t->singleStep) return t->park != Park::None && !t->go && !canProceed(*t);
  return t->waiting;
}

bool eeThreadHeldByTurn(int id) {
  if (g_groups.load(std::memory_order_relaxed) == 0) return false;
  Lock lock(g_lock);
  const ThreadRecord* t = thread(id);
  if (!t || t->state != ThreadState::Started || t->singleStep) return false;
  for (int p = 0; p < t->priority && p < kPriorities; ++p) {
    if (!g_groupOn[p]) continue;
    int threads = 0;
    for (const ThreadRecord& o : inUse())
      if (o.state == ThreadState::Started && o.priority == p && !o.singleStep) ++threads;
    if (threads >= 2 && holder(p)) return true;  // fewer than two: the rule is over
  }
  return false;
}

void eeKernelSetWaitLimit(int milliseconds) {
  Lock lock(g_lock);
  g_waitLimitMs = milliseconds > 0 ? milliseconds : 0;
}

// ---- semaphores ----------------------------------------------------------

int CreateSema(SemaParam* param) {
  host::traceCall("CreateSema", "%d, %d", param ? param->initCount : -1, param ? param->maxCount : -1);
  if (host::faultShouldFail("CreateSema")) return EE_ERROR;
  if (!param || param->maxCount < 1 || param->initCount < 0 || param->initCount > param->maxCount)
    return EE_ERROR;
  Lock lock(g_lock);
  for (int i = 0; i < kMaxSemaphores; ++i) {
    SemaRecord& s = g_semas[i];
    if (s.used) continue;
    s.count = param->initCount;
    s.maxCount = param->maxCount;
    s.used = true;  // published last: the lock-free paths look at it first
    ++s.generation;
    return i + 1;
  }
  return EE_NO_SLOT;
}

int DeleteSema(int id) {
  host::traceCall("DeleteSema", "%d", id);
  Lock lock(g_lock);
  SemaRecord* s = sema(id);
  if (!s) return EE_UNKNOWN_ID;
  s->used = false;
  ++s->generation;
  changed();
  return id;
}

int WaitSema(int id) {
  checkpoint();
  if (!t_singleStep) {
    // A guard semaphore is held for a few instructions at a time: spin
    // briefly before going to sleep on the kernel condition.
    SemaRecord* s = sema(id);
    for (int spin = 0; s && spin < kSemaSpins; ++spin) {
      if (takeUnit(*s)) return id;
      __builtin_ia32_pause();
    }
  }
  eekernel::handOffJitter();
  Lock lock(g_lock);
  ThreadRecord* t = thread(t_threadId);
  SemaRecord* s = sema(id);
  if (!s || !t) return EE_UNKNOWN_ID;
  const unsigned generation = s->generation;
  auto deleted = [&] { return !s->used || s->generation != generation; };
  for (;;) {
    if (t->singleStep) parkHere(lock, *t, Park::Sema, id);
    if (deleted()) return EE_WAIT_DELETED;
    if (t->terminate && t_threadId != kMainThread) throw ThreadExit{};
    if (takeUnit(*s)) return id;
    if (t->singleStep) continue;
    t->waiting = true;
    wakeTurns();  // the processor passes on
    const bool taken = waitUntil(lock, "WaitSema", g_waitLimitMs, [&] {
      return s->count > 0 || deleted() || (t->terminate && t_threadId != kMainThread);
    });
    becomeReady(*t);
    if (!taken) return EE_WAIT_RELEASED;
    awaitTurn(lock, *t);
  }
}

int PollSema(int id) {
  checkpoint();
  SemaRecord* s = sema(id);
  if (!s) return EE_UNKNOWN_ID;
  return takeUnit(*s) ? id : EE_SEMA_ZERO;
}

int SignalSema(int id) {
  checkpoint();
  SemaRecord* s = sema(id);
  if (!s) return EE_UNKNOWN_ID;
  int count = s->count.load();
  do {
    if (count >= s->maxCount) return EE_SEMA_OVERFLOW;
  } while (!s->count.compare_exchange_weak(count, count + 1));
  eekernel::handOffJitter();
  g_changed.notify_all_unlocked(g_lock);
  return id;
}

int iSignalSema(int id) {
  SemaRecord* s = sema(id);
  if (!s) return EE_UNKNOWN_ID;
  int count = s->count.load();
  do {
    if (count >= s->maxCount) return EE_SEMA_OVERFLOW;
  } while (!s->count.compare_exchange_weak(count, count + 1));
  eekernel::handOffJitter();
  g_changed.notify_all_unlocked(g_lock);
  return id;
}

void eeKernelSetJitter(int permille) { g_jitter.store(permille > 0 ? (permille > 1000 ? 1000 : permille) : 0); }

void eekernel::handOffJitter() {
  const int permille = g_jitter.load(std::memory_order_relaxed);
  if (permille == 0) return;
  const uint32_t r = jitterRandom();
  if (static_cast<int>(r % 1000) >= permille) return;
  if ((r >> 10) & 1)
    sched_yield();
  else
    usleep((r >> 11) % 200 + 1);
}

namespace eekernel {

void resetThreadsAndSemaphores() {
  Lock lock(g_lock);
  for (int i = 1; i < kMaxThreads; ++i) {
    ThreadRecord& t = g_threads[i];
    if (t.state == ThreadState::Started) {
      std::fprintf(stderr, "eekernel: reset with thread %d still running; it is left alone\n", i + 1);
      continue;
    }
    joinEnded(lock, t);
    t = ThreadRecord{};
  }
  g_inUse = 1;
  for (int i = 1; i < kMaxThreads; ++i)
    if (g_threads[i].state != ThreadState::Free) g_inUse = i + 1;  // left running
  g_mainReady = false;
  for (bool& on : g_groupOn) on = false;
  g_groups = 0;
  g_rotations = 0;
  ensureMain();
  for (SemaRecord& s : g_semas) {
    s.used = false;
    s.count = 0;
    s.maxCount = 0;
    ++s.generation;
  }
  g_waitLimitMs = 0;
  changed();
  holdToProcessor(nullptr);  // no priority is shared now
}

}  // namespace eekernel
