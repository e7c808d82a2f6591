#include "eememory.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

struct Window {
  uintptr_t host;   // first host byte
  uint32_t ee;      // console address of that byte
  uint32_t length;  // bytes covered
  uint32_t users;
};

// Windows in ascending console-address order; [0, g_count) are in use.
Window g_windows[kEeAddressWindows];
int g_count = 0;
std::mutex g_lock;
// Changes (under the lock) whenever a window is added or removed: a range a
// thread resolved under one value means the same host bytes while it lasts.
std::atomic<uint64_t> g_layout{1};

// The windows each thread resolved last (DMA resolves element after element
// inside a few buffers: a list and the data it refers to), each valid while
// the layout is the one it was read under.
struct LastWindow {
  uint64_t layout = 0;
  uint32_t ee = 0, length = 0;
  uintptr_t host = 0;
};
constexpr int kLastWindows = 4;
struct LastWindows {
  LastWindow window[kLastWindows];  // the one hit or added most recently first, about
};
thread_local LastWindows t_last;

constexpr uint32_t kSegmentMask = 0xF0000000;

// Index of the window whose console range holds [addr, addr + length), or -1.
int findByAddress(uint32_t addr, uint64_t length) {
  int lo = 0, hi = g_count;
  while (lo < hi) {  // first window starting after addr
    const int mid = (lo + hi) / 2;
    if (g_windows[mid].ee <= addr) lo = mid + 1; else hi = mid;
  }
  if (lo == 0) return -1;
  const Window& w = g_windows[lo - 1];
  const uint64_t end = static_cast<uint64_t>(addr) + (length ? length : 1);
  return end <= static_cast<uint64_t>(w.ee) + w.length ? lo - 1 : -1;
}

// Resolves either view of an address to the cached one; false for any
// other segment.
bool toCached(uint32_t addr, uint32_t* cached) {
  const uint32_t segment = addr & kSegmentMask;
  if (segment != 0 && segment != kEeUncachedSegment && segment != kEeUncachedAcceleratedSegment) return false;
  *cached = addr & ~kSegmentMask;
  return true;
}

}  // namespace

uint32_t eeAddress(const void* p, size_t length) {
  if (!p) return 0;
  if (length == 0) length = 1;
  if (length > kEeMainMemoryEnd - kEeMainMemoryBase) return 0;
  const uintptr_t host = reinterpret_cast<uintptr_t>(p);
  if (host > UINTPTR_MAX - length) return 0;
  const uint32_t len = static_cast<uint32_t>(length);
  const uint32_t low = static_cast<uint32_t>(host & 63u);

  std::lock_guard<std::mutex> guard(g_lock);
  for (int i = 0; i < g_count; ++i) {
    Window& w = g_windows[i];
    if (host >= w.host && len <= w.length && host - w.host <= w.length - len) {
      ++w.users;
      return w.ee + static_cast<uint32_t>(host - w.host);
    }
  }
  if (g_count == kEeAddressWindows) return 0;

  // First gap that holds the range at an address with the pointer's low bits.
  uint64_t candidate = kEeMainMemoryBase;
  int at = 0;
  for (;; ++at) {
    uint64_t start = (candidate & ~uint64_t{63}) + low;
    if (start < candidate) start += 64;
    const uint64_t limit = at < g_count ? g_windows[at].ee : kEeMainMemoryEnd;
    if (start + len <= limit) {
      candidate = start;
      break;
    }
    if (at == g_count) return 0;
    candidate = static_cast<uint64_t>(g_windows[at].ee) + g_windows[at].length;
  }
  for (int i = g_count; i > at; --i) g_windows[i] = g_windows[i - 1];
  g_windows[at] = Window{host, static_cast<uint32_t>(candidate), len, 1};
  ++g_count;
  g_layout.fetch_add(1, std::memory_order_release);
  return static_cast<uint32_t>(candidate);
}

void* eeHostPointer(uint32_t addr, size_t length) {
  uint32_t cached;
  if (!toCached(addr, &cached)) return nullptr;
  const uint64_t end = static_cast<uint64_t>(cached) + (length ? length : 1);
  LastWindows& last = t_last;
  const uint64_t layout = g_layout.load(std::memory_order_acquire);
  for (int k = 0; k < kLastWindows; ++k) {
    const LastWindow l = last.window[k];
    if (l.layout != layout || cached < l.ee || end > static_cast<uint64_t>(l.ee) + l.length) continue;
    if (k > 0) std::swap(last.window[k], last.window[k - 1]);  // the windows in use come first
    return reinterpret_cast<void*>(l.host + (cached - l.ee));
  }
  std::lock_guard<std::mutex> guard(g_lock);
  const int i = findByAddress(cached, length);
  if (i < 0) return nullptr;
  const Window& w = g_windows[i];
  for (int k = kLastWindows - 1; k > 0; --k) last.window[k] = last.window[k - 1];  // the last one used longest ago goes
  last.window[0] = LastWindow{g_layout.load(std::memory_order_relaxed), w.ee, w.length, w.host};
  return reinterpret_cast<void*>(w.host + (cached - w.ee));
}

bool eeHostWindow(uint32_t addr, size_t length, EeWindow* out) {
  uint32_t cached;
  if (!out || !toCached(addr, &cached)) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  const int i = findByAddress(cached, length);
  if (i < 0) return false;
  const Window& w = g_windows[i];
  *out = EeWindow{w.ee, w.length, reinterpret_cast<uint8_t*>(w.host), g_layout.load(std::memory_order_relaxed)};
  return true;
}

uint64_t eeAddressLayout() { return g_layout.load(std::memory_order_acquire); }

bool eeAddressRelease(uint32_t addr) {
  uint32_t cached;
  if (!toCached(addr, &cached)) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  const int i = findByAddress(cached, 0);
  if (i < 0) return false;
  if (--g_windows[i].users == 0) {
    for (int k = i; k + 1 < g_count; ++k) g_windows[k] = g_windows[k + 1];
    --g_count;
    g_layout.fetch_add(1, std::memory_order_release);
  }
  return true;
}

int eeAddressWindowsInUse() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_count;
}
