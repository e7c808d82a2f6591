#include "HostClock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "HostFatal.h"

namespace host {
namespace {

using WallClock = std::chrono::steady_clock;

std::atomic<uint64_t> g_now{0};
std::atomic<uint64_t> g_vblanks{0};

std::mutex g_listenerLock;
ClockListener* g_listeners[kClockListeners] = {};

std::mutex g_advanceLock;           // one advance at a time
thread_local bool t_inAdvance = false;

std::atomic<bool> g_paced{false};
WallClock::time_point g_anchor;     // wall time of virtual time 0 (under g_advanceLock)

// A paced run that falls further behind than this re-anchors instead of racing.
constexpr uint64_t kPaceSlackNs = 4 * kClockNsPerSecond / 60;

int snapshotListeners(ClockListener* (&out)[kClockListeners]) {
  std::lock_guard<std::mutex> guard(g_listenerLock);
  int n = 0;
  for (ClockListener* l : g_listeners)
    if (l) out[n++] = l;
  return n;
}

// Paced mode: waits until the wall clock reaches virtual time `t`.
void pace(uint64_t t) {
  if (!g_paced.load(std::memory_order_relaxed)) return;
  const WallClock::time_point due = g_anchor + std::chrono::nanoseconds(t);
  const WallClock::time_point wall = WallClock::now();
  if (wall > due + std::chrono::nanoseconds(kPaceSlackNs)) {
    g_anchor = wall - std::chrono::nanoseconds(t);
    return;
  }
  if (wall < due) std::this_thread::sleep_until(due);
}

// Fires the events in (now, target] one at a time, asking every source again
// after each event, since a handler may change what is due next.
void advanceLocked(uint64_t target) {
  // A listener whose answer does not move past its last fired event is
  // ignored for the rest of this advance, so a faulty one cannot spin here.
  uint64_t lastFired[kClockListeners];
  ClockListener* lastFiredBy[kClockListeners] = {};
  int firedCount = 0;
  for (;;) {
    const uint64_t now = g_now.load();
    const uint64_t vblank = clockVBlankTime(g_vblanks.load() + 1);
    ClockListener* list[kClockListeners];
    const int n = snapshotListeners(list);
    uint64_t earliest = vblank;
    ClockListener* due = nullptr;
    for (int i = 0; i < n; ++i) {
      uint64_t t = list[i]->clockNextEvent(now);
      for (int k = 0; k < firedCount; ++k)
        if (lastFiredBy[k] == list[i] && t <= lastFired[k]) t = kClockNever;
      if (t < now) t = now;  // late: fire at once
      if (t < earliest) {
        earliest = t;
        due = list[i];
      }
    }
    if (earliest > target) break;
    pace(earliest);
    g_now.store(earliest);
    if (!due) {
      const uint64_t index = g_vblanks.load() + 1;
      g_vblanks.store(index);
      for (int i = 0; i < n; ++i) list[i]->clockVBlank(index, earliest);
      if (quitDue(index)) quitAt(index);
      const uint64_t limit = frameLimit();
      if (limit != 0 && index > limit) frameLimitPassed(index);
      continue;
    }
    int k = 0;
    while (k < firedCount && lastFiredBy[k] != due) ++k;
    if (k == firedCount) ++firedCount;
    lastFiredBy[k] = due;
    lastFired[k] = earliest;
    due->clockEvent(earliest);
  }
  if (target > g_now.load()) {
    pace(target);
    g_now.store(target);
  }
}

}  // namespace

bool clockAddListener(ClockListener* listener) {
  std::lock_guard<std::mutex> guard(g_listenerLock);
  for (ClockListener* l : g_listeners)
    if (l == listener) return true;
  for (ClockListener*& l : g_listeners)
    if (!l) {
      l = listener;
      return true;
    }
  return false;
}

void clockRemoveListener(ClockListener* listener) {
  std::lock_guard<std::mutex> guard(g_listenerLock);
  for (ClockListener*& l : g_listeners)
    if (l == listener) l = nullptr;
}

uint64_t clockNow() { return g_now.load(); }

void clockAdvance(uint64_t ns) {
  if (t_inAdvance) return;
  std::lock_guard<std::mutex> guard(g_advanceLock);
  const uint64_t now = g_now.load();
  const uint64_t target = ns > kClockNever - now ? kClockNever - 1 : now + ns;
  t_inAdvance = true;
  advanceLocked(target);
  t_inAdvance = false;
}

void clockAdvanceTo(uint64_t target) {
  if (t_inAdvance) return;
  std::lock_guard<std::mutex> guard(g_advanceLock);
  if (target <= g_now.load()) return;
  t_inAdvance = true;
  advanceLocked(target);
  t_inAdvance = false;
}

uint64_t clockAdvanceToNextVBlank() {
  if (t_inAdvance) return g_vblanks.load();
  std::lock_guard<std::mutex> guard(g_advanceLock);
  t_inAdvance = true;
  advanceLocked(clockVBlankTime(g_vblanks.load() + 1));
  t_inAdvance = false;
  return g_vblanks.load();
}

uint64_t clockVBlankCount() { return g_vblanks.load(); }

void clockSetPaced(bool on) {
  std::lock_guard<std::mutex> guard(g_advanceLock);
  if (on && !g_paced.load()) g_anchor = WallClock::now() - std::chrono::nanoseconds(g_now.load());
  g_paced.store(on);
}

bool clockPaced() { return g_paced.load(); }

void clockResetForTest() {
  std::lock_guard<std::mutex> guard(g_advanceLock);
  g_paced.store(false);
  g_now.store(0);
  g_vblanks.store(0);
}

}  // namespace host
