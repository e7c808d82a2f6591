// The console C runtime's system heap, on the host.
//
// On the console the runtime's malloc grows the heap from the end of the
// program's static data (`end`) towards the stack, which takes the top
// `_stack_size` bytes of main memory; a request that would cross into the
// stack fails. This stand-in keeps that limit and the runtime's statistic of
// allocated bytes in use, and serves the blocks from the host's C library:
//
//   capacity = main memory - program end - stack size
//   a block costs its size rounded up to 16 bytes (at least 16)
//   a request fails (null) when the blocks in use plus its cost would pass
//   the capacity, when the host itself cannot serve it, or when a test armed
//   the fault "sysMalloc" (host::faultShouldFail, asked on every request).
//
// Main memory is 128 MB (a development kit) unless a test or a host option
// sets 32 MB (a consumer console). A probe of nearly the whole heap, as the
// memory manager makes at start-up, costs only address space: the host
// block is never touched beyond its first bytes.
//
// Every block is 16-byte aligned and carries a 16-byte record in front of
// it (its requested size and a tag), so that a release knows its size, and
// a release of a pointer the heap never handed out (or handed out and took
// back already) stops the program in the assertion trap instead of
// corrupting the heap. On the main thread, released blocks of up to 1 KB
// are kept in per-size lists (up to 16 MB of host memory in all) and
// handed out again before the host's malloc is asked (not under
// AddressSanitizer); the statistic and the capacity count them as
// released. So a program that frees many small objects and makes them
// again (a level's objects, loaded anew) takes them back in a few
// instructions instead of asking the host's allocator for each.
//
// Threads: any thread may call these. The console program's main thread
// (the process's first thread) keeps its part of the count with plain
// loads and stores; other threads use atomic updates and the host's
// malloc directly. The settings (main memory, program end, stack size) are
// for start-up and tests, with no request in flight.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "HostFault.h"

namespace ee {

constexpr uint32_t kDevelopmentKitMemory = 0x8000000;  // 128 MB
constexpr uint32_t kConsumerMemory = 0x2000000;        // 32 MB
constexpr uint32_t kDefaultProgramEnd = 0x00A00000;    // `end` of the game's program image
constexpr uint32_t kDefaultStackSize = 0x40000;        // `_stack_size`: 256 KB
constexpr size_t kSysAlignment = 16;                   // alignment of every block

// A block of `size` bytes, or null (see above). malloc(0) gives a block.
inline void* sysMalloc(size_t size);

// A block of `size` bytes aligned to `alignment` (a power of two; at most
// 16 is the same as sysMalloc), or null.
void* sysMemalign(size_t alignment, size_t size);

// Releases a block of this heap and returns its requested size; null is
// ignored (returns 0).
inline size_t sysFree(void* p);

// The requested size of a live block of this heap.
size_t sysBlockSize(const void* p);

// The runtime's statistic: bytes of blocks in use (their costs).
uint32_t sysAllocatedBytes();

// Simulated machine. The capacity follows these at once.
void sysSetMainMemory(uint32_t bytes);
uint32_t sysMainMemory();
void sysSetProgramEnd(uint32_t address);
uint32_t sysProgramEnd();
void sysSetStackSize(uint32_t bytes);
uint32_t sysStackSize();
uint32_t sysHeapCapacity();

// True on the process's first thread, which runs the console program's
// main; false on every thread started later.
inline bool sysOnMainThread();

// One load: true when this thread is known to be the main thread; false
// on other threads and on a thread that has not asked sysOnMainThread yet.
inline bool sysKnownMainThread();

// sysMalloc and sysFree for a caller that knows it runs on the main thread.
inline void* sysMallocOnMain(size_t size);
inline size_t sysFreeOnMain(void* p);

// ---------------------------------------------------------------------------
// The main thread's paths are inline: every allocation of the program comes
// here, so they are kept to a few loads and stores around the host's
// malloc and free. Nothing below is for callers.
namespace sysheap_detail {

// The record in front of every block.
struct Header {
  uint64_t size;    // requested size
  uint32_t offset;  // from the host block's start to the caller's block
  uint32_t tag;     // kLive or kLiveAligned while the block is out
};
static_assert(sizeof(Header) == kSysAlignment, "the record keeps blocks 16-byte aligned");
constexpr uint32_t kLive = 0x5EA11C0Cu;         // right after its record: offset 16
constexpr uint32_t kLiveAligned = 0x5EA11C1Au;  // further in, at `offset`
constexpr uint32_t kReleased = 0xDEADF4EEu;
constexpr uint64_t kLargestRequest = uint64_t{1} << 40;  // far beyond any console

// Bytes in use, split by the thread that changed them: the main thread's
// part is written only by the main thread (plain load and store), the rest
// with atomic updates. Either part may go below zero alone (a block freed
// on another thread than the one that took it); their sum is the count.
extern std::atomic<uint64_t> g_mainInUse;
extern std::atomic<uint64_t> g_otherInUse;
extern std::atomic<uint64_t> g_capacity;  // follows the simulated machine

// The main thread keeps released small blocks for reuse: one LIFO list per
// cost class (16-byte steps up to 1 KB), linked through their records,
// holding at most kCacheBytes of host memory over all lists. Every plain
// block's host allocation is sized by its cost, so any block of a class
// serves any request of that class. Off under AddressSanitizer, which must
// see every release.
#if defined(__SANITIZE_ADDRESS__)  // gcc
#define EE_SYSHEAP_UNDER_ASAN 1
#elif defined(__has_feature)  // clang (the fuzz targets) says it this way only
#if __has_feature(address_sanitizer)
#define EE_SYSHEAP_UNDER_ASAN 1
#endif
#endif
#if defined(EE_SYSHEAP_UNDER_ASAN)
constexpr uint64_t kCacheBytes = 0;
#else
constexpr uint64_t kCacheBytes = uint64_t{16} << 20;
#endif
constexpr uint64_t kCacheClasses = 65;  // class = cost / 16
struct CacheBin {
  char* head;
};
extern CacheBin g_cache[kCacheClasses];
extern uint64_t g_cachedBytes;  // host bytes held by the lists (main thread only)

// 0 not known yet, 1 main thread, 2 another thread.
extern __thread signed char t_role;
bool learnRole();

void* otherThreadMalloc(size_t size);
void otherThreadRelease(uint64_t cost);
[[noreturn]] void notABlock(const void* p);
// The host block of an over-aligned block (tag kLiveAligned); stops in the
// trap for any other tag.
char* alignedStart(void* p, uint32_t tag);

inline uint64_t costOf(uint64_t size) {
  return size == 0 ? kSysAlignment : (size + (kSysAlignment - 1)) & ~uint64_t{kSysAlignment - 1};
}

inline uint64_t inUse() {
  return g_mainInUse.load(std::memory_order_relaxed) + g_otherInUse.load(std::memory_order_relaxed);
}

// Books `cost` on the main thread; false when the heap cannot take it.
inline bool bookOnMain(uint64_t cost) {
  const uint64_t used = inUse();
  if (used + cost > g_capacity.load(std::memory_order_relaxed)) return false;
  g_mainInUse.store(g_mainInUse.load(std::memory_order_relaxed) + cost, std::memory_order_relaxed);
  return true;
}

inline void* finish(char* raw, uint64_t size, size_t offset) {
  char* block = raw + offset;
  const Header header{size, static_cast<uint32_t>(offset), offset == sizeof(Header) ? kLive : kLiveAligned};
  std::memcpy(block - sizeof(Header), &header, sizeof header);
  return block;
}

}  // namespace sysheap_detail

inline bool sysOnMainThread() {
  const signed char role = sysheap_detail::t_role;
  if (__builtin_expect(role == 1, 1)) return true;
  return role == 0 && sysheap_detail::learnRole();
}

inline bool sysKnownMainThread() { return sysheap_detail::t_role == 1; }

inline void* sysMallocOnMain(size_t size) {
  using namespace sysheap_detail;
  if (host::faultShouldFail("sysMalloc")) return nullptr;
  if (__builtin_expect(size > kLargestRequest, 0)) return nullptr;
  const uint64_t cost = costOf(size);
  if (!bookOnMain(cost)) return nullptr;
  const uint64_t kind = cost / kSysAlignment;
  char* raw;
  if (kind < kCacheClasses && g_cache[kind].head) {
    CacheBin& bin = g_cache[kind];
    raw = bin.head;
    std::memcpy(&bin.head, raw, sizeof bin.head);
    g_cachedBytes -= cost + sizeof(Header);
  } else {
    raw = static_cast<char*>(std::malloc(cost + sizeof(Header)));
    if (__builtin_expect(!raw, 0)) {
      g_mainInUse.store(g_mainInUse.load(std::memory_order_relaxed) - cost, std::memory_order_relaxed);
      return nullptr;
    }
  }
  return finish(raw, size, sizeof(Header));
}

inline void* sysMalloc(size_t size) {
  if (__builtin_expect(!sysOnMainThread(), 0)) return sysheap_detail::otherThreadMalloc(size);
  return sysMallocOnMain(size);
}

inline size_t sysFreeFrom(void* p, bool onMain) {
  using namespace sysheap_detail;
  if (!p) return 0;
  char* header = static_cast<char*>(p) - sizeof(Header);
  uint32_t tag;
  std::memcpy(&tag, header + offsetof(Header, tag), sizeof tag);
  // The common block sits right after its record: no load on the way to free.
  char* raw = header;
  if (__builtin_expect(tag != kLive, 0)) raw = alignedStart(p, tag);
  uint64_t size;
  std::memcpy(&size, header + offsetof(Header, size), sizeof size);
  std::memcpy(header + offsetof(Header, tag), &kReleased, sizeof kReleased);
  const uint64_t cost = costOf(size);
  if (__builtin_expect(onMain, 1)) {
    g_mainInUse.store(g_mainInUse.load(std::memory_order_relaxed) - cost, std::memory_order_relaxed);
    const uint64_t kind = cost / kSysAlignment;
    if (raw == header && kind < kCacheClasses && g_cachedBytes + cost + sizeof(Header) <= kCacheBytes) {
      CacheBin& bin = g_cache[kind];
      std::memcpy(raw, &bin.head, sizeof bin.head);
      bin.head = raw;
      g_cachedBytes += cost + sizeof(Header);
      return size;
    }
  } else {
    otherThreadRelease(cost);
  }
  std::free(raw);
  return size;
}

inline size_t sysFree(void* p) { return sysFreeFrom(p, sysOnMainThread()); }
inline size_t sysFreeOnMain(void* p) { return sysFreeFrom(p, true); }

}  // namespace ee
