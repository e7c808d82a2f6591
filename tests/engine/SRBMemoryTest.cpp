/*
 * Exercises the SRBMemory manager on a host machine: which of three sources serves a request, what
 * the counters and call records say afterwards, and how the fatal states end the run. A typical
 * test sets the manager's global switches, makes its requests through routed or inside printed,
 * copies the results into locals, resets the switches and only then runs its checks. The fixture
 * builds the static heap once and puts the switches back after each test, so tests can follow one
 * another in one process. Tests that overwrite the counters or rebuild the static heap restore
 * them themselves.
 */
#include "SRBMemory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "HostFatal.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "eeSysHeap.h"

// Allocated by this unit's static initialiser, before any test runs and
// before the manager is initialised.
char* const g_earlyBlock = SRB_NEW char[32];

namespace {

using testing::ElementsAre;

// The test framework allocates through the manager too. Tests therefore
// read counters and switch routing only around the code under test, with
// no framework call in between, and check afterwards.

template <class F>
std::string printed(F&& f) {
  // The framework allows only one capture of standard output at a time, so calls of printed must
  // not nest. What f prints is missing from the test log unless the caller checks the returned
  // text.
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// The three places a block can come from: the system heap, the bucketed heap m_Static, and the
// large-block store xlma_block.
enum class Source { System, Static, Store };

// Classifies a block by its address alone, so tests may also call it after the block was released.
// The subtraction is unsigned: an address below xlma_block wraps to a huge value and fails the
// comparison, which makes one test cover both ends of the store.
Source sourceOf(const void* p) {
  if (reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(xlma_block) < SRBMemory::kXLMASize)
    return Source::Store;
  // tryFree serves here as a question about the address; the tests still release the block
  // afterwards through the manager.
  if (SRBMemory::m_Static.tryFree(p)) return Source::Static;
  return Source::System;
}

// Text for comparisons with EXPECT_STREQ, so that a failure prints "static" or "system" and not an
// enum's number.
const char* name(Source s) { return s == Source::System ? "system" : s == Source::Static ? "static" : "store"; }

// Keeps the compiler from eliding a new-expression whose block never escapes.
void* volatile g_escape;
template <class T>
T* escaped(T* p) {
  // A write to a volatile object must be carried out, so the compiler has to produce the block
  // whose address is stored.
  g_escape = p;
  return p;
}

// Meaningful only for a pointer into the store: the tests expect 0 for the arena, 1024 for the
// temporary buffer and 4194304 for the BSP area. For blocks from elsewhere they ask sourceOf
// instead.
long storeOffset(const void* p) { return static_cast<const unsigned char*>(p) - xlma_block; }

// Runs f with the given machine and static use, then switches both off again.
template <class F>
auto routed(bool consumer, bool useStatic, F&& f) {
  SRBMemory::consumer = consumer;
  SRBMemory::m_bUseStatic = useStatic;
  // f has to return a value, because result cannot be void; callers with nothing to report return
  // 0. The value is kept while the switches go off, so whatever the caller allocates next is not
  // routed to the static heap.
  auto result = f();
  SRBMemory::consumer = false;
  SRBMemory::m_bUseStatic = false;
  return result;
}

// Shared fixture for tests that need the static heap. The manager's state is global, so a test
// that leaves a switch, a hint or a hook behind would change how the following tests are routed.
class SRBMemoryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Built only when no chunk exists yet, so running the suite again in the same process does not
    // build it twice. The capture keeps the initialiser's output out of the log.
    if (!SRBMemory::m_Static.m_pMemChunk) printed([] { SRBMemory::initializeStaticAllocators(); });
  }

  // Thirteen buckets is the shape of the normal table. A test that swapped in its own table and
  // did not put heaplist back is caught here, before the next test draws wrong conclusions.
  void SetUp() override { ASSERT_EQ(SRBMemory::m_Static.m_NumBuckets, 13u); }

  // Runs even when a check failed halfway, so it resets everything a test may have armed:
  // switches, the large-block hint, arena hooks, trace, injected faults and the emulated memory
  // size. The counters are not reset here; a test that overwrites them restores them.
  void TearDown() override {
    SRBMemory::consumer = false;
    SRBMemory::m_bUseSysMalloc = false;
    SRBMemory::m_bUseStatic = false;
    SRBMemory::xlma = 0;
    show_total_allocated_memory = false;
    SRBMemory::setResourceArenaHooks(nullptr, nullptr);
    host::traceEnable(false);
    host::traceClear();
    host::faultClear();
    ee::sysSetMainMemory(ee::kDevelopmentKitMemory);
    // A static block still out would also make later tests that rebuild the heap unreliable, since
    // they release the chunk and start over.
    EXPECT_EQ(SRBMemory::m_Static.blocksInUse(), 0u) << "a test left static blocks out";
  }
};

// The rows walk the limits of static routing. It takes a consumer machine, static use on,
// system-malloc mode off, the application as owner and a size from 4 to 4095; 3 and 4096 are the
// first sizes outside. Each later row breaks one of these conditions.
TEST_F(SRBMemoryTest, RoutesEachRequestToItsSource) {
  struct Case {
    bool consumer, useStatic, sysMalloc;
    allocator_type who;
    unsigned size;
    Source expected;
  };
  const Case cases[] = {
      {false, true, false, ALLOCATOR_APPLICATION, 4, Source::System},  // development kit: never static
      {false, true, false, ALLOCATOR_APPLICATION, 4095, Source::System},
      {true, true, false, ALLOCATOR_APPLICATION, 4, Source::Static},
      {true, true, false, ALLOCATOR_APPLICATION, 4095, Source::Static},
      {true, true, false, ALLOCATOR_APPLICATION, 3, Source::System},
      {true, true, false, ALLOCATOR_APPLICATION, 4096, Source::System},
      {true, true, false, ALLOCATOR_RENDERWARE, 100, Source::System},
      {true, true, false, ALLOCATOR_UNKNOWN, 100, Source::System},
      {true, false, false, ALLOCATOR_APPLICATION, 100, Source::System},
      {true, true, true, ALLOCATOR_APPLICATION, 100, Source::System},  // system-malloc mode
  };
  for (const Case& c : cases) {
    // The count is read directly around the two calls, because any framework call in between may
    // allocate and shift it.
    const unsigned before = SRBMemory::m_NumberOfAllocations;
    SRBMemory::m_bUseSysMalloc = c.sysMalloc;
    void* p = routed(c.consumer, c.useStatic, [&] {
      // The owner is set right before the request: a tracked or plain new in between would record
      // its own owner and so change the route.
      SRBMemory::setWho(c.who);
      return SRBMemory::malloc(c.size);
    });
    SRBMemory::m_bUseSysMalloc = false;
    const unsigned during = SRBMemory::m_NumberOfAllocations;
    const Source source = sourceOf(p);
    // By now both routing switches are off again, so the release has to find the block's source
    // from the block itself.
    SRBMemory::free(p);
    const unsigned after = SRBMemory::m_NumberOfAllocations;
    EXPECT_STREQ(name(source), name(c.expected)) << "size " << c.size << " consumer " << c.consumer;
    // Differences are compared, not absolute counts, since the process already holds blocks of its
    // own.
    EXPECT_EQ(during - before, 1u);
    EXPECT_EQ(after, before);
  }
}

struct Probe {
  int values[5];
};

// The call record is a single set of globals that the next allocation overwrites. Each field is
// therefore copied straight after the new-expression it belongs to, and the blocks are released
// before the first check. The owner is first set to the graphics kit to show that SRB_NEW puts the
// application back.
TEST_F(SRBMemoryTest, TrackedNewRecordsOwnerAllocatorAndKind) {
  SRBMemory::setWho(ALLOCATOR_RENDERWARE);
  // The SRB_NEW must stay on the very next source line, as its recorded line number is compared
  // with this value. Even a comment placed between the two breaks the test.
  const unsigned line = __LINE__ + 1;
  Probe* object = SRB_NEW Probe;
  const char* file = SRBMemory::m_pFilename;
  const unsigned objectLine = SRBMemory::m_LineNumber;
  const allocation_type objectType = SRBMemory::m_Type;
  const allocator_type objectWho = SRBMemory::m_Who;
  const char* function = SRBMemory::m_pFunctionName;
  char* array = SRB_NEW char[10];
  const allocation_type arrayType = SRBMemory::m_Type;
  int* plain = escaped(new int(3));
  const char* plainFile = SRBMemory::m_pFilename;
  const unsigned plainLine = SRBMemory::m_LineNumber;
  char* plainArray = escaped(new char[3]);
  const allocation_type plainArrayType = SRBMemory::m_Type;
  delete object;
  delete[] array;
  delete plain;
  delete[] plainArray;

  EXPECT_STREQ(file, __FILE__);
  EXPECT_EQ(objectLine, line);
  EXPECT_EQ(objectType, ALLOCATION_NEW);
  EXPECT_EQ(objectWho, ALLOCATOR_APPLICATION);
  EXPECT_EQ(function, nullptr);
  EXPECT_EQ(arrayType, ALLOCATION_NEWARRAY);
  EXPECT_STREQ(plainFile, "Unknown");
  EXPECT_EQ(plainLine, 0xFFFFFFFFu);
  EXPECT_EQ(plainArrayType, ALLOCATION_NEWARRAY);
}

// Its alignment of 64 exceeds what ordinary new guarantees, so new and delete expressions on this
// type select the overloads that take std::align_val_t.
struct alignas(64) Aligned64 {
  char bytes[64];
};

// Every replaced form of operator new and delete goes through the manager:
// one block more while it is out, none after.
TEST_F(SRBMemoryTest, EveryFormOfNewAndDeleteIsCounted) {
  using Alloc = void* (*)();
  using Free = void (*)(void*);
  // One way to allocate paired with its matching release. The lambdas capture nothing and
  // therefore convert to plain function pointers. An alignment above 16 also tells the loop to
  // expect the system heap.
  struct Case {
    const char* what;
    Alloc alloc;
    Free release;
    size_t alignment;
  };
  static const Case cases[] = {
      {"new/delete", [] { return ::operator new(24); }, [](void* p) { ::operator delete(p); }, 16},
      {"new/sized delete", [] { return ::operator new(24); }, [](void* p) { ::operator delete(p, 24); }, 16},
      {"new[]/delete[]", [] { return ::operator new[](24); }, [](void* p) { ::operator delete[](p); }, 16},
      {"new[]/sized delete[]", [] { return ::operator new[](24); }, [](void* p) { ::operator delete[](p, 24); }, 16},
      {"nothrow new", [] { return ::operator new(24, std::nothrow); },
       [](void* p) { ::operator delete(p, std::nothrow); }, 16},
      {"nothrow new[]", [] { return ::operator new[](24, std::nothrow); },
       [](void* p) { ::operator delete[](p, std::nothrow); }, 16},
      {"aligned new", [] { return ::operator new(64, std::align_val_t{64}); },
       [](void* p) { ::operator delete(p, std::align_val_t{64}); }, 64},
      {"aligned new/sized delete", [] { return ::operator new(64, std::align_val_t{64}); },
       [](void* p) { ::operator delete(p, 64, std::align_val_t{64}); }, 64},
      {"aligned new[]", [] { return ::operator new[](128, std::align_val_t{128}); },
       [](void* p) { ::operator delete[](p, std::align_val_t{128}); }, 128},
      {"aligned new[]/sized delete[]", [] { return ::operator new[](128, std::align_val_t{128}); },
       [](void* p) { ::operator delete[](p, 128, std::align_val_t{128}); }, 128},
      {"aligned nothrow new", [] { return ::operator new(64, std::align_val_t{64}, std::nothrow); },
       [](void* p) { ::operator delete(p, std::align_val_t{64}, std::nothrow); }, 64},
      {"aligned nothrow new[]", [] { return ::operator new[](64, std::align_val_t{64}, std::nothrow); },
       [](void* p) { ::operator delete[](p, std::align_val_t{64}, std::nothrow); }, 64},
      {"tracked new", [] { return ::operator new(24, "file.cpp", 7u); },
       [](void* p) { ::operator delete(p, "file.cpp", 7u); }, 16},
      {"tracked new[]", [] { return ::operator new[](24, "file.cpp", 7u); },
       [](void* p) { ::operator delete[](p, "file.cpp", 7u); }, 16},
      {"new expression, over-aligned type", [] { return static_cast<void*>(new Aligned64); },
       [](void* p) { delete static_cast<Aligned64*>(p); }, 64},
  };
  // Allocation runs with static routing on and the release with it off, which shows that a release
  // does not depend on the switches being as they were when the block was handed out.
  for (const Case& c : cases) {
    const unsigned before = SRBMemory::m_NumberOfAllocations;
    // Over-aligned requests never take a static block, even where one could serve.
    void* p = routed(true, true, c.alloc);
    const unsigned during = SRBMemory::m_NumberOfAllocations;
    const Source source = sourceOf(p);
    const bool aligned = reinterpret_cast<uintptr_t>(p) % c.alignment == 0;
    // The 0 is there only because routed stores its callback's result.
    routed(false, false, [&] { c.release(p); return 0; });
    const unsigned after = SRBMemory::m_NumberOfAllocations;
    SCOPED_TRACE(c.what);
    EXPECT_EQ(during - before, 1u);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(aligned);
    if (c.alignment > 16) {
      EXPECT_STREQ(name(source), "system");
    }
  }
}

// The three statistics are cleared first so that exact values can be checked, and put back at the
// end. The checks are of the non-fatal kind, so the restoring lines are reached even after a
// failure.
TEST_F(SRBMemoryTest, StatisticsFollowSystemHeapBlocksOnly) {
  const unsigned largest = SRBMemory::m_LargestAllocation;
  const unsigned total = SRBMemory::m_TotalAllocatedMemory;
  const unsigned totalMax = SRBMemory::m_TotalAllocatedMemoryMax;
  SRBMemory::m_LargestAllocation = 0;
  SRBMemory::m_TotalAllocatedMemory = 0;
  SRBMemory::m_TotalAllocatedMemoryMax = 0;

  // Static blocks leave the statistics alone; the refresh of the total is off.
  void* fromStatic = routed(true, true, [] { return SRB_NEW char[2000]; });
  const unsigned largestAfterStatic = SRBMemory::m_LargestAllocation;
  // Two sizes in falling order: the 500-byte request must not replace 70000 as the largest. The
  // total stays 0 here because nothing refreshes it while the debug switch is off.
  void* big = SRB_NEW char[70000];
  void* small = SRB_NEW char[500];
  const unsigned largestAfterSystem = SRBMemory::m_LargestAllocation;
  const unsigned totalUnrefreshed = SRBMemory::m_TotalAllocatedMemory;

  // With the debug switch on, each system-heap call refreshes the total.
  show_total_allocated_memory = true;
  void* third = SRB_NEW char[3000];
  const unsigned totalAfterMalloc = SRBMemory::m_TotalAllocatedMemory;
  // The heap's own figure is read at once, before another allocation can move it away from the
  // total it is compared with.
  const uint32_t heapAfterMalloc = ee::sysAllocatedBytes();
  const unsigned maxAfterMalloc = SRBMemory::m_TotalAllocatedMemoryMax;
  delete[] static_cast<char*>(third);
  // The total is refreshed before the block goes back, so it still includes the 3000 bytes and
  // equals the figure taken after the allocation. The new value would only show at the next
  // refresh.
  const unsigned totalAfterFree = SRBMemory::m_TotalAllocatedMemory;  // read before the release
  show_total_allocated_memory = false;
  const unsigned countBeforeNull = SRBMemory::m_NumberOfAllocations;
  SRBMemory::free(nullptr);
  const unsigned countAfterNull = SRBMemory::m_NumberOfAllocations;
  // Releasing null lowered the count without a matching allocation. This raises it again, so the
  // count still fits the blocks really held.
  ++SRBMemory::m_NumberOfAllocations;
  delete[] static_cast<char*>(big);
  delete[] static_cast<char*>(small);
  delete[] static_cast<char*>(fromStatic);

  EXPECT_EQ(largestAfterStatic, 0u);
  EXPECT_EQ(largestAfterSystem, 70000u);
  EXPECT_EQ(totalUnrefreshed, 0u);
  EXPECT_EQ(totalAfterMalloc, heapAfterMalloc);
  EXPECT_EQ(maxAfterMalloc, heapAfterMalloc);
  EXPECT_EQ(totalAfterFree, heapAfterMalloc);
  EXPECT_EQ(countBeforeNull - countAfterNull, 1u) << "a null release still counts";

  SRBMemory::m_LargestAllocation = largest;
  SRBMemory::m_TotalAllocatedMemory = total;
  SRBMemory::m_TotalAllocatedMemoryMax = totalMax;
}

// Covers the number SRBMemory::free returns, which the graphics hooks rely on to lower
// rwalloctotal. The amount depends on the source: a bucket's block size, the exact size of a
// system block, or 0 for an area of the store.
TEST_F(SRBMemoryTest, FreeReportsTheSizeReleasedAndTheGraphicsHooksCountIt) {
  EXPECT_EQ(AlternateMemoryFunctions.rwmalloc, &rwmalloctrap);
  EXPECT_EQ(AlternateMemoryFunctions.rwfree, &rwfreetrap);
  EXPECT_EQ(AlternateMemoryFunctions.rwrealloc, &rwrealloctrap);
  EXPECT_EQ(AlternateMemoryFunctions.rwcalloc, &rwcalloctrap);

  // A 33-byte request is served by the 40-byte bucket, so 40 is what its release reports.
  void* fromStatic = routed(true, true, [] { return SRBMemory::malloc(33); });
  const unsigned staticSize = SRBMemory::free(fromStatic);
  const unsigned systemSize = SRBMemory::free(SRBMemory::malloc(1000));
  SRBMemory::consumer = true;
  // Hint 1 sends the next request of sufficient size to the BSP area; 300000 qualifies. The
  // capture swallows the line the store prints when it lends the area.
  SRBMemory::hintXLMA(1);
  void* area = nullptr;
  printed([&] { area = SRBMemory::malloc(300000); });
  const unsigned areaSize = SRBMemory::free(area);
  SRBMemory::consumer = false;
  EXPECT_EQ(staticSize, 40u) << "the bucket's block size";
  EXPECT_EQ(systemSize, 1000u);
  EXPECT_EQ(areaSize, 0u) << "nothing is released in the large-block store";

  const unsigned total = rwalloctotal, totalMax = rwalloctotalmax;
  rwalloctotal = 0;
  rwalloctotalmax = 0;
  // The owner is set to the application so that the hook visibly has to change it to the graphics
  // kit.
  SRBMemory::setWho(ALLOCATOR_APPLICATION);
  void* a = rwmalloctrap(300);
  const allocator_type who = SRBMemory::m_Who;
  const allocation_type type = SRBMemory::m_Type;
  const char* owner = SRBMemory::m_pFilename;
  // The running total goes 300, 500, then 200 after releasing a, 300 after the calloc of 4 x 25,
  // 1300 while realloc holds both its blocks, 1200 once the old 100 bytes are gone, 1000 and 0.
  // The peak of 1300 is what rwalloctotalmax must show.
  void* b = rwmalloctrap(200);
  rwfreetrap(a);
  const unsigned afterFree = rwalloctotal;
  void* c = rwcalloctrap(4, 25);
  const allocation_type callocType = SRBMemory::m_Type;
  const unsigned afterCalloc = rwalloctotal;
  c = rwrealloctrap(c, 1000);
  const allocation_type reallocType = SRBMemory::m_Type;
  const unsigned afterRealloc = rwalloctotal;
  rwfreetrap(b);
  rwfreetrap(c);
  EXPECT_EQ(who, ALLOCATOR_RENDERWARE);
  EXPECT_EQ(type, ALLOCATION_MALLOC);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(afterFree, 200u);
  EXPECT_EQ(callocType, ALLOCATION_CALLOC);
  EXPECT_EQ(reallocType, ALLOCATION_REALLOC);
  EXPECT_EQ(afterCalloc, 300u) << "a calloc block counts as its bytes";
  EXPECT_EQ(afterRealloc, 1200u) << "realloc counts the new block and releases the old";
  EXPECT_EQ(rwalloctotal, 0u);
  EXPECT_EQ(rwalloctotalmax, 1300u) << "old and new block are both held inside realloc";
  rwalloctotal = total;
  rwalloctotalmax = totalMax;
}

// Every block the graphics kit's hooks hand out is counted as its release
// through rwfreetrap will count it, so the byte counter comes back to where
// it started once the kit has freed everything, and it never drops below
// zero (nor wraps round to a huge figure) on the way.
TEST_F(SRBMemoryTest, TheGraphicsKitByteCounterFollowsEveryHook) {
  const RwMemoryFunctions& kit = AlternateMemoryFunctions;
  // One call of a hook and the counter expected after it. There is a single current block, which
  // Realloc replaces and Free clears; FreeForeign makes and releases a block of its own and leaves
  // the current one alone.
  struct Step {
    enum Op { Malloc, Calloc, Realloc, Free, FreeForeign } op;
    size_t a, b;  // size, or count and size; Realloc: size (of block 0)
    unsigned total;  // rwalloctotal afterwards, worked by hand
  };
  // A sequence of steps with the highest counter value it may reach. Growing 100 to 5000 peaks at
  // 5100, since old and new block are counted together for a moment.
  struct Case {
    const char* name;
    bool consumerArena;  // a consumer console with the resource-arena hint armed
    std::vector<Step> steps;
    unsigned max;
  };
  const Case cases[] = {
      {"calloc then free", false, {{Step::Calloc, 10, 10, 100}, {Step::Free, 0, 0, 0}}, 100},
      {"malloc, grow, free",
       false,
       {{Step::Malloc, 100, 0, 100}, {Step::Realloc, 5000, 0, 5000}, {Step::Free, 0, 0, 0}},
       5100},
      {"realloc of null, shrink, free",
       false,
       {{Step::Realloc, 300, 0, 300}, {Step::Realloc, 20, 0, 20}, {Step::Free, 0, 0, 0}},
       320},
      {"calloc, grow, free",
       false,
       {{Step::Calloc, 3, 16, 48}, {Step::Realloc, 64, 0, 64}, {Step::Free, 0, 0, 0}},
       112},
      {"zero-sized blocks", false, {{Step::Calloc, 0, 8, 0}, {Step::Realloc, 0, 0, 0}, {Step::Free, 0, 0, 0}}, 0},
      // A block the hooks never counted cannot take the counter below zero.
      {"a foreign block freed through the hook", false, {{Step::FreeForeign, 100, 0, 0}}, 0},
      {"a foreign block among counted ones",
       false,
       {{Step::Malloc, 40, 0, 40}, {Step::FreeForeign, 100, 0, 0}, {Step::Free, 0, 0, 0}},
       40},
      // The large-block store releases nothing, so its areas count nothing.
      {"the resource arena in the large-block store",
       true,
       {{Step::Malloc, 4194304, 0, 0}, {Step::Free, 0, 0, 0}},
       0},
  };
  const unsigned savedTotal = rwalloctotal, savedMax = rwalloctotalmax;
  for (const Case& c : cases) {
    rwalloctotal = 0;
    rwalloctotalmax = 0;
    void* block = nullptr;
    std::vector<unsigned> totals;
    printed([&] {
      for (const Step& s : c.steps) {
        SRBMemory::consumer = c.consumerArena;
        // A hint serves one request only, so it is armed again for each step.
        if (c.consumerArena) SRBMemory::hintXLMA(2);
        switch (s.op) {
          case Step::Malloc: block = kit.rwmalloc(s.a); break;
          case Step::Calloc: block = kit.rwcalloc(s.a, s.b); break;
          case Step::Realloc: block = kit.rwrealloc(block, s.a); break;
          case Step::Free: kit.rwfree(block); block = nullptr; break;
          // The block comes from the manager directly and was never added to the counter. With 40
          // bytes counted, releasing 100 must stop at 0; the later release of the counted 40 then
          // stays at 0 too.
          case Step::FreeForeign: kit.rwfree(SRBMemory::malloc(static_cast<unsigned>(s.a))); break;
        }
        // Switched back before push_back, because the vector's growth allocates through the
        // manager as well and should not meet an armed hint.
        SRBMemory::consumer = false;
        SRBMemory::xlma = 0;
        totals.push_back(rwalloctotal);
      }
    });
    const unsigned max = rwalloctotalmax;
    // Taken while this case's figures are still in the counters: the total is back at 0 and the
    // maximum still holds the peak.
    const std::string statistics = printed([] { SRBMemory::dumpStatistics(); });
    std::vector<unsigned> expected;
    for (const Step& s : c.steps) expected.push_back(s.total);
    EXPECT_EQ(totals, expected) << c.name;
    EXPECT_EQ(max, c.max) << c.name;
    EXPECT_THAT(statistics, testing::HasSubstr("\nRenderWare : 0\nRenderWare (max): " + std::to_string(c.max) + "\n"))
        << c.name;
  }
  rwalloctotal = savedTotal;
  rwalloctotalmax = savedMax;
}

// The counter saturates instead of wrapping, and the statistics print it
// as the unsigned byte count it is.
TEST_F(SRBMemoryTest, TheGraphicsKitByteCounterNeverWraps) {
  // Starting at 0xFFFFFF00, only 255 bytes are left before the top. Adding 1000 would wrap to 744;
  // instead the counter must stay at 0xFFFFFFFF. The release subtracts its full 1000 from there,
  // so the total ends at 4294966295, below the value it started from.
  const unsigned savedTotal = rwalloctotal, savedMax = rwalloctotalmax;
  rwalloctotal = 0xFFFFFF00u;
  rwalloctotalmax = 0xFFFFFF00u;
  void* p = rwmalloctrap(1000);
  const unsigned total = rwalloctotal, max = rwalloctotalmax;
  const std::string statistics = printed([] { SRBMemory::dumpStatistics(); });
  rwfreetrap(p);
  const unsigned afterFree = rwalloctotal;
  rwalloctotal = savedTotal;
  rwalloctotalmax = savedMax;
  EXPECT_EQ(total, 0xFFFFFFFFu);
  EXPECT_EQ(max, 0xFFFFFFFFu);
  EXPECT_THAT(statistics, testing::HasSubstr("\nRenderWare : 4294967295\nRenderWare (max): 4294967295\n"));
  EXPECT_EQ(afterFree, 0xFFFFFFFFu - 1000u);
}

// The rows map the store: the arena area starts at 0 and holds 4194304 bytes, the BSP area follows
// with 2097152, and the buffer starts at 1024 and may run to 6291456, the end of the BSP area. For
// each area the largest size that fits and the next one up are tried. A request too large for its
// area still spends the hint and is served by the system heap.
TEST_F(SRBMemoryTest, LargeBlockHintsServeOneRequestFromTheirArea) {
  // An offset of -1 stands for the system heap, and hintAfter is the hint left once the request
  // was served: 0 if it was spent, the old value if it stays armed.
  struct Case {
    bool consumer;
    unsigned hint;
    unsigned size;
    long offset;  // in the store; -1: the system heap
    const char* printed;
    unsigned hintAfter;
  };
  const Case cases[] = {
      {true, 1, 100000, -1, "", 1},  // too small: the hint stays armed
      {true, 1, 262144, 4194304, "Static XLMA : BSP 262144\n", 0},
      {true, 1, 2097152, 4194304, "Static XLMA : BSP 2097152\n", 0},
      {true, 1, 2097153, -1, "Too much memory is being requested for the BSP\n", 0},
      {true, 2, 4194304, 0, "Static XLMA : ResourceArena 4194304\n", 0},
      {true, 2, 4194305, -1, "Too much memory is being requested for the resource arena\n", 0},
      {true, 5, 6290432, 1024, "Static XLMA : Buffer 6290432\n", 0},
      {true, 5, 6290433, -1, "", 0},  // no room for a larger buffer
      {true, 3, 300000, -1, "", 3},   // not a hint of the store: stays armed
      {false, 1, 262144, -1, "", 1},  // development kit: the store is never used
      {false, 5, 3000000, -1, "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hint) + " " + std::to_string(c.size));
    SRBMemory::consumer = c.consumer;
    SRBMemory::hintXLMA(c.hint);
    void* p = nullptr;
    bool fromHeap = false;
    const std::string out = printed([&] {
      // Read inside the capture, directly around the request, so that the heap's growth can be put
      // down to this one allocation.
      const uint32_t heapBefore = ee::sysAllocatedBytes();
      p = SRBMemory::malloc(c.size);
      fromHeap = ee::sysAllocatedBytes() > heapBefore;
    });
    const unsigned hintAfter = SRBMemory::xlma;
    // Some rows leave the hint armed; cleared here, it cannot capture a later request.
    SRBMemory::xlma = 0;
    std::string freed = printed([&] { SRBMemory::free(p); });
    SRBMemory::consumer = false;
    if (c.offset < 0) {
      EXPECT_STREQ(name(sourceOf(p)), "system");
      EXPECT_TRUE(fromHeap);
    } else {
      EXPECT_EQ(storeOffset(p), c.offset);
      EXPECT_FALSE(fromHeap);
    }
    EXPECT_EQ(out, c.printed);
    EXPECT_EQ(hintAfter, c.hintAfter);
    // Releasing the temporary buffer sets the arena up again and may print while doing so. The
    // other blocks must be released silently.
    if (c.offset != 1024) {
      EXPECT_EQ(freed, "");
    }
  }
  // isXLMA turns true one byte above 262144, while a request of exactly 262144 with a hint is
  // already served by the store, as the table shows.
  EXPECT_FALSE(SRBMemory::isXLMA(262144));
  EXPECT_TRUE(SRBMemory::isXLMA(262145));
}

// The graphics kit's side of the temporary-buffer cycle, as the graphics
// layer will install it: resizing the arena makes the kit allocate a new
// one through its malloc hook.
struct FakeKit {
  // The state is static because the hooks are plain function pointers without a context argument.
  // It outlives a test, so tests reset what they check before installing the hooks.
  static inline int emptied = 0;
  static inline std::vector<unsigned> sizes;
  static inline void* arena = nullptr;
  // Like the kit, the hooks record their calls in the trace.
  static bool empty() {
    host::traceCall("RwResourcesEmptyArena");
    ++emptied;
    return true;
  }
  // Gives the old arena back before asking for the new one, both through the graphics hooks. A
  // size of 1024 is too small for the store and lands in the system heap; 4194304 can use the hint
  // that the buffer's release has armed and land at offset 0.
  static bool setSize(unsigned size) {
    host::traceCall("RwResourcesSetArenaSize", "%u", size);
    sizes.push_back(size);
    if (arena) rwfreetrap(arena);
    arena = rwmalloctrap(size);
    return true;
  }
};

// Follows a full cycle. Lending the buffer empties the arena and shrinks it to 1024 bytes, which
// frees its area for the buffer. Releasing the buffer empties it again, arms hint 2 and asks for
// 4194304 bytes, and the kit's own allocation then spends that hint.
TEST_F(SRBMemoryTest, TheTemporaryBufferBorrowsTheArenaAreaAndGivesItBack) {
  FakeKit::emptied = 0;
  FakeKit::sizes.clear();
  FakeKit::arena = nullptr;
  SRBMemory::consumer = true;
  SRBMemory::setResourceArenaHooks(&FakeKit::empty, &FakeKit::setSize);
  host::traceEnable(true);
  host::traceClear();
  void* buffer = nullptr;
  const std::string lent = printed([&] {
    SRBMemory::hintXLMA(5);
    buffer = SRBMemory::malloc(3145728);
  });
  host::traceEnable(false);
  const std::vector<std::string> lendTrace = host::traceLines();
  // Has to be asked before the buffer is released, because that release replaces FakeKit::arena by
  // the large one.
  const Source smallArena = sourceOf(FakeKit::arena);
  host::traceClear();
  host::traceEnable(true);
  const std::string returned = printed([&] { SRBMemory::free(buffer); });
  host::traceEnable(false);
  const std::vector<std::string> returnTrace = host::traceLines();
  void* arena = FakeKit::arena;
  const unsigned hintAfter = SRBMemory::xlma;
  // The arena and the BSP area release nothing.
  uint32_t heapBefore = 0, heapAfter = 0;
  // Heap use is sampled right around the release to show that giving back an area of the store
  // does not touch the system heap.
  const std::string arenaFreed = printed([&] {
    heapBefore = ee::sysAllocatedBytes();
    rwfreetrap(arena);
    heapAfter = ee::sysAllocatedBytes();
  });
  SRBMemory::consumer = false;

  EXPECT_EQ(storeOffset(buffer), 1024);
  EXPECT_EQ(lent, "Static XLMA : Buffer 3145728\n");
  EXPECT_THAT(lendTrace, ElementsAre("RwResourcesEmptyArena()", "RwResourcesSetArenaSize(1024)"));
  EXPECT_STREQ(name(smallArena), "system") << "the shrunk arena is small";
  EXPECT_EQ(returned, "Re-initializing Resource Arena\nStatic XLMA : ResourceArena 4194304\n");
  EXPECT_THAT(returnTrace, ElementsAre("RwResourcesEmptyArena()", "RwResourcesSetArenaSize(4194304)"));
  EXPECT_EQ(storeOffset(arena), 0) << "the new arena lands at the start of the block";
  EXPECT_EQ(hintAfter, 0u) << "spent by the arena's creation";
  EXPECT_EQ(FakeKit::emptied, 2);
  EXPECT_THAT(FakeKit::sizes, ElementsAre(1024u, 4194304u));
  EXPECT_EQ(arenaFreed, "");
  EXPECT_EQ(heapAfter, heapBefore);
}

// With no hooks installed nobody allocates the new arena, so the hint armed by the buffer's
// release is still there afterwards and waits for the next large request. TearDown clears it.
TEST_F(SRBMemoryTest, WithoutTheGraphicsKitTheBufferReleaseLeavesHintTwoArmed) {
  SRBMemory::consumer = true;
  SRBMemory::hintXLMA(5);
  void* buffer = nullptr;
  printed([&] { buffer = SRBMemory::malloc(300000); });
  printed([&] { SRBMemory::free(buffer); });
  const unsigned hint = SRBMemory::xlma;
  SRBMemory::consumer = false;
  EXPECT_EQ(storeOffset(buffer), 1024);
  EXPECT_EQ(hint, 2u);
}

// While the temporary buffer is out, no other request is given bytes it
// covers: a second buffer, the arena, or (for a buffer reaching past the
// arena's area) the BSP area come from the system heap.
TEST_F(SRBMemoryTest, NothingOverlapsAnOutstandingBuffer) {
  // A buffer of 4193280 bytes starting at 1024 ends at 4194304, exactly where the BSP area begins,
  // so both can be out together. One byte more and the BSP request must go elsewhere.
  struct Case {
    unsigned bufferSize;
    unsigned hint;
    unsigned size;
    long offset;
  };
  const Case cases[] = {
      {300000, 5, 300000, -1},
      {300000, 2, 300000, -1},
      {300000, 1, 300000, 4194304},  // the buffer ends before the BSP area
      {4193280, 1, 300000, 4194304},
      {4193281, 1, 300000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bufferSize) + " " + std::to_string(c.hint));
    SRBMemory::consumer = true;
    void *buffer = nullptr, *other = nullptr;
    const std::string out = printed([&] {
      SRBMemory::hintXLMA(5);
      buffer = SRBMemory::malloc(c.bufferSize);
      SRBMemory::hintXLMA(c.hint);
      other = SRBMemory::malloc(c.size);
      // The other block goes back first, so the buffer is still out during that whole request and
      // release.
      SRBMemory::free(other);
      SRBMemory::free(buffer);
    });
    SRBMemory::consumer = false;
    // The buffer's release armed hint 2, which must not leak into the next row.
    SRBMemory::xlma = 0;
    EXPECT_EQ(storeOffset(buffer), 1024);
    if (c.offset < 0)
      EXPECT_STREQ(name(sourceOf(other)), "system");
    else
      EXPECT_EQ(storeOffset(other), c.offset);
  }
}

// Under AddressSanitizer only the bytes an area of the store was lent can be
// touched: past its size, before it, and after its release the sanitizer
// stops the program, as around a system-heap block. An area that overlaps
// another one still out leaves that one's bytes as they were.
#if defined(__SANITIZE_ADDRESS__)
#define SRB_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SRB_TEST_ASAN 1
#endif
#endif
#if defined(SRB_TEST_ASAN)
// Asks the sanitizer about one byte of the store without reading the byte, so it can look at
// poisoned places without stopping the program.
bool poisoned(long offset) { return __asan_address_is_poisoned(xlma_block + offset) != 0; }
#endif
TEST_F(SRBMemoryTest, OnlyTheBytesLentOfTheStoreCanBeTouched) {
#if !defined(SRB_TEST_ASAN)
  GTEST_SKIP() << "needs AddressSanitizer";
#else
  // Arms a hint and takes one area. The consumer switch and any unspent hint are cleared again at
  // once, so the checks between two loans allocate as usual.
  auto lend = [](unsigned hint, unsigned size) {
    SRBMemory::consumer = true;
    SRBMemory::hintXLMA(hint);
    void* p = nullptr;
    printed([&] { p = SRBMemory::malloc(size); });
    SRBMemory::consumer = false;
    SRBMemory::xlma = 0;
    return p;
  };
  auto release = [](void* p) {
    printed([&] { SRBMemory::free(p); });
    SRBMemory::xlma = 0;  // no graphics kit takes the arena back
  };

  void* buffer = lend(5, 300000);
  // The byte before the area, its first, its last, and the first one past it. The buffer covers
  // 1024 to 301023, so only the outer two may be poisoned.
  const bool bufferEnds[] = {poisoned(1023), poisoned(1024), poisoned(1024 + 299999), poisoned(1024 + 300000)};
  void* bsp = lend(1, 262144);
  const bool bspEnds[] = {poisoned(4194303), poisoned(4194304), poisoned(4194304 + 262143), poisoned(4194304 + 262144)};
  release(buffer);
  const bool bufferGone = poisoned(1024) && poisoned(1024 + 299999);
  // The BSP area was lent while the buffer was out; releasing the buffer must not poison its
  // neighbour.
  const bool bspStays = !poisoned(4194304) && !poisoned(4194304 + 262143);
  release(bsp);
  const bool bspGone = poisoned(4194304);
  // The arena, then a buffer over it (no graphics kit shrinks the arena):
  // the buffer's release leaves the arena whole.
  void* arena = lend(2, 4194304);
  buffer = lend(5, 300000);
  release(buffer);
  // Offset 1024 lies in both areas. It must stay usable after the buffer is gone, because the
  // arena's holder still owns it.
  const bool arenaStays = !poisoned(0) && !poisoned(1024) && !poisoned(4194303);
  release(arena);
  const bool arenaGone = poisoned(0) && poisoned(4194303);

  EXPECT_EQ(storeOffset(bsp), 4194304);
  EXPECT_EQ(storeOffset(arena), 0);
  EXPECT_THAT(bufferEnds, ElementsAre(true, false, false, true));
  EXPECT_THAT(bspEnds, ElementsAre(true, false, false, true));
  EXPECT_TRUE(bufferGone);
  EXPECT_TRUE(bspStays);
  EXPECT_TRUE(bspGone);
  EXPECT_TRUE(arenaStays);
  EXPECT_TRUE(arenaGone);
#endif
}

// The graphics kit never touches its arena's bytes, so the arena it takes
// through its hook stays poisoned while it holds it: after each buffer's
// release the whole arena area is poisoned again (with a BSP area out
// beside it left whole), and each new buffer is whole over it. An arena
// taken outside the hook is lent as any other area.
TEST_F(SRBMemoryTest, TheKitsArenaStaysPoisonedWhileTheKitHoldsIt) {
#if !defined(SRB_TEST_ASAN)
  GTEST_SKIP() << "needs AddressSanitizer";
#else
  // Unlike the helper of the same name in the test before, this one leaves the consumer switch and
  // the hint alone: the hooks run during both lending and release and need them.
  auto lend = [](unsigned hint, unsigned size) {
    SRBMemory::hintXLMA(hint);
    void* p = nullptr;
    printed([&] { p = SRBMemory::malloc(size); });
    return p;
  };
  FakeKit::sizes.clear();
  FakeKit::arena = nullptr;
  SRBMemory::consumer = true;
  SRBMemory::setResourceArenaHooks(&FakeKit::empty, &FakeKit::setSize);
  void* bsp = lend(1, 262144);
  bool bufferWhole[2], arenaPoisoned[2], bspWhole[2];
  void* arenas[2];
  // Two cycles, because they start differently: in the first the kit has no arena yet, in the
  // second it holds the poisoned one from the store and has to give that back before the buffer is
  // lent.
  for (int cycle = 0; cycle < 2; ++cycle) {
    void* buffer = lend(5, 3145728);
    bufferWhole[cycle] =
        poisoned(1023) && !poisoned(1024) && !poisoned(1024 + 3145727) && poisoned(1024 + 3145728);
    printed([&] { SRBMemory::free(buffer); });
    arenas[cycle] = FakeKit::arena;
    // Samples both sides of the buffer's start, a place inside its range and the last byte of the
    // arena area, which the buffer of 3145728 bytes did not reach.
    arenaPoisoned[cycle] = poisoned(0) && poisoned(1023) && poisoned(1024) && poisoned(2097152) && poisoned(4194303);
    bspWhole[cycle] = !poisoned(4194304) && !poisoned(4194304 + 262143) && poisoned(4194304 + 262144);
  }
  printed([&] { rwfreetrap(FakeKit::arena); });
  FakeKit::arena = nullptr;
  const bool keptPoisoned = poisoned(0) && poisoned(4194303);
  SRBMemory::setResourceArenaHooks(nullptr, nullptr);
  // This arena is requested from SRBMemory::malloc and not through rwmalloctrap, so its bytes are
  // opened for use like those of any other area.
  void* arena = lend(2, 4194304);
  const bool otherArenaWhole = !poisoned(0) && !poisoned(4194303);
  printed([&] {
    SRBMemory::free(arena);
    SRBMemory::free(bsp);
  });
  const bool allGone = poisoned(0) && poisoned(4194303) && poisoned(4194304);
  SRBMemory::consumer = false;
  SRBMemory::xlma = 0;

  EXPECT_EQ(storeOffset(bsp), 4194304);
  EXPECT_EQ(storeOffset(arenas[0]), 0);
  EXPECT_EQ(storeOffset(arenas[1]), 0);
  EXPECT_EQ(storeOffset(arena), 0);
  EXPECT_THAT(FakeKit::sizes, ElementsAre(1024u, 4194304u, 1024u, 4194304u));
  EXPECT_THAT(bufferWhole, ElementsAre(true, true));
  EXPECT_THAT(arenaPoisoned, ElementsAre(true, true));
  EXPECT_THAT(bspWhole, ElementsAre(true, true));
  EXPECT_TRUE(keptPoisoned);
  EXPECT_TRUE(otherArenaWhole);
  EXPECT_TRUE(allGone);
#endif
}

// realloc copies what an area of the store was lent, no more.
TEST_F(SRBMemoryTest, ReallocOfAStoreAreaCopiesWhatItWasLent) {
  SRBMemory::consumer = true;
  SRBMemory::hintXLMA(5);
  unsigned char* buffer = nullptr;
  printed([&] { buffer = static_cast<unsigned char*>(SRBMemory::malloc(300000)); });
  SRBMemory::consumer = false;
  // 251 is a prime below 256, so the pattern does not line up with power-of-two block sizes, and
  // contents copied from a wrong offset would not match.
  for (unsigned i = 0; i < 300000; ++i) buffer[i] = static_cast<unsigned char>(i % 251);
  unsigned char* moved = nullptr;
  // The consumer switch is already off, so the new block comes from the system heap. The old area
  // is released inside realloc, which may arm hint 2; the next line clears it.
  printed([&] { moved = static_cast<unsigned char*>(SRBMemory::realloc(buffer, 400000)); });
  SRBMemory::xlma = 0;
  bool same = true;
  for (unsigned i = 0; i < 300000; ++i) same = same && moved[i] == static_cast<unsigned char>(i % 251);
  SRBMemory::free(moved);
  EXPECT_EQ(storeOffset(buffer), 1024);
  EXPECT_STREQ(name(sourceOf(moved)), "system");
  EXPECT_TRUE(same);
}

TEST_F(SRBMemoryTest, CallocZeroesAndReallocKeepsTheContents) {
  // A dirty static block, recycled by calloc.
  void* dirty = routed(true, true, [] { return SRBMemory::malloc(48); });
  // Fills the block with non-zero bytes before it goes back, so that zeroes found later can only
  // come from calloc.
  std::memset(dirty, 0xFF, 48);
  SRBMemory::free(dirty);
  unsigned char* block = static_cast<unsigned char*>(routed(true, true, [] { return SRBMemory::calloc(3, 16); }));
  // Copied before the vector below is built, since that allocation overwrites the recorded kind.
  const allocation_type callocType = SRBMemory::m_Type;
  // The test proves something only if calloc got the dirty block again. A fresh block might hold
  // zeroes without any clearing.
  const bool sameBlock = block == dirty;
  const std::vector<unsigned char> bytes(block, block + 48);
  SRBMemory::free(block);
  EXPECT_TRUE(sameBlock);
  EXPECT_EQ(bytes, std::vector<unsigned char>(48, 0));
  EXPECT_EQ(callocType, ALLOCATION_CALLOC);

  // realloc: null is a malloc; growing keeps all, shrinking keeps the front;
  // a static block gives as many bytes as its bucket holds.
  char* p = static_cast<char*>(SRBMemory::realloc(nullptr, 10));
  const allocation_type reallocType = SRBMemory::m_Type;
  std::memcpy(p, "0123456789", 10);
  p = static_cast<char*>(SRBMemory::realloc(p, 5000));
  const std::string grown(p, 10);
  p = static_cast<char*>(SRBMemory::realloc(p, 4));
  const std::string shrunk(p, 4);
  SRBMemory::free(p);
  char* s = static_cast<char*>(routed(true, true, [] { return SRBMemory::malloc(33); }));
  // Writes all 40 bytes of the bucket's block although 33 were asked for. realloc knows only the
  // block size, so the copy must carry all 40: the alphabet once and then a to n.
  for (int i = 0; i < 40; ++i) s[i] = static_cast<char>('a' + i % 26);
  char* moved = static_cast<char*>(SRBMemory::realloc(s, 100));
  const std::string fromBucket(moved, 40);
  SRBMemory::free(moved);
  EXPECT_EQ(reallocType, ALLOCATION_REALLOC);
  EXPECT_EQ(grown, "0123456789");
  EXPECT_EQ(shrunk, "0123");
  EXPECT_EQ(fromBucket, "abcdefghijklmnopqrstuvwxyzabcdefghijklmn");
}

// Builds the exact text dumpStatistics prints, so a change of wording or order there has to be
// made here too.
std::string statisticsBlock(long scope, unsigned largest, unsigned count, unsigned rw, unsigned rwMax) {
  return "----------------------\nMemory Usage Breakdown\n----------------------\nScope = " + std::to_string(scope) +
         "\nLargest Single Allocation: " + std::to_string(largest) +
         "\nNumber of Allocations : " + std::to_string(count) + "\nRenderWare : " + std::to_string(rw) +
         "\nRenderWare (max): " + std::to_string(rwMax) + "\n----------------------\n\n";
}

// The depth is raised before the opening line is printed and lowered after the closing one, so
// both lines and both statistics blocks show 1.
TEST_F(SRBMemoryTest, ScopesPrintTheirDepthAndTheStatistics) {
  ASSERT_EQ(SRBMemory::m_Scope, 0);
  unsigned largest = 0, count = 0, rw = 0, rwMax = 0;
  const std::string out = printed([&] {
    // Sampled inside the capture, because starting the capture may itself allocate and change the
    // count that is about to be printed.
    largest = SRBMemory::m_LargestAllocation;
    count = SRBMemory::m_NumberOfAllocations;
    rw = rwalloctotal;
    rwMax = rwalloctotalmax;
    SRBMemory::incScope();
    SRBMemory::decScope();
  });
  EXPECT_EQ(SRBMemory::m_Scope, 0);
  const std::string block = statisticsBlock(1, largest, count, rw, rwMax);
  EXPECT_EQ(out, "Start of scope 1\n" + block + "End of scope 1\n" + block);
}

// Turning static use on is silent; turning it off prints one line per bucket, hence the 13 line
// ends, starting with the bucket for 4 bytes.
TEST_F(SRBMemoryTest, SwitchingStaticUseOffPrintsTheBucketReport) {
  EXPECT_EQ(printed([] { SRBMemory::useStatic(true); }), "");
  const bool on = SRBMemory::m_bUseStatic;
  const std::string out = printed([] { SRBMemory::useStatic(false); });
  EXPECT_TRUE(on);
  EXPECT_FALSE(SRBMemory::m_bUseStatic);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 13);
  EXPECT_EQ(out.rfind("Bucket 0, size = 4, ", 0), 0u);
}

// The two heap sizes differ by 100663296 bytes, the 96 MB a development kit has more. The third
// row has the large memory but its first allocation fails, and initialize must then report the
// consumer heap size: the machine is judged by whether the probe succeeds.
TEST_F(SRBMemoryTest, InitializeSizesTheHeapForTheMachineAndZeroesTheCounters) {
  struct Case {
    const char* what;
    uint32_t memory;
    bool failFirstProbe;
    bool consumer;
    const char* printed;
  };
  const Case cases[] = {
      {"development kit", ee::kDevelopmentKitMemory, false, false,
       "end = 10485760, heap_size_ = 123461632, stack_size = 266240\n"},
      {"consumer console", ee::kConsumerMemory, false, true,
       "end = 10485760, heap_size_ = 22798336, stack_size = 266240\n"},
      {"first probe refused", ee::kDevelopmentKitMemory, true, true,
       "end = 10485760, heap_size_ = 22798336, stack_size = 266240\n"},
  };
  // Order matters: index 0 is restored inside the loop, and 1 to 5 are restored after it by
  // position.
  const unsigned saved[] = {SRBMemory::m_NumberOfAllocations, SRBMemory::m_LargestAllocation,
                            SRBMemory::m_TotalAllocatedMemory, SRBMemory::m_TotalAllocatedMemoryMax, rwalloctotal,
                            rwalloctotalmax};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ee::sysSetMainMemory(c.memory);
    // The counters, scope, hint and static switch get non-zero values first, so that the zeroes
    // found afterwards are known to come from initialize.
    SRBMemory::m_NumberOfAllocations = SRBMemory::m_LargestAllocation = 7;
    SRBMemory::m_TotalAllocatedMemory = SRBMemory::m_TotalAllocatedMemoryMax = 7;
    rwalloctotal = rwalloctotalmax = 7;
    SRBMemory::m_Scope = 2;
    SRBMemory::xlma = 5;
    SRBMemory::m_bUseStatic = true;
    uint32_t heapBefore = 0, heapAfter = 0;
    unsigned counters = 1;
    const std::string out = printed([&] {
      // Armed only here, inside the capture and right before initialize, so that the probe meets
      // the fault and not an allocation made by the framework.
      if (c.failFirstProbe) host::faultArm("sysMalloc");
      heapBefore = ee::sysAllocatedBytes();
      SRBMemory::initialize();
      heapAfter = ee::sysAllocatedBytes();
      counters = SRBMemory::m_NumberOfAllocations + SRBMemory::m_LargestAllocation +
                 SRBMemory::m_TotalAllocatedMemory + SRBMemory::m_TotalAllocatedMemoryMax + rwalloctotal +
                 rwalloctotalmax;
      // Put back at once and not at the end of the test: blocks handed out earlier are still
      // released later, and each release lowers this count, which would take a zeroed one below
      // zero.
      SRBMemory::m_NumberOfAllocations = saved[0];
    });
    EXPECT_EQ(out, c.printed);
    EXPECT_EQ(SRBMemory::consumer, c.consumer);
    EXPECT_EQ(heapAfter, heapBefore) << "the probe is given back";
    EXPECT_EQ(counters, 0u);
    EXPECT_EQ(SRBMemory::m_Scope, 0);
    EXPECT_EQ(SRBMemory::xlma, 0u);
    EXPECT_FALSE(SRBMemory::m_bUseStatic);
  }
  SRBMemory::m_LargestAllocation = saved[1];
  SRBMemory::m_TotalAllocatedMemory = saved[2];
  SRBMemory::m_TotalAllocatedMemoryMax = saved[3];
  rwalloctotal = saved[4];
  rwalloctotalmax = saved[5];
}

// One injected failure must be survived by a second attempt. The companion case in the fatal test
// arms two failures and expects the red screen, so together they fix the number of attempts at
// two.
TEST_F(SRBMemoryTest, SystemMallocModeTriesOnceMoreBeforeGivingUp) {
  SRBMemory::m_bUseSysMalloc = true;
  host::faultArm("sysMalloc", 1);
  void* p = SRBMemory::malloc(100);
  // Switched off before anything else allocates, so that only the request under test runs in
  // system-malloc mode.
  SRBMemory::m_bUseSysMalloc = false;
  const int failed = host::faultFailedCount("sysMalloc");
  SRBMemory::free(p);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(failed, 1);
}

// The fatal states end the run with a distinct status; the red screen's
// line goes to standard output (sent to standard error here to match it).
TEST_F(SRBMemoryTest, FatalStatesEndTheRun) {
  // Each EXPECT_EXIT body runs in a child process, so the memory sizes, faults and switches set
  // there do not reach this one.
  const char* red = "REDSCREEN allocated blocks :[0-9]+   allocated memory: [0-9]+  size requested: ";
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ee::sysSetMainMemory(ee::kConsumerMemory);
        SRBMemory::malloc(64 << 20);
      },
      testing::ExitedWithCode(host::kExitRedScreen), std::string(red) + "67108864\n");
  // Both attempts of system-malloc mode are made to fail, so a request of only 100 bytes ends in
  // the red screen.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        host::faultArm("sysMalloc", 2);
        SRBMemory::m_bUseSysMalloc = true;
        SRBMemory::malloc(100);
      },
      testing::ExitedWithCode(host::kExitRedScreen), std::string(red) + "100\n");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        ee::sysSetMainMemory(0x00800000);  // the program alone fills 8 MB
        SRBMemory::initialize();
      },
      testing::ExitedWithCode(host::kExitHang), "fixHeap\\(\\): error: malloc failed for fixing the heap!");
  EXPECT_EXIT(blueScreen(), testing::ExitedWithCode(host::kExitBlueScreen), "");
}

// The red screen's line names the request that could not be met: for a
// calloc whose bytes pass 32 bits, the count and the size asked for.
TEST_F(SRBMemoryTest, RedScreenNamesTheRequest) {
  // The products and sizes are chosen so that cut-off arithmetic would hide the problem. 65536 x
  // 65537 is 65536 in 32 bits, 65536 x 65536 is 0, and 5368709120 becomes 1073741824; such
  // requests could then appear to be met. Printed as a signed number, 3000000000 would read
  // -1294967296.
  struct Case {
    const char* name;
    void (*request)();
    const char* requested;
  };
  const Case cases[] = {
      {"calloc", [] { SRBMemory::calloc(0x10000, 0x10001); }, "65536 x 65537"},
      {"calloc of exactly 4 GB", [] { SRBMemory::calloc(0x10000, 0x10000); }, "65536 x 65536"},
      {"kit calloc", [] { rwcalloctrap(0x20000, 0x20000); }, "131072 x 131072"},
      {"kit calloc, count beyond 32 bits", [] { rwcalloctrap(size_t{1} << 32, 1); }, "4294967296 x 1"},
      {"kit calloc, product beyond 64 bits", [] { rwcalloctrap(size_t{1} << 40, size_t{1} << 40); },
       "1099511627776 x 1099511627776"},
      {"kit malloc beyond 32 bits", [] { rwmalloctrap(size_t{5} << 30); }, "5368709120"},
      {"a system block above 2 GB", [] { SRBMemory::malloc(3000000000u); }, "3000000000"},
  };
  const std::string red = "REDSCREEN allocated blocks :-?[0-9]+   allocated memory: [0-9]+  size requested: ";
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          dup2(2, 1);
          c.request();
        },
        testing::ExitedWithCode(host::kExitRedScreen), red + c.requested + "\n")
        << c.name;
  }
}

// Host threads other than the program's main thread go to the system heap
// and leave the manager's statistics and the static heap alone.
TEST_F(SRBMemoryTest, OtherThreadsBypassTheManager) {
  unsigned countBefore = 0, countAfter = 0;
  // Both start as true, the failing value, so a worker that did not run its checks cannot pass the
  // test.
  bool onStatic = true, arrayOnStatic = true;
  const unsigned staticBefore = SRBMemory::m_Static.blocksInUse();
  // Routing is fully on for static blocks, so requests of these sizes by the main thread could
  // take one. Only the calling thread makes the difference.
  routed(true, true, [&] {
    std::thread worker([&] {
      // Read inside the worker, after the main thread has made its own allocations for starting
      // it.
      countBefore = SRBMemory::m_NumberOfAllocations;
      char* p = SRB_NEW char[100];
      int* q = new int(5);
      onStatic = SRBMemory::m_Static.tryFree(p);
      arrayOnStatic = SRBMemory::m_Static.tryFree(q);
      delete[] p;
      delete q;
      countAfter = SRBMemory::m_NumberOfAllocations;
    });
    worker.join();
    return 0;
  });
  EXPECT_FALSE(onStatic);
  EXPECT_FALSE(arrayOnStatic);
  EXPECT_EQ(countAfter, countBefore);
  EXPECT_EQ(SRBMemory::m_Static.blocksInUse(), staticBefore);
}

// A table that breaks 16-byte alignment: a 16-byte request is not given a
// misaligned static block. The manager's heap is rebuilt for the test.
TEST_F(SRBMemoryTest, AStaticBlockIsNeverMisalignedForItsSize) {
  const unsigned table[] = {8, 4, 16, 4, StaticHeap::kTableEnd, 0};
  // Stops the test before the rebuild if any block is out, because its bucket would no longer
  // exist afterwards.
  ASSERT_EQ(SRBMemory::m_Static.blocksInUse(), 0u);
  printed([&] {
    SRBMemory::m_Static.release();
    SRBMemory::m_Static.initialize(table);
  });
  void* sixteen = routed(true, true, [] { return SRBMemory::malloc(16); });
  // Twelve bytes still get a static block. An object's size is a multiple of its alignment, so
  // nothing of 12 bytes can need 16-byte alignment, whereas a 16-byte object can.
  void* twelve = routed(true, true, [] { return SRBMemory::malloc(12); });
  void* eight = routed(true, true, [] { return SRBMemory::malloc(8); });
  // The sources are determined while the test's table is in place; after the rebuild the same
  // addresses could be judged differently.
  const Source sources[] = {sourceOf(sixteen), sourceOf(twelve), sourceOf(eight)};
  SRBMemory::free(sixteen);
  SRBMemory::free(twelve);
  SRBMemory::free(eight);
  printed([&] {
    SRBMemory::m_Static.release();
    // Puts the normal table back for the following tests, after the three blocks have returned to
    // the heap they came from.
    SRBMemory::m_Static.initialize(heaplist);
  });
  EXPECT_STREQ(name(sources[0]), "system");
  EXPECT_STREQ(name(sources[1]), "static");
  EXPECT_STREQ(name(sources[2]), "static");
}

// At program exit the manager releases its static heap while later static
// destructors may still hold blocks: their release must come back to the
// heap, never reach the system heap as a pointer into the chunk.
TEST_F(SRBMemoryTest, BlocksFreedAfterTheExitReleaseStayInTheStaticHeap) {
  // Taken before the release and still held across it, as an object with a late static destructor
  // would do.
  char* held = static_cast<char*>(routed(true, true, [] { return SRB_NEW char[64]; }));
  SRBMemory::m_Static.release();
  const bool stillRecognised = SRBMemory::m_Static.tryFree(held);
  void* later = routed(true, true, [] { return SRB_NEW char[64]; });
  const Source laterSource = sourceOf(later);
  // Writes to the block after the release, so its memory must still be there as long as somebody
  // holds it.
  std::memset(held, 0x3C, 64);
  delete[] held;  // would stop in the system heap's trap if it got there
  delete[] static_cast<char*>(later);
  const unsigned inUse = SRBMemory::m_Static.blocksInUse();
  printed([] {
    // The released heap no longer hands out blocks, so it is rebuilt for the tests that follow.
    // This has to wait until held has come back.
    SRBMemory::m_Static.release();
    SRBMemory::m_Static.initialize(heaplist);
  });
  EXPECT_TRUE(stillRecognised);
  EXPECT_STREQ(name(laterSource), "system") << "a released heap hands out nothing";
  EXPECT_EQ(inUse, 0u);
}

// Uses no fixture, as it only looks at a block made before any test. At 32 bytes the block has a
// size the static heap can serve, so finding it in the system heap, with exactly its requested
// size, shows that early allocations are routed there.
TEST(SRBMemoryStartTest, StaticInitialisersAllocateFromTheSystemHeap) {
  EXPECT_FALSE(SRBMemory::m_Static.tryFree(g_earlyBlock));
  EXPECT_EQ(ee::sysBlockSize(g_earlyBlock), 32u);
}

}  // namespace
