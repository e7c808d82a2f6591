/*
 * Keeps the books of a system heap whose blocks come from the host's malloc but whose total is
 * held to an emulated console's memory. A request is booked against the capacity first, then
 * allocated, and the booking is undone if the host has no memory. The main thread and the other
 * threads count in separate totals. The capacity is derived from memory size, program end and
 * stack size, and each setter recomputes it.
 */
#include "eeSysHeap.h"

#include <unistd.h>

#include <cstdio>

#include "HostFatal.h"

namespace ee {
namespace sysheap_detail {

std::atomic<uint64_t> g_mainInUse{0};
std::atomic<uint64_t> g_otherInUse{0};
std::atomic<uint64_t> g_capacity{uint64_t{kDevelopmentKitMemory} - kDefaultProgramEnd - kDefaultStackSize};
// 0 means the thread has not learned its role yet; learnRole stores 1 for the main thread and 2
// for any other.
__thread signed char t_role = 0;
CacheBin g_cache[kCacheClasses] = {};
uint64_t g_cachedBytes = 0;

// On Linux the main thread's id equals the process id, which tells it apart. The answer is kept
// per thread.
bool learnRole() {
  const signed char role = gettid() == getpid() ? 1 : 2;
  t_role = role;
  return role == 1;
}

namespace {

std::atomic<uint32_t> g_mainMemory{kDevelopmentKitMemory};
std::atomic<uint32_t> g_programEnd{kDefaultProgramEnd};
std::atomic<uint32_t> g_stackSize{kDefaultStackSize};

// Added in 64 bits so the sum cannot wrap. If the reserved part exceeds memory, the capacity is 0,
// not a huge unsigned number.
void updateCapacity() {
  const uint64_t memory = g_mainMemory.load();
  const uint64_t reserved = uint64_t{g_programEnd.load()} + g_stackSize.load();
  g_capacity.store(memory > reserved ? memory - reserved : 0);
}

// Books `cost` on any thread; false when the heap cannot take it.
bool book(uint64_t cost) {
  if (sysOnMainThread()) return bookOnMain(cost);
  const uint64_t used = inUse();
  if (used + cost > g_capacity.load(std::memory_order_relaxed)) return false;
  g_otherInUse.fetch_add(cost, std::memory_order_relaxed);
  return true;
}

// The main thread's total is changed by a plain load and store, which loses no update only while
// no other thread writes it; the shared total needs an atomic subtraction.
void unbook(uint64_t cost) {
  if (sysOnMainThread())
    g_mainInUse.store(g_mainInUse.load(std::memory_order_relaxed) - cost, std::memory_order_relaxed);
  else
    otherThreadRelease(cost);
}

}  // namespace

void* otherThreadMalloc(size_t size) {
  if (host::faultShouldFail("sysMalloc")) return nullptr;
  if (size > kLargestRequest || !book(costOf(size))) return nullptr;
  // Sized by cost like every plain block: the main thread may cache it.
  char* raw = static_cast<char*>(std::malloc(costOf(size) + sizeof(Header)));
  if (!raw) {
    unbook(costOf(size));
    return nullptr;
  }
  return finish(raw, size, sizeof(Header));
}

void otherThreadRelease(uint64_t cost) { g_otherInUse.fetch_sub(cost, std::memory_order_relaxed); }

void notABlock(const void* p) {
  char report[160];
  std::snprintf(report, sizeof report,
                "eeSysHeap: %p is not a block of the system heap (never handed out, or released already)", p);
  host::assertTrap(report);
}

char* alignedStart(void* p, uint32_t tag) {
  if (tag != kLiveAligned) notABlock(p);
  uint32_t offset;
  std::memcpy(&offset, static_cast<char*>(p) - sizeof(Header) + offsetof(Header, offset), sizeof offset);
  return static_cast<char*>(p) - offset;
}

}  // namespace sysheap_detail

using namespace sysheap_detail;

void* sysMemalign(size_t alignment, size_t size) {
  if (alignment <= kSysAlignment) return sysMalloc(size);
  // A power of two shares no bit with the number below it: 64 & 63 is 0, but 48 & 47 is 32, so 48
  // is refused.
  if ((alignment & (alignment - 1)) != 0 || alignment > (size_t{1} << 30)) return nullptr;
  if (host::faultShouldFail("sysMalloc")) return nullptr;
  if (size > kLargestRequest || !book(costOf(size))) return nullptr;
  // The host block is 16-byte aligned, so the first aligned address after
  // its record lies at most `alignment` bytes in.
  char* raw = static_cast<char*>(std::malloc(size + alignment));
  if (!raw) {
    unbook(costOf(size));
    return nullptr;
  }
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(Header);
  // Rounds up: with alignment 64, a start of 0x1010 becomes 0x104F, then 0x1040 once the low bits
  // are cleared.
  const uintptr_t aligned = (start + alignment - 1) & ~(alignment - 1);
  return finish(raw, size, aligned - reinterpret_cast<uintptr_t>(raw));
}

size_t sysBlockSize(const void* p) {
  if (!p) return 0;
  Header header;
  std::memcpy(&header, static_cast<const char*>(p) - sizeof(Header), sizeof header);
  if (header.tag != kLive && header.tag != kLiveAligned) notABlock(p);
  return header.size;
}

uint32_t sysAllocatedBytes() { return static_cast<uint32_t>(inUse()); }

void sysSetMainMemory(uint32_t bytes) {
  g_mainMemory.store(bytes);
  updateCapacity();
}
uint32_t sysMainMemory() { return g_mainMemory.load(); }
void sysSetProgramEnd(uint32_t address) {
  g_programEnd.store(address);
  updateCapacity();
}
uint32_t sysProgramEnd() { return g_programEnd.load(); }
void sysSetStackSize(uint32_t bytes) {
  g_stackSize.store(bytes);
  updateCapacity();
}
uint32_t sysStackSize() { return g_stackSize.load(); }
uint32_t sysHeapCapacity() { return static_cast<uint32_t>(g_capacity.load()); }

}  // namespace ee
