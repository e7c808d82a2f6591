// The late build's leak tracker driven as its run loop drives it: armed
// with the slot numbers from 0, disarmed with the listing, the slots kept
// from cycle to cycle. The test program calls vmalloc and vfree itself (its
// own operator new is not the tracker's), so nothing else lands in the
// slots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "HostFault.h"
#include "QuimblesLeakTracker.h"
#include "eesif.h"
#include "iopserver.h"

namespace {

class LeakTracker : public testing::Test {
 protected:
  // Also between the cases of a table.
  void SetUp() override {
    doTestMemorySlots = false;
    for (void* p : m_kept) vfree(p);
    m_kept.clear();
    resetMemorySlots();
    cBlocksAllocated = 0;
    cBlocksAllocatedTotal = 0;
    TotalAllocatedMemory = 0;
    testMemoryCycle = 0;
  }
  void TearDown() override { SetUp(); }

  // As the run loop does when a level sequence starts, and at a cycle's end.
  static void arm() {
    doTestMemorySlots = true;
    cBlocksAllocatedTotal = 0;
  }
  static std::string endCycle() {
    ++testMemoryCycle;
    doTestMemorySlots = false;
    return printed([] { PrintLeaks(); });
  }

  // What `step` prints on standard output.
  template <class Step>
  static std::string printed(Step step) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    step();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  }

  // A block the test frees at its end, whatever happened.
  void* kept(size_t size) {
    m_kept.push_back(vmalloc(size));
    return m_kept.back();
  }

  std::vector<void*> m_kept;
};

const char kCantFind[] = "MEMORY ERROR: CAN'T FIND MEMORY TO FREE!!!\n";

// Where a block was allocated and freed, against the tracker's state: what
// the free prints and what the cycle's end lists.
TEST_F(LeakTracker, AFreeClearsTheSlotOnlyWhileArmed) {
  enum When { kBeforeArming, kArmed, kAfterDisarming, kNever };
  struct Case {
    const char* name;
    When allocated;
    When freed;
    const char* freeing;  // printed by the free
    const char* listing;  // printed at the cycle's end
  };
  const Case cases[] = {
      {"allocated before arming, freed armed", kBeforeArming, kArmed, kCantFind, ""},
      {"allocated and freed armed", kArmed, kArmed, "", ""},
      {"allocated armed, freed after the cycle's end", kArmed, kAfterDisarming, "", "LEAK #    0: 24\n"},
      {"allocated armed, never freed", kArmed, kNever, "", "LEAK #    0: 24\n"},
      {"allocated and freed before arming", kBeforeArming, kBeforeArming, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    void* block = nullptr;
    std::string freeing, listing;
    if (c.allocated == kBeforeArming) block = vmalloc(24);
    if (c.freed == kBeforeArming) freeing = printed([&] { vfree(block); });
    arm();
    if (c.allocated == kArmed) block = vmalloc(24);
    if (c.freed == kArmed) freeing = printed([&] { vfree(block); });
    // What the slot says at the cycle's end: a block freed after it still
    // shows in a later listing.
    if (c.freed == kAfterDisarming) {
      doTestMemorySlots = false;
      freeing = printed([&] { vfree(block); });
    }
    listing = endCycle();
    if (c.freed == kNever) vfree(block);
    EXPECT_EQ(freeing, c.freeing);
    EXPECT_EQ(count(freeing, kCantFind), c.freeing == kCantFind ? 1 : 0);
    EXPECT_EQ(listing, c.listing);
    // Counted always, whoever allocated and freed.
    EXPECT_EQ(cBlocksAllocated, 0);
    EXPECT_EQ(cBlocksAllocatedTotal, c.allocated == kArmed ? 1 : 0);
    // The bytes of the blocks slots still hold.
    EXPECT_EQ(TotalAllocatedMemory, c.allocated == kArmed && c.freed != kArmed ? 24 : 0);
  }
}

// Two cycles with the same allocations, allocation k leaking in both: the
// first cycle lists slot k; the second reports the block of the first when
// it reaches its k-th allocation, with the size message only when the sizes
// differ, and lists slot k again with the new size.
TEST_F(LeakTracker, TwoCyclesPointAtTheLeakingAllocation) {
  struct Case {
    int k;
    int firstSize, secondSize;
    const char* firstListing;
    const char* wrongSize;  // before the chunk message, or ""
    const char* chunkTail;  // the chunk message after the pointer
    const char* secondListing;
  };
  const Case cases[] = {
      {0, 16, 16, "LEAK #    0: 16\n", "", " = 0, size 16!!!\n", "LEAK #    0: 16\n"},
      {4, 48, 48, "LEAK #    4: 48\n", "", " = 4, size 48!!!\n", "LEAK #    4: 48\n"},
      {4, 48, 64, "LEAK #    4: 48\n",
       "MEMORY TEST ERROR: WRONG SIZE FOR SUSPECTED MEMORY LEANK 48(old) != 64(new)!!!\n", " = 4, size 64!!!\n",
       "LEAK #    4: 64\n"},
      {9, 1000, 8, "LEAK #    9: 1000\n",
       "MEMORY TEST ERROR: WRONG SIZE FOR SUSPECTED MEMORY LEANK 1000(old) != 8(new)!!!\n", " = 9, size 8!!!\n",
       "LEAK #    9: 8\n"},
  };
  constexpr int kAllocations = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    SetUp();
    void* leaked[2] = {};
    std::string during[2], listing[2];
    for (int cycle = 0; cycle < 2; ++cycle) {
      arm();
      during[cycle] = printed([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < kAllocations; ++i) {
          const int size = i == c.k ? (cycle == 0 ? c.firstSize : c.secondSize) : 16 + 8 * i;
          blocks.push_back(vmalloc(static_cast<size_t>(size)));
        }
        for (int i = kAllocations - 1; i >= 0; --i)
          if (i != c.k) vfree(blocks[static_cast<size_t>(i)]);
        leaked[cycle] = blocks[static_cast<size_t>(c.k)];
      });
      listing[cycle] = endCycle();
    }
    m_kept.insert(m_kept.end(), leaked, leaked + 2);
    EXPECT_EQ(during[0], "");
    EXPECT_EQ(listing[0], c.firstListing);
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%p", leaked[0]);
    EXPECT_EQ(during[1], std::string(c.wrongSize) + "MEMORY LEAK: MISSED MEMORY CHUNCK " + pointer + c.chunkTail);
    EXPECT_EQ(listing[1], c.secondListing);
    EXPECT_EQ(testMemoryCycle, 2);
  }
}

// Slot 99,999 is the last: the 100,001st allocation of a cycle prints the
// slot message with 100000, every later one with the number counting up;
// none of them is recorded, so freeing one armed finds no slot.
TEST_F(LeakTracker, PastTheLastSlotNothingIsRecorded) {
  arm();
  const std::string inSlots = printed([] {
    for (int i = 0; i < kTestMemorySlots; ++i) vfree(vmalloc(8));
  });
  EXPECT_EQ(inSlots, "");
  EXPECT_EQ(cBlocksAllocatedTotal, 100000);
  std::vector<void*> past;
  const std::string beyond = printed([&] {
    for (int i = 0; i < 3; ++i) past.push_back(vmalloc(8));
  });
  EXPECT_EQ(beyond,
            "MEMORY ERROR: NOT ENOUGH SLOTS = 100000!!!\n"
            "MEMORY ERROR: NOT ENOUGH SLOTS = 100001!!!\n"
            "MEMORY ERROR: NOT ENOUGH SLOTS = 100002!!!\n");
  EXPECT_EQ(cBlocksAllocatedTotal, 100003);
  const std::string freeing = printed([&] {
    for (void* p : past) vfree(p);
  });
  EXPECT_EQ(count(freeing, kCantFind), 3);
  EXPECT_EQ(endCycle(), "");
  EXPECT_EQ(cBlocksAllocated, 0);
}

// Many blocks alive at once, freed in a scrambled order: every free finds
// its block's slot (no message) and the listing is exactly the blocks kept,
// in slot order.
TEST_F(LeakTracker, ScrambledFreesLeaveExactlyTheBlocksKept) {
  constexpr int kBlocks = 30000;
  auto sizeOf = [](int i) { return 8 + 8 * (i % 13); };
  auto keptBlock = [](int i) { return i % 7 == 3; };
  arm();
  std::vector<void*> blocks;
  std::string freeing = printed([&] {
    for (int i = 0; i < kBlocks; ++i) blocks.push_back(vmalloc(static_cast<size_t>(sizeOf(i))));
    // 7919 is prime to kBlocks: i -> i * 7919 mod kBlocks visits each once.
    for (int j = 0; j < kBlocks; ++j) {
      const int i = static_cast<int>((static_cast<long>(j) * 7919) % kBlocks);
      if (!keptBlock(i)) vfree(blocks[static_cast<size_t>(i)]);
    }
  });
  for (int i = 0; i < kBlocks; ++i)
    if (keptBlock(i)) m_kept.push_back(blocks[static_cast<size_t>(i)]);
  EXPECT_EQ(freeing, "");
  const std::string listing = endCycle();
  std::vector<int> listed;
  int expectedTotal = 0;
  for (int i = 0; i < kBlocks; ++i)
    if (keptBlock(i)) expectedTotal += sizeOf(i);
  size_t at = 0;
  bool sizesRight = true;
  while (at < listing.size()) {
    const size_t end = listing.find('\n', at);
    int slot = -1, size = -1;
    ASSERT_EQ(std::sscanf(listing.c_str() + at, "LEAK #%5d: %d", &slot, &size), 2);
    if (size != sizeOf(slot)) sizesRight = false;
    listed.push_back(slot);
    at = end + 1;
  }
  std::vector<int> expected;
  for (int i = 0; i < kBlocks; ++i)
    if (keptBlock(i)) expected.push_back(i);
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(sizesRight);
  EXPECT_EQ(TotalAllocatedMemory, expectedTotal);
}

// The start-up clear forgets every slot; a zero-byte request gets a block;
// freeing null changes nothing.
TEST_F(LeakTracker, EdgesOfTheInterface) {
  arm();
  void* empty = kept(0);
  ASSERT_NE(empty, nullptr);
  static_cast<char*>(empty)[0] = 1;  // one byte is there
  EXPECT_EQ(printed([] { vfree(nullptr); }), "");
  EXPECT_EQ(cBlocksAllocated, 1);
  EXPECT_EQ(cBlocksAllocatedTotal, 1);
  EXPECT_EQ(endCycle(), "LEAK #    0: 0\n");
  resetMemorySlots();
  EXPECT_EQ(endCycle(), "");
}

// Only the main thread's allocations are numbered: a host thread's block
// is counted but takes no slot, and its free says nothing; a main-thread
// block freed on a host thread leaves its slot empty.
TEST_F(LeakTracker, HostThreadsTakeNoSlots) {
  arm();
  void* mainBlock = vmalloc(32);
  std::string printedByThread = printed([&] {
    std::thread host([&] {
      void* own = vmalloc(40);
      EXPECT_EQ(cBlocksAllocatedTotal, 1);
      EXPECT_EQ(cBlocksAllocated, 2);
      vfree(own);
      vfree(mainBlock);
    });
    host.join();
  });
  EXPECT_EQ(printedByThread, "");
  EXPECT_EQ(cBlocksAllocated, 0);
  EXPECT_EQ(TotalAllocatedMemory, 0);
  EXPECT_EQ(endCycle(), "");
}

// The IOP's code runs in-process on the calling thread, but what it
// allocates is the IOP's memory: a block a server's handler takes is
// counted and takes no slot (the program's numbering goes on without it),
// and a handler freeing a block no slot records says nothing. Its block
// outlives the cycle unlisted.
void* g_iopBlock = nullptr;
void* g_preArming = nullptr;
int iopModule(unsigned fno, const uint8_t*, int, uint8_t*, int) {
  if (fno == 0) g_iopBlock = vmalloc(48);
  if (fno == 1) vfree(g_iopBlock);
  if (fno == 2) vfree(g_preArming);
  return 0;
}

TEST_F(LeakTracker, TheIopsOwnAllocationsTakeNoSlot) {
  iopResetForTest();
  ASSERT_NE(iopRegisterServer(0x7E57, "leaktest.irx", iopModule), nullptr);
  SifRpcClientData_t client{};
  ASSERT_EQ(sceSifBindRpc(&client, 0x7E57, 0), 0);
  const auto call = [&](unsigned fno) {
    return printed([&] { EXPECT_EQ(sceSifCallRpc(&client, fno, 0, nullptr, 0, nullptr, 0, nullptr, nullptr), 0); });
  };
  g_preArming = vmalloc(16);
  arm();
  kept(32);  // slot 0
  EXPECT_EQ(call(0), "");
  EXPECT_EQ(cBlocksAllocated, 3);
  EXPECT_EQ(cBlocksAllocatedTotal, 1);
  EXPECT_EQ(call(2), "");  // no "CAN'T FIND": not the program's free
  kept(8);                 // slot 1
  EXPECT_EQ(TotalAllocatedMemory, 40);
  EXPECT_EQ(endCycle(), "LEAK #    0: 32\nLEAK #    1: 8\n");
  EXPECT_EQ(call(1), "");
  EXPECT_EQ(cBlocksAllocated, 2);
  // The same free on the program's own path is reported.
  g_preArming = vmalloc(16);
  arm();
  EXPECT_EQ(printed([] { vfree(g_preArming); }), kCantFind);
  iopResetForTest();
}

// A request the system heap cannot serve ends the program with status -1,
// the loading screen showing why.
TEST_F(LeakTracker, AnAllocationThatFailsEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the loading screen's echo, where the death test reads
        host::faultArm("sysMalloc");
        vmalloc(16);
      },
      testing::ExitedWithCode(255), "Loading screen echo = Memory allocation error\\.\\.\\.");
}

}  // namespace
