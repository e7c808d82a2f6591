/*
 * Checks a heap that carves one memory chunk into buckets of equal-sized blocks, as laid out by a
 * table of size and count pairs. The tests build the heap, request and release blocks, then
 * compare the returned addresses, the bucket counters and the printed messages with values worked
 * out by hand or by a small model. Tests on the shared fixture start from a freshly built heap
 * with the memory manager's table; the others build their own heaps from small, odd or failing
 * tables. Building and refusing both print, so such calls mostly run inside a helper that captures
 * standard output. Blocks taken in a test are given back before it ends, because a heap with
 * blocks still out keeps its chunk.
 */
#include "StaticHeap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "HostFault.h"
#include "SRBMemory.h"
#include "eeSysHeap.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

// Runs f with standard output captured and returns what it wrote. googletest allows one capture at
// a time, so calls must not nest. A fatal ASSERT inside f leaves just the lambda: the capture
// still ends and the test body carries on after the call.
template <class F>
std::string printed(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// Splits at line feeds and drops them. Text after the last line feed is not returned, so "a\nb"
// gives just "a"; a message counts as a line once it is terminated.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// A heap built from the memory manager's table, its build output kept.
class HeaplistTest : public testing::Test {
 protected:
  void SetUp() override {
    output = printed([&] { built = heap.initialize(heaplist); });
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
    // buckets without checking the build again.
    ASSERT_TRUE(built);
  }
  // An armed fault is global state; clearing it here keeps it from reaching the next test.
  void TearDown() override { host::faultClear(); }

  const MemBucket& bucketWithSize(unsigned size) {
    for (uint32_t i = 0; i < heap.m_NumBuckets; ++i)
      if (heap.m_pBuckets[i].size == size) return heap.m_pBuckets[i];
    // ADD_FAILURE does not return, and the function must still yield a reference, so the first
    // bucket stands in and the test goes on, already marked as failed.
    ADD_FAILURE() << "no bucket of " << size;
    return heap.m_pBuckets[0];
  }

  StaticHeap heap;
  bool built = false;
  std::string output;
};

TEST_F(HeaplistTest, BuildsTheThirteenBucketsBackToBack) {
  struct Expected {
    unsigned size, blocks, offset;
  };
  // Each offset is the previous offset plus that bucket's size times its blocks: 4 * 48 = 192,
  // then 192 + 8 * 2000 = 16192. The last bucket ends at 111072 + 4096 * 10 = 152032, the heap
  // size checked below.
  const Expected table[] = {{4, 48, 0},         {8, 2000, 192},     {16, 200, 16192},  {32, 50, 19392},
                            {40, 100, 20992},   {48, 100, 24992},   {64, 50, 29792},   {128, 50, 32992},
                            {256, 50, 39392},   {512, 25, 52192},   {1024, 25, 64992}, {2048, 10, 90592},
                            {4096, 10, 111072}};
  ASSERT_EQ(heap.m_NumBuckets, 13u);
  EXPECT_EQ(heap.m_HeapSize, 152032u);
  EXPECT_EQ(heap.m_Min, 4u);
  EXPECT_EQ(heap.m_Max, 4096u);
  EXPECT_EQ(heap.m_pLoMem, heap.m_pMemChunk);
  EXPECT_EQ(heap.m_pHiMem - heap.m_pLoMem, 152032);
  EXPECT_EQ(address(heap.m_pMemChunk) % 16, 0u);
  unsigned blocks = 0;
  for (uint32_t i = 0; i < 13; ++i) {
    const MemBucket& b = heap.m_pBuckets[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(b.size, table[i].size);
    EXPECT_EQ(b.numChunks, table[i].blocks);
    EXPECT_EQ(b.availableChunks(), table[i].blocks);
    EXPECT_EQ(b.pLoMem - heap.m_pLoMem, static_cast<ptrdiff_t>(table[i].offset));
    EXPECT_EQ(b.pHiMem - b.pLoMem, static_cast<ptrdiff_t>(table[i].size * table[i].blocks));
    // In a fresh heap the free list starts at the bucket's lowest block.
    EXPECT_EQ(b.pFirst, b.pLoMem);
    EXPECT_EQ(b.allocated + b.maxAllocated + b.refusedAllocations, 0u);
    blocks += b.numChunks;
  }
  EXPECT_EQ(blocks, 2718u);

  const std::vector<std::string> out = lines(output);
  // Thirteen lines for the buckets and two summary lines.
  ASSERT_EQ(out.size(), 15u);
  EXPECT_EQ(out[0], "Size = 4, number = 48");
  EXPECT_EQ(out[12], "Size = 4096, number = 10");
  EXPECT_EQ(out[13], "Found 13 number of buckets...heap size = 152032");
  EXPECT_THAT(out[14], MatchesRegex("Static MemChunk = [0-9a-f]{8,}, LoMem = [0-9a-f]{8,}, "
                                    "HiMem = [0-9a-f]{8,}, Min = 4, Max = 4096"));
}

// Each request is released before the next, so a bucket's count of 1 shows that this request, and
// no earlier one, was charged to it. A size of 33 goes to 40 because 32 is too small, and 0 is
// served from the smallest bucket.
TEST_F(HeaplistTest, ARequestTakesTheFirstBucketLargeEnough) {
  const unsigned cases[][2] = {{0, 4},     {1, 4},     {4, 4},     {5, 8},      {8, 8},      {9, 16},
                               {33, 40},   {40, 40},   {41, 48},   {65, 128},   {129, 256},  {2049, 4096},
                               {4095, 4096}, {4096, 4096}};
  for (const auto& c : cases) {
    void* p = heap.allocate(c[0]);
    ASSERT_NE(p, nullptr) << c[0];
    EXPECT_EQ(heap.blockSizeOf(p), c[1]) << c[0];
    EXPECT_EQ(bucketWithSize(c[1]).allocated, 1u) << c[0];
    heap.free(p);
    EXPECT_EQ(bucketWithSize(c[1]).allocated, 0u) << c[0];
  }
  // No bucket holds 4097 bytes. The query below is narrower than allocate itself: it refuses 0 and
  // 4096, although the loop above was given blocks for both.
  EXPECT_EQ(heap.allocate(4097), nullptr);
  // The range the memory manager asks about: 4 to 4,095.
  for (unsigned size : {0u, 3u, 4096u, 100000u}) EXPECT_FALSE(heap.tryAllocate(size)) << size;
  for (unsigned size : {4u, 5u, 4095u}) EXPECT_TRUE(heap.tryAllocate(size)) << size;
}

TEST_F(HeaplistTest, AnEmptyBucketRefusesEvenWhenALargerOneHasRoom) {
  std::vector<void*> held;
  // Takes all 50 blocks of the 32-byte bucket, so the request for 20 bytes, which belongs there,
  // finds it empty.
  for (int i = 0; i < 50; ++i) held.push_back(heap.allocate(32));
  ASSERT_EQ(std::count(held.begin(), held.end(), nullptr), 0);
  // Starts as a non-null value so that the null check proves allocate returned null.
  void* refused = reinterpret_cast<void*>(1);
  const std::string out = printed([&] { refused = heap.allocate(20); });
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(out, "StaticHeap : refused an allocation of 20/32\n");
  // A reference to the live bucket, so the checks after the releases see the updated counters.
  const MemBucket& b32 = bucketWithSize(32);
  EXPECT_EQ(b32.refusedAllocations, 1u);
  EXPECT_EQ(b32.availableChunks(), 0u);
  EXPECT_EQ(b32.pFirst, nullptr);
  EXPECT_EQ(bucketWithSize(40).availableChunks(), 100u);
  for (void* p : held) heap.free(p);
  EXPECT_EQ(b32.allocated, 0u);
  EXPECT_EQ(b32.availableChunks(), 50u);
  EXPECT_EQ(b32.maxAllocated, 50u) << "the high-water mark stays";
  EXPECT_EQ(b32.refusedAllocations, 1u);
}

// The free list works as a stack. Releasing a, b, c leaves c on top, so the next requests get c
// and then b; releasing b puts it back above a, so b comes out again before a.
TEST_F(HeaplistTest, FreedBlocksAreReusedLastInFirstOut) {
  void* a = heap.allocate(16);
  void* b = heap.allocate(16);
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 16);
  void* c = heap.allocate(16);
  heap.free(a);
  heap.free(b);
  heap.free(c);
  EXPECT_EQ(heap.allocate(16), c);
  EXPECT_EQ(heap.allocate(16), b);
  heap.free(b);
  EXPECT_EQ(heap.allocate(16), b);
  EXPECT_EQ(heap.allocate(16), a);
  // Never more than three blocks were out at once, however many requests were made.
  EXPECT_EQ(bucketWithSize(16).maxAllocated, 3u);
  EXPECT_EQ(bucketWithSize(16).availableChunks(), 197u);
  heap.free(a);
  heap.free(b);
  heap.free(c);
  EXPECT_EQ(bucketWithSize(16).availableChunks(), 200u);
}

// Every block of every bucket, handed out once, filled to its last byte,
// given back in random order and handed out again: the 32-bit links hold in
// the smallest blocks and no block is lost or shared.
TEST_F(HeaplistTest, EveryBlockIsHandedOutOnceAndComesBack) {
  std::vector<std::pair<void*, unsigned>> all;
  std::set<void*> seen;
  for (uint32_t i = 0; i < heap.m_NumBuckets; ++i) {
    const MemBucket& b = heap.m_pBuckets[i];
    for (uint32_t k = 0; k < b.numChunks; ++k) {
      // Asking for the bucket's exact size selects this bucket, since the sizes rise through the
      // table.
      char* p = static_cast<char*>(heap.allocate(b.size));
      ASSERT_NE(p, nullptr);
      ASSERT_TRUE(p >= b.pLoMem && p + b.size <= b.pHiMem);
      ASSERT_EQ((p - b.pLoMem) % b.size, 0);
      ASSERT_TRUE(seen.insert(p).second);
      // Overwrites the whole block, including the bytes that hold the link while it is free. The
      // list must therefore not depend on the contents of a block that is handed out.
      std::memset(p, 0xC0 + static_cast<int>(i), b.size);
      all.emplace_back(p, b.size);
    }
    // The bucket is now empty, so one more request must be refused, even though the larger buckets
    // are still full at this point.
    EXPECT_EQ(printed([&] { EXPECT_EQ(heap.allocate(b.size), nullptr); }),
              "StaticHeap : refused an allocation of " + std::to_string(b.size) + "/" + std::to_string(b.size) + "\n");
  }
  EXPECT_EQ(heap.blocksInUse(), 2718u);
  // The fixed seed makes a failure repeatable.
  std::shuffle(all.begin(), all.end(), std::mt19937(7));
  for (auto& [p, size] : all) heap.free(p);
  EXPECT_EQ(heap.blocksInUse(), 0u);
  std::set<void*> again;
  for (uint32_t i = 0; i < heap.m_NumBuckets; ++i)
    for (uint32_t k = 0; k < heap.m_pBuckets[i].numChunks; ++k) again.insert(heap.allocate(heap.m_pBuckets[i].size));
  // A lost block would be missing here, and a block handed out twice would collapse into one
  // entry; either makes the sets differ.
  EXPECT_EQ(again, seen);
  for (void* p : again) heap.free(p);
}

// A random walk of allocations and releases over a small table whose
// buckets run empty often, against a model of the rules: each bucket a
// stack of free blocks (first the blocks in address order, then last freed,
// first reused), a request served only by the first bucket large enough,
// and the bucket's counters. Every block handed out and every counter is
// compared after each step.
TEST(StaticHeapTest, FollowsTheModelThroughARandomWalk) {
  // Pairs of size and count. The chunk is 12 + 16 + 160 + 100 = 288 bytes, with buckets at offsets
  // 0, 12, 28 and 188.
  const unsigned table[] = {4, 3, 8, 2, 32, 5, 100, 1, StaticHeap::kTableEnd, 0};
  struct Bucket {
    unsigned size;
    std::vector<char*> free;  // top of the stack at the back
    unsigned allocated = 0, maxAllocated = 0, refused = 0;
  };
  StaticHeap heap;
  printed([&] { ASSERT_TRUE(heap.initialize(table)); });
  std::vector<Bucket> model;
  char* at = heap.m_pLoMem;
  for (unsigned i = 0; table[2 * i] != StaticHeap::kTableEnd; ++i) {
    Bucket b{table[2 * i], {}};
    // Pushes the highest block first so that the lowest ends on top of the stack. For three 4-byte
    // blocks the order is at + 8, at + 4, at.
    for (unsigned k = table[2 * i + 1]; k-- > 0;) b.free.push_back(at + k * b.size);
    at += b.size * table[2 * i + 1];
    model.push_back(b);
  }
  std::vector<std::pair<char*, unsigned>> held;  // block, bucket index
  std::mt19937 random(11);
  char outside[8];
  unsigned refusals = 0;
  const std::string out = printed([&] {
    for (int step = 0; step < 20000; ++step) {
      // Of 100 values, 0 to 44 allocate, 45 to 94 release a held block, and 95 to 99 pass free a
      // pointer that is not a block. With nothing held, the step always allocates.
      const unsigned op = random() % 100;
      if (op < 45 || held.empty()) {
        // Sizes run from 0 to 109. Those from 101 up fit no bucket: the result is null, but no
        // bucket counts a refusal and nothing is printed.
        const unsigned size = random() % 110;
        unsigned index = 0;
        while (index < model.size() && model[index].size < size) ++index;
        char* expected = nullptr;
        if (index < model.size()) {
          Bucket& b = model[index];
          if (b.free.empty()) {
            ++b.refused;
            ++refusals;
          } else {
            expected = b.free.back();
            b.free.pop_back();
            b.maxAllocated = std::max(b.maxAllocated, ++b.allocated);
          }
        }
        char* got = static_cast<char*>(heap.allocate(size));
        ASSERT_EQ(got, expected) << "step " << step << ", size " << size;
        if (got) held.emplace_back(got, index);
      } else if (op < 95) {
        // Mostly the block handed out last, else any.
        const size_t k = op < 65 ? held.size() - 1 : random() % held.size();
        const auto [block, index] = held[k];
        // Erasing in place keeps the rest in the order handed out, which the choice of the newest
        // block relies on.
        held.erase(held.begin() + static_cast<long>(k));
        model[index].free.push_back(block);
        --model[index].allocated;
        heap.free(block);
      } else {
        heap.free(op < 98 ? outside : nullptr);  // ignored
      }
      for (unsigned i = 0; i < model.size(); ++i) {
        const MemBucket& b = heap.m_pBuckets[i];
        ASSERT_EQ(b.allocated, model[i].allocated) << "step " << step << ", bucket " << i;
        ASSERT_EQ(b.availableChunks(), model[i].free.size()) << "step " << step << ", bucket " << i;
        ASSERT_EQ(b.maxAllocated, model[i].maxAllocated) << "step " << step << ", bucket " << i;
        ASSERT_EQ(b.refusedAllocations, model[i].refused) << "step " << step << ", bucket " << i;
      }
    }
  });
  // Guards the test itself: without enough refusals the walk would hardly have tried empty
  // buckets.
  EXPECT_GT(refusals, 100u);
  // One printed line for each request that met an empty bucket.
  EXPECT_EQ(static_cast<unsigned>(std::count(out.begin(), out.end(), '\n')), refusals);
  for (const auto& h : held) heap.free(h.first);
  EXPECT_EQ(heap.blocksInUse(), 0u);
}

TEST_F(HeaplistTest, BlocksAreAlignedForTheirSize) {
  // The 40-byte blocks do not all start on 16-byte boundaries, but no multiple of 16 lies between
  // 33 and 40, so these sizes never land there.
  for (unsigned size = 16; size < 4096; size += 16) {
    void* p = heap.allocate(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(address(p) % 16, 0u) << size;
    heap.free(p);
  }
  for (unsigned size = 4; size < 4096; ++size) {
    // The lowest set bit of the size, capped at 16: 24 needs 8, 7 needs 1 and 64 needs 16. The
    // loop starts at 4, so the result is never 0.
    const unsigned need = std::min(16u, size & (0u - size));
    ASSERT_TRUE(heap.servesAligned(size)) << size;
    void* p = heap.allocate(size);
    EXPECT_EQ(address(p) % need, 0u) << size;
    heap.free(p);
  }
}

// The chunk is a half-open range: its last byte belongs to it, the address after it does not. The
// answer is yes even with no block handed out, so this is a test of the address, not of whether a
// block is in use.
TEST_F(HeaplistTest, TryFreeCoversExactlyTheChunk) {
  EXPECT_TRUE(heap.tryFree(heap.m_pLoMem));
  EXPECT_TRUE(heap.tryFree(heap.m_pHiMem - 1));
  EXPECT_FALSE(heap.tryFree(heap.m_pHiMem));
  EXPECT_FALSE(heap.tryFree(heap.m_pLoMem - 1));
  EXPECT_FALSE(heap.tryFree(nullptr));
  int outside = 0;
  heap.free(&outside);  // ignored
  EXPECT_EQ(heap.blocksInUse(), 0u);
  EXPECT_EQ(heap.blockSizeOf(&outside), 0u);
}

TEST_F(HeaplistTest, DumpInfoPrintsOneLinePerBucket) {
  void* p = heap.allocate(16);
  const std::vector<std::string> out = lines(printed([&] { heap.dumpInfo(); }));
  // Released before the checks, so a fatal failure cannot leave the block out. The maximum of 1
  // was printed while it was held.
  heap.free(p);
  ASSERT_EQ(out.size(), 13u);
  EXPECT_THAT(out[2], MatchesRegex("Bucket 2, size = 16, LoMem = [0-9a-f]{8,}, HiMem = [0-9a-f]{8,}, "
                                   "Max Allocated = 1, Refused Allocations = 0"));
  EXPECT_THAT(out[12], testing::StartsWith("Bucket 12, size = 4096, "));
}

// release() (and so the destructor) with a block still out keeps the chunk:
// the block stays usable and its release still lands in the heap.
TEST_F(HeaplistTest, ReleaseWithBlocksOutKeepsThemValid) {
  char* p = static_cast<char*>(heap.allocate(64));
  // Taken while the heap is fully built; both comparisons below measure against it.
  const uint32_t systemBytes = ee::sysAllocatedBytes();
  heap.release();
  EXPECT_EQ(ee::sysAllocatedBytes(), systemBytes) << "the chunk stays";
  // From the first release on, the heap gives out nothing new, although it still accepts the block
  // that is out.
  EXPECT_FALSE(heap.tryAllocate(64));
  EXPECT_EQ(heap.allocate(64), nullptr);
  EXPECT_TRUE(heap.tryFree(p));
  std::memset(p, 0x11, 64);
  heap.free(p);
  EXPECT_EQ(heap.blocksInUse(), 0u);
  heap.release();  // nothing out now: everything goes back
  // The 13 bucket records and the one that stands for no bucket, as the
  // system heap counts the block.
  const size_t records = (14 * sizeof(MemBucket) + 15) & ~size_t{15};
  EXPECT_EQ(systemBytes - ee::sysAllocatedBytes(), 152032u + records) << "chunk and bucket records";
  // Uses just the pointer's value; the memory behind it has gone back to the system heap.
  EXPECT_FALSE(heap.tryFree(p));
  EXPECT_EQ(heap.m_NumBuckets, 0u);
  EXPECT_EQ(heap.m_pMemChunk, nullptr);
}

TEST(StaticHeapTest, DestructorReturnsTheChunkAndTheBucketRecords) {
  const uint32_t before = ee::sysAllocatedBytes();
  const unsigned allocations = SRBMemory::m_NumberOfAllocations;
  {
    StaticHeap heap;
    printed([&] { heap.initialize(heaplist); });
    heap.free(heap.allocate(100));
    EXPECT_GT(ee::sysAllocatedBytes(), before);
  }
  EXPECT_EQ(ee::sysAllocatedBytes(), before);
  EXPECT_EQ(SRBMemory::m_NumberOfAllocations, allocations);
}

TEST(StaticHeapTest, AHeapThatIsNotBuiltHandsOutNothing) {
  struct Case {
    const char* what;
    std::vector<unsigned> table;
    bool failChunk;
    bool succeeds;
  };
  // The terminator alone is a valid table that yields no buckets. 4096 * 0x100000 is exactly 2^32,
  // which a 32-bit size would wrap to 0.
  const Case cases[] = {
      {"terminator only", {StaticHeap::kTableEnd, 0}, false, true},
      {"block too small for a link", {2, 10, 8, 10, StaticHeap::kTableEnd, 0}, false, false},
      {"chunk reaches 4 GB", {4096, 0x100000, StaticHeap::kTableEnd, 0}, false, false},
      {"no chunk", {8, 10, StaticHeap::kTableEnd, 0}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StaticHeap heap;
    bool ok = false;
    printed([&] {
      if (c.failChunk) host::faultArm("sysMalloc");  // the chunk is the first system-heap request
      ok = heap.initialize(c.table.data());
      host::faultClear();
    });
    EXPECT_EQ(ok, c.succeeds);
    EXPECT_EQ(heap.m_NumBuckets, 0u);
    // The lowest and highest block sizes stay crossed, which describes an empty range of sizes.
    EXPECT_EQ(heap.m_Min, 0xFFFFFFFFu);
    EXPECT_EQ(heap.m_Max, 0u);
    for (unsigned size : {0u, 1u, 4u, 8u, 4095u, 4096u, 0xFFFFFFFFu}) {
      EXPECT_FALSE(heap.tryAllocate(size)) << size;
      EXPECT_EQ(heap.allocate(size), nullptr) << size;
    }
    EXPECT_FALSE(heap.tryFree(heap.m_pLoMem));
    EXPECT_EQ(printed([&] { heap.dumpInfo(); }), "");
  }
  StaticHeap twice;
  printed([&] { EXPECT_TRUE(twice.initialize(heaplist)); });
  // A heap that is already built refuses a second table and keeps its buckets.
  EXPECT_FALSE(twice.initialize(heaplist));
  EXPECT_EQ(twice.m_NumBuckets, 13u);
}

// A table whose buckets break 16-byte alignment: the heap says which sizes
// it cannot serve aligned, so the memory manager can go elsewhere.
TEST(StaticHeapTest, ReportsBucketsThatCannotServeAlignedBlocks) {
  // The 8-byte block at offset 0 pushes the 16-byte blocks to 8, 24, 40 and 56, and the 24-byte
  // ones to 72 and 96.
  const unsigned table[] = {8, 1, 16, 4, 24, 2, StaticHeap::kTableEnd, 0};
  StaticHeap heap;
  printed([&] { ASSERT_TRUE(heap.initialize(table)); });
  EXPECT_TRUE(heap.servesAligned(8));    // needs 8: offset 0
  EXPECT_FALSE(heap.servesAligned(16));  // needs 16: blocks at 8, 24, ...
  EXPECT_TRUE(heap.servesAligned(12));   // needs 4
  EXPECT_TRUE(heap.servesAligned(24));   // needs 8: blocks at 72, 96
  EXPECT_FALSE(heap.servesAligned(25));  // no bucket
}

// Tables the maps do not cover (more than 255 buckets, blocks over 4 KB)
// are walked, with the same results.
TEST(StaticHeapTest, LargeTablesAreWalked) {
  std::vector<unsigned> many;
  // Gives 300 buckets of one block each, sized 4 to 1200 in steps of 4.
  for (unsigned i = 1; i <= 300; ++i) many.insert(many.end(), {4 * i, 1});
  many.insert(many.end(), {8192, 2, StaticHeap::kTableEnd, 0});
  StaticHeap heap;
  printed([&] { ASSERT_TRUE(heap.initialize(many.data())); });
  std::vector<void*> held;
  for (unsigned i = 1; i <= 300; ++i) {
    // One byte under the block size is still more than the bucket before it holds, so each request
    // needs its own bucket; with i = 2, 7 bytes need the 8-byte one.
    void* p = heap.allocate(4 * i - 1);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(heap.blockSizeOf(p), 4 * i);
    held.push_back(p);
  }
  void* big = heap.allocate(5000);
  EXPECT_EQ(heap.blockSizeOf(big), 8192u);
  held.push_back(big);
  EXPECT_EQ(heap.blocksInUse(), 301u);
  for (void* p : held) heap.free(p);
  EXPECT_EQ(heap.blocksInUse(), 0u);
  // The block released last comes back first, ahead of the bucket's second block, which was never
  // handed out.
  EXPECT_EQ(heap.allocate(5000), big);
  heap.free(big);
}

}  // namespace
