/*
 * Checks a heap that books each request in steps of 16 bytes against a capacity worked out from
 * memory size, program end and stack size. Blocks come from sysMalloc or sysMemalign and go back
 * through sysFree, which returns the size once requested. The allocated count, the machine
 * settings and the armed faults are shared by the process, so tests compare the count with an
 * earlier reading and the fixture restores the rest. Released small blocks are kept for reuse, and
 * some tests therefore follow addresses across a release. Checks that depend on such reuse are
 * compiled out under EE_SYSHEAP_UNDER_ASAN.
 */
#include "eeSysHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "HostFault.h"

namespace {

class SysHeapTest : public testing::Test {
 protected:
  // Runs even when an assertion has ended the test early, so a shrunken machine or a fault still
  // armed cannot spoil the next test.
  void TearDown() override {
    ee::sysSetMainMemory(ee::kDevelopmentKitMemory);
    ee::sysSetProgramEnd(ee::kDefaultProgramEnd);
    ee::sysSetStackSize(ee::kDefaultStackSize);
    host::faultClear();
  }
};

bool alignedTo(const void* p, size_t alignment) { return reinterpret_cast<uintptr_t>(p) % alignment == 0; }

TEST_F(SysHeapTest, BlocksCostTheirSizeRoundedTo16AndRememberTheirSize) {
  struct Case {
    size_t size;
    uint32_t cost;
  };
  // The cost is the size rounded up to a multiple of 16, with 16 as the least: 17 becomes 32, and
  // even 0 yields a real block costing 16. The block still reports the size asked for, 17 and not
  // 32.
  const Case cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {100, 112}, {4096, 4096}, {100000, 100000}};
  for (const Case& c : cases) {
    const uint32_t before = ee::sysAllocatedBytes();
    void* p = ee::sysMalloc(c.size);
    ASSERT_NE(p, nullptr) << c.size;
    EXPECT_TRUE(alignedTo(p, 16)) << c.size;
    EXPECT_EQ(ee::sysAllocatedBytes() - before, c.cost) << c.size;
    EXPECT_EQ(ee::sysBlockSize(p), c.size);
    std::memset(p, 0xA5, c.size);  // the whole block is the caller's
    EXPECT_EQ(ee::sysFree(p), c.size);
    EXPECT_EQ(ee::sysAllocatedBytes(), before) << c.size;
  }
  EXPECT_EQ(ee::sysFree(nullptr), 0u);
}

TEST_F(SysHeapTest, MemalignHonoursTheAlignment) {
  for (size_t alignment : {size_t{1}, size_t{16}, size_t{32}, size_t{64}, size_t{4096}}) {
    const uint32_t before = ee::sysAllocatedBytes();
    void* p = ee::sysMemalign(alignment, 40);
    ASSERT_NE(p, nullptr) << alignment;
    // Alignments below 16 are raised to 16, the least that any block has.
    EXPECT_TRUE(alignedTo(p, alignment < 16 ? 16 : alignment)) << alignment;
    EXPECT_EQ(ee::sysBlockSize(p), 40u);
    // 40 bytes cost 48 at every alignment, so the padding needed to reach a 4096-byte boundary is
    // not booked.
    EXPECT_EQ(ee::sysAllocatedBytes() - before, 48u);
    std::memset(p, 0x5A, 40);
    EXPECT_EQ(ee::sysFree(p), 40u);
    EXPECT_EQ(ee::sysAllocatedBytes(), before);
  }
  EXPECT_EQ(ee::sysMemalign(48, 16), nullptr);  // not a power of two
}

TEST_F(SysHeapTest, CapacityFollowsTheMachine) {
  struct Machine {
    uint32_t memory;
    uint32_t end;
  };
  for (const Machine& m : {Machine{ee::kDevelopmentKitMemory, ee::kDefaultProgramEnd},
                           Machine{ee::kConsumerMemory, ee::kDefaultProgramEnd},
                           Machine{ee::kConsumerMemory, 0x01000000}}) {
    ee::sysSetMainMemory(m.memory);
    ee::sysSetProgramEnd(m.end);
    const uint32_t capacity = m.memory - m.end - ee::kDefaultStackSize;
    EXPECT_EQ(ee::sysHeapCapacity(), capacity);
    // Rounding down makes the request cost exactly its own size. With 1000 bytes left, room is
    // 992; asking for 993 would cost 1008 and must fail. After room is taken fewer than 16 bytes
    // remain, so even a one-byte request is refused.
    const uint32_t room = (capacity - ee::sysAllocatedBytes()) & ~15u;
    EXPECT_EQ(ee::sysMalloc(room + 1), nullptr) << "one byte more than the heap holds";
    void* all = ee::sysMalloc(room);  // address space only: never touched
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(ee::sysMalloc(1), nullptr) << "the heap is full";
    ee::sysFree(all);
    void* again = ee::sysMalloc(1);
    EXPECT_NE(again, nullptr);
    ee::sysFree(again);
  }
  ee::sysSetProgramEnd(ee::kConsumerMemory);  // the program fills the machine: no heap at all
  // Memory less program end is already zero here, and taking off the stack as well would wrap
  // round in unsigned arithmetic. The capacity must be 0 and not a huge number.
  EXPECT_EQ(ee::sysHeapCapacity(), 0u);
  ee::sysSetMainMemory(ee::kConsumerMemory);
  // A request for no bytes still costs 16, so it fails when there is no heap.
  EXPECT_EQ(ee::sysMalloc(0), nullptr);
}

// Released small blocks are handed out again for any request of the same
// cost; each must hold the whole of the new request, and the count follows
// the requests, not the kept blocks.
TEST_F(SysHeapTest, ReleasedSmallBlocksServeTheirWholeSizeClass) {
  const uint32_t before = ee::sysAllocatedBytes();
  for (size_t small : {size_t{1}, size_t{17}, size_t{1000}}) {
    // The largest request with the same cost as the small one: 1 gives 16, 17 gives 32 and 1000
    // gives 1008. Filling all of it shows that a block first made for the smaller size has room
    // for the larger.
    const size_t large = (small + 15) & ~size_t{15};
    void* first = ee::sysMalloc(small);
    ee::sysFree(first);
    EXPECT_EQ(ee::sysAllocatedBytes(), before);
    void* second = ee::sysMalloc(large);
    std::memset(second, 0x7E, large);
    EXPECT_EQ(ee::sysBlockSize(second), large);
    EXPECT_EQ(ee::sysAllocatedBytes() - before, large);
#if !defined(EE_SYSHEAP_UNDER_ASAN)
    EXPECT_EQ(second, first) << "kept and handed out again";
#endif
    ee::sysFree(second);
  }
  EXPECT_EQ(ee::sysAllocatedBytes(), before);
}

TEST_F(SysHeapTest, ManyReleasedBlocksAreKeptUpToTheBudget) {
  using ee::sysheap_detail::g_cachedBytes;
  using ee::sysheap_detail::kCacheBytes;
  const uint32_t before = ee::sysAllocatedBytes();
  // A level's worth of small objects, released and made again: all come
  // back from the kept blocks.
  std::vector<void*> blocks(20000);
  for (void*& p : blocks) p = ee::sysMalloc(24);
  // The addresses are copied because the second round of allocations overwrites the vector.
  std::vector<void*> released = blocks;
  for (void* p : blocks) ee::sysFree(p);
  EXPECT_EQ(ee::sysAllocatedBytes(), before);
  // 24 and 32 bytes both cost 32, so these requests can be met from the blocks just released.
  for (void*& p : blocks) p = ee::sysMalloc(32);
  EXPECT_EQ(ee::sysAllocatedBytes() - before, 32u * blocks.size());
#if !defined(EE_SYSHEAP_UNDER_ASAN)
  // Sorting allows a binary search for each of the 20000 addresses.
  std::sort(released.begin(), released.end());
  for (void* p : blocks) EXPECT_TRUE(std::binary_search(released.begin(), released.end(), p)) << p;
#endif
  for (void* p : blocks) ee::sysFree(p);
  // More than the budget released: the rest goes back to the host.
  std::vector<void*> large(kCacheBytes / 1024 + 1000);
  for (void*& p : large) p = ee::sysMalloc(1000);
  for (void* p : large) ee::sysFree(p);
  EXPECT_LE(g_cachedBytes, kCacheBytes);
  // Kept blocks do not count as allocated: whatever the cache still holds, the count is back at
  // its starting value.
  EXPECT_EQ(ee::sysAllocatedBytes(), before);
}

TEST_F(SysHeapTest, InjectedFaultsFailExactlyTheArmedCalls) {
  // Lets one call pass and then fails two. The first sysMalloc succeeds, the second fails,
  // sysMemalign fails as well because it shares the same fault name, and the last sysMalloc
  // succeeds again.
  ASSERT_TRUE(host::faultArm("sysMalloc", 2, 1));
  void* first = ee::sysMalloc(8);
  EXPECT_NE(first, nullptr);
  const uint32_t before = ee::sysAllocatedBytes();
  EXPECT_EQ(ee::sysMalloc(8), nullptr);
  EXPECT_EQ(ee::sysMemalign(64, 8), nullptr);
  EXPECT_EQ(ee::sysAllocatedBytes(), before) << "a failed call books nothing";
  void* after = ee::sysMalloc(8);
  EXPECT_NE(after, nullptr);
  EXPECT_EQ(host::faultFailedCount("sysMalloc"), 2);
  ee::sysFree(first);
  ee::sysFree(after);
}

TEST_F(SysHeapTest, OtherThreadsAreCountedAndMayFreeMainThreadBlocks) {
  EXPECT_TRUE(ee::sysOnMainThread());
  const uint32_t before = ee::sysAllocatedBytes();
  std::vector<void*> fromMain;
  for (int i = 0; i < 64; ++i) fromMain.push_back(ee::sysMalloc(32));
  std::vector<std::thread> threads;
  // Elements of type int can be written by different threads at once; a vector of bool packs its
  // flags together and would make that a data race.
  std::vector<int> notMain(4, 0);
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop goes on changing it. The vectors are
    // captured by reference and outlive the threads, which are joined below.
    threads.emplace_back([t, &fromMain, &notMain] {
      notMain[t] = !ee::sysOnMainThread();
      for (int i = 0; i < 2000; ++i) ee::sysFree(ee::sysMalloc(16 + (i % 7) * 16));
      // Starting at t in steps of 4 gives each thread its own share: thread 1 frees blocks 1, 5, 9
      // up to 61. Together the four free all 64 exactly once.
      for (int i = t; i < 64; i += 4) ee::sysFree(fromMain[i]);  // blocks of the main thread
    });
  }
  // The flags and the count are read only after every thread has ended.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(notMain, std::vector<int>(4, 1));
  EXPECT_EQ(ee::sysAllocatedBytes(), before);
}

TEST_F(SysHeapTest, ReleasingAForeignOrReleasedBlockStopsInTheTrap) {
#if !defined(EE_SYSHEAP_UNDER_ASAN)  // there the sanitizer itself reports the second release
  void* p = ee::sysMalloc(24);
  ee::sysFree(p);
  // The second release happens in the child process of the death test, so the trap does not stop
  // the test program.
  EXPECT_EXIT(ee::sysFree(p), testing::KilledBySignal(SIGTRAP), "not a block of the system heap");
#endif
  // The address is aligned to 16 as a real block would be, so its alignment alone does not give it
  // away, and the 32 bytes before it are readable memory of the same array.
  alignas(16) static char notHeap[64] = {};
  EXPECT_EXIT(ee::sysBlockSize(notHeap + 32), testing::KilledBySignal(SIGTRAP), "not a block of the system heap");
}

}  // namespace
