#include "QuimblesLeakTracker.h"

#include <cstdio>
#include <cstring>

#include "HostFatal.h"
#include "QuimblesLoadingScreen.h"
#include "eeSysHeap.h"
#include "iopserver.h"

TestMemorySlot testMemorySlots[kTestMemorySlots];
int32_t cBlocksAllocated = 0;
int32_t cBlocksAllocatedTotal = 0;
bool doTestMemorySlots = false;
int32_t TotalAllocatedMemory = 0;
int32_t testMemoryCycle = 0;
TestMemoryLock testMemoryLock;

namespace {

// Whether the caller's allocations and frees are the console program's to
// number and report: the main thread's, outside the IOP's code. The
// in-process IOP modules run their handlers on the calling thread, but on
// the console their tables (a sound bank's patches, timbres and samples)
// live in the IOP's own memory, which the EE's operators never see; counted
// here they would fill slots that only the next remote call (the sound
// batch of a later frame) empties, so a listing would depend on timing.
inline bool programsOwn() { return ee::sysOnMainThread() && !iopRunningOnThisThread(); }

// ---- the index of filled slots by address
// An open-addressed table with linear probing: each entry is the number of
// a filled slot plus one (0: empty, so the table is empty before any code
// runs), filed under the hash of that slot's pointer. A slot is in the
// table exactly while its pointer is not null, so several entries may share
// a pointer (a stale slot and a newer one); a look-up walks the whole run of
// entries from the pointer's home and keeps the lowest number that matches.
// Removal shifts later entries of the run back (no tombstones). At most
// 100,000 entries in 262,144 places: runs stay short.
constexpr int kIndexBits = 18;
constexpr uint32_t kIndexSize = 1u << kIndexBits;
constexpr uint32_t kIndexMask = kIndexSize - 1;
constexpr int32_t kNoSlot = -1;

int32_t s_index[kIndexSize];

inline uint32_t home(const void* p) {
  // Blocks are 16-byte aligned: the low bits say nothing.
  const uint64_t key = reinterpret_cast<uintptr_t>(p) >> 4;
  return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kIndexBits));
}

void indexInsert(int32_t slot) {
  uint32_t i = home(testMemorySlots[slot].pointer);
  while (s_index[i] != 0) i = (i + 1) & kIndexMask;
  s_index[i] = slot + 1;
}

// The place of the entry of the lowest-numbered filled slot holding p, or
// kNoSlot.
int32_t indexLowest(const void* p) {
  int32_t lowest = kNoSlot, place = kNoSlot;
  for (uint32_t i = home(p); s_index[i] != 0; i = (i + 1) & kIndexMask) {
    const int32_t slot = s_index[i] - 1;
    if (testMemorySlots[slot].pointer == p && (lowest == kNoSlot || slot < lowest)) {
      lowest = slot;
      place = static_cast<int32_t>(i);
    }
  }
  return place;
}

// Empties the entry at `place`: later entries of its run whose home does
// not lie cyclically in (hole, j] move back into the hole.
void indexRemoveAt(uint32_t place) {
  uint32_t hole = place;
  for (uint32_t j = (hole + 1) & kIndexMask; s_index[j] != 0; j = (j + 1) & kIndexMask) {
    const uint32_t h = home(testMemorySlots[s_index[j] - 1].pointer);
    const bool staysPut = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
    if (staysPut) continue;
    s_index[hole] = s_index[j];
    hole = j;
  }
  s_index[hole] = 0;
}

// Removes the entry of `slot` (whose pointer is still set).
void indexRemove(int32_t slot) {
  uint32_t place = home(testMemorySlots[slot].pointer);
  while (s_index[place] != slot + 1) place = (place + 1) & kIndexMask;
  indexRemoveAt(place);
}

// Slot n takes the block of the n-th allocation (main thread, armed, lock
// held).
void record(void* block, int32_t size) {
  const int32_t n = cBlocksAllocatedTotal;
  if (n >= kTestMemorySlots) {
    std::printf("MEMORY ERROR: NOT ENOUGH SLOTS = %d!!!\n", n);
  } else {
    TestMemorySlot& slot = testMemorySlots[n];
    if (slot.pointer) {
      // The allocation with this number in an earlier cycle was never freed.
      if (slot.size != size)
        std::printf("MEMORY TEST ERROR: WRONG SIZE FOR SUSPECTED MEMORY LEANK %d(old) != %d(new)!!!\n", slot.size,
                    size);
      std::printf("MEMORY LEAK: MISSED MEMORY CHUNCK %p = %d, size %d!!!\n", slot.pointer, n, size);
      indexRemove(n);
    }
    slot.pointer = block;
    slot.size = size;
    if (block) indexInsert(n);
  }
  ++cBlocksAllocatedTotal;
  TotalAllocatedMemory += size;
}

// The heap could not serve a request: the loading screen says so and the
// program ends. Showing the text may allocate again; a second failure on
// the way ends the program at once.
[[noreturn]] __attribute__((noinline, cold)) void outOfMemory() {
  static bool reporting = false;
  if (!reporting) {
    reporting = true;
    QuimblesLoadingScreen::instance()->set_DebugingText("Memory allocation error...");
  }
  host::endRun(-1);
}

}  // namespace

void resetMemorySlots() {
  std::lock_guard<TestMemoryLock> hold(testMemoryLock);
  std::memset(testMemorySlots, 0, sizeof testMemorySlots);
  std::memset(s_index, 0, sizeof s_index);
}

void* vmalloc(std::size_t size) {
  // malloc(0) may give null, which must not end the program.
  void* block = ee::sysMalloc(size ? size : 1);
  {
    std::lock_guard<TestMemoryLock> hold(testMemoryLock);
    ++cBlocksAllocated;
    if (doTestMemorySlots && programsOwn()) record(block, static_cast<int32_t>(size));
  }
  if (!block) outOfMemory();
  return block;
}

void vfree(void* block) {
  if (!block) return;
  {
    std::lock_guard<TestMemoryLock> hold(testMemoryLock);
    --cBlocksAllocated;
    if (doTestMemorySlots) {
      const int32_t place = indexLowest(block);
      if (place != kNoSlot) {
        TestMemorySlot& slot = testMemorySlots[s_index[place] - 1];
        indexRemoveAt(static_cast<uint32_t>(place));
        slot.pointer = nullptr;
        TotalAllocatedMemory -= slot.size;
        slot.size = 0;
      } else if (programsOwn()) {
        // Every block allocated before arming comes here.
        std::printf("MEMORY ERROR: CAN'T FIND MEMORY TO FREE!!!\n");
      }
    }
  }
  ee::sysFree(block);
}

void PrintLeaks() {
  std::lock_guard<TestMemoryLock> hold(testMemoryLock);
  for (int n = 0; n < kTestMemorySlots; ++n)
    if (testMemorySlots[n].pointer) std::printf("LEAK #%5d: %d\n", n, testMemorySlots[n].size);
}
