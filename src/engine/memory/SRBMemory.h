// SRBMemory: the one allocator of the program.
//
// Every allocation of the system's own code (the global operator new and
// operator new[], tracked or not), every allocation of the graphics kit
// (through AlternateMemoryFunctions) and a few direct users end in
// SRBMemory::malloc; every release ends in SRBMemory::free. The manager
// decides where a block comes from (the console's system heap, the static
// bucket heap, or an area of the 6 MB large-block store), keeps running
// statistics and owns the red and blue fatal screens.
//
// Routing of malloc(size), in this order:
//   - system-malloc mode (start-up): the system heap;
//   - the static heap, for an application request in its size range while
//     static use is on, on a consumer console, when the chosen bucket has a
//     block aligned for the size (else, or when the bucket is empty, on);
//   - the large-block store (XLMA), for a request of 256 KB or more while a
//     hint is armed, on a consumer console: hint 1 the BSP area (block +
//     4 MB, 2 MB), hint 2 the resource-arena area (block start, 4 MB), hint
//     5 the temporary buffer (block + 1,024, to the block's end). The hint
//     serves one request. A request larger than its area, or one that would
//     overlap the temporary buffer while that is out, is served by the
//     system heap instead;
//   - the system heap; a request it cannot meet ends in the red screen, so
//     malloc never returns null.
// free(p) routes by address: inside the large-block store nothing is
// released (the temporary buffer's release gives the resource arena its
// area back), inside the static heap's chunk the block returns to its
// bucket, anything else goes to the system heap. free returns the size
// released: the bucket's block size, the system block's requested size, 0
// for the large-block store (nothing is released there). Under
// AddressSanitizer the bytes of the store that no area holds (past the size
// an area was lent, or after its release) are poisoned, and so are those of
// the arena the graphics kit takes through its arena hook while it holds it
// (the kit only counts its arena's use, never touching its bytes).
//
// Over-aligned requests (C++17 aligned new, alignment above 16) always come
// from the system heap, aligned as asked.
//
// All state is class-static and constant-initialised, so allocations made by
// static initialisers of other units are safe whatever the order; before
// initialize() every request simply comes from the system heap.
//
// Threads: the manager belongs to the console program's main thread and
// locks nothing; call its members from that thread only. The global
// operators new and delete, called on any other thread (the host's own
// threads), go straight to the system heap, which is thread-safe, and leave
// the manager's statistics and heaps alone. A system-heap block allocated
// on the main thread and deleted on another is released there without
// lowering m_NumberOfAllocations; a static-heap or large-block-store block
// deleted on another thread still goes back through the manager, so such a
// release must not race with the main thread's allocations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "StaticHeap.h"

enum allocator_type : unsigned char {
  ALLOCATOR_UNKNOWN = 0,
  ALLOCATOR_APPLICATION = 1,
  ALLOCATOR_RENDERWARE = 2,
};

enum allocation_type : unsigned char {
  ALLOCATION_UNKNOWN = 0,
  ALLOCATION_MALLOC = 1,
  ALLOCATION_CALLOC = 2,
  ALLOCATION_REALLOC = 3,
  ALLOCATION_NEW = 4,
  ALLOCATION_NEWARRAY = 5,
};

// The tracked allocation: all own code allocates objects with this form,
// passing its source file and line.
void* operator new(std::size_t size, const char* file, unsigned line);
void* operator new[](std::size_t size, const char* file, unsigned line);
// Placement-delete partners, called only when a constructor throws.
void operator delete(void* p, const char* file, unsigned line) noexcept;
void operator delete[](void* p, const char* file, unsigned line) noexcept;

#define SRB_NEW new (__FILE__, __LINE__)

// The graphics kit's memory-function record (its malloc, free, realloc and
// calloc), which AlternateMemoryFunctions fills.
#include "rwmemory.h"

class SRBMemory {
 public:
  // First call of the program: sizes the heap (fixHeap), zeroes the
  // counters, the scope and the hint and switches static use off.
  static void initialize();

  // The central allocation (see the routing above); never returns null.
  static void* malloc(unsigned size);
  // The central release; returns the size released (see above).
  static unsigned free(void* p);
  // count x size bytes, all zero. A product beyond 32 bits cannot be met:
  // red screen, naming the count and the size.
  static void* calloc(unsigned count, unsigned size);
  // A new block of `size` bytes holding the old block's contents (as many
  // bytes as the old block holds, at most `size`); the old block is
  // released. A null p is a plain malloc.
  static void* realloc(void* p, unsigned size);
  // A system-heap block aligned to `alignment` (a power of two); for
  // over-aligned objects. Counted like any system-heap block.
  static void* mallocAligned(unsigned size, size_t alignment);

  // Attributes of the next allocation; each entry point sets them.
  static void setOwner(const char* file, unsigned line, const char* function) {
    m_pFilename = file;
    m_LineNumber = line;
    m_pFunctionName = function;
  }
  static void setWho(allocator_type who) { m_Who = who; }
  static void setType(allocation_type type) { m_Type = type; }

  static void useSysMalloc(bool on) { m_bUseSysMalloc = on; }
  // Switching static use off prints the static heap's bucket report.
  static void useStatic(bool on);
  static void setTracking(bool on) { m_bTracking = on; }

  // Arms the large-block hint for the next request of 256 KB or more:
  // 1 BSP world, 2 resource arena, 5 temporary buffer, 0 none.
  static void hintXLMA(unsigned hint) { xlma = hint; }
  // True when size is greater than 262,144 bytes.
  static bool isXLMA(unsigned size) { return size > kXLMAThreshold; }

  // Memory scopes only count and print.
  static void incScope();
  static void decScope();
  static void dumpStatistics();

  // Builds the static heap from heaplist, in system-malloc mode.
  static void initializeStaticAllocators();

  // The graphics kit's resource-arena calls that the temporary-buffer
  // cycle makes. The graphics layer installs them; until it does they do
  // nothing. Each call is recorded in the host call trace
  // ("RwResourcesEmptyArena()", "RwResourcesSetArenaSize(<size>)").
  // The arena the size hook takes from the store is lent poisoned.
  using EmptyArenaHook = bool (*)();
  using SetArenaSizeHook = bool (*)(unsigned size);
  static void setResourceArenaHooks(EmptyArenaHook emptyArena, SetArenaSizeHook setArenaSize);

  // Large-block store layout.
  static constexpr unsigned kXLMAThreshold = 0x40000;         // 262,144
  static constexpr unsigned kXLMASize = 6291456;              // 6 MB
  static constexpr unsigned kArenaOffset = 0;
  static constexpr unsigned kArenaCapacity = 4194304;
  static constexpr unsigned kBSPOffset = 4194304;
  static constexpr unsigned kBSPCapacity = 2097152;
  static constexpr unsigned kBufferOffset = 1024;
  static constexpr unsigned kBufferCapacity = kXLMASize - kBufferOffset;  // 6,290,432
  static constexpr unsigned kShrunkArenaSize = 1024;

  // State (see the class comment). Public: the application prints them and
  // the debug menu shows them.
  static bool consumer;             // 32 MB consumer console; set by fixHeap
  static bool m_bUseSysMalloc;      // every request to the system heap
  static bool m_bUseStatic;         // application requests may use the static heap
  static bool m_bTracking;          // stored only
  static allocator_type m_Who;      // who makes the next allocation
  static allocation_type m_Type;    // kind of the next allocation
  static const char* m_pFilename;   // owner of the next allocation
  static unsigned m_LineNumber;
  static const char* m_pFunctionName;
  static int32_t m_Scope;
  static unsigned m_TotalAllocatedMemory;     // system-heap bytes in use, as last read
  static unsigned m_TotalAllocatedMemoryMax;
  static unsigned m_LargestAllocation;        // largest request served by the system heap
  static unsigned m_NumberOfAllocations;      // blocks outstanding, whatever the source
  static unsigned xlma;                       // armed large-block hint
  // The static bucket heap. Its storage is never destroyed by the
  // language: at program exit the manager calls its release(), which keeps
  // the heap able to take back blocks that later static destructors free.
  static StaticHeap& m_Static;
};

// The unit's globals.
extern unsigned char xlma_block[SRBMemory::kXLMASize];  // the large-block store
extern unsigned rwalloctotal;                           // graphics-kit bytes (see rwmalloctrap)
extern unsigned rwalloctotalmax;
extern bool show_total_allocated_memory;                // refresh m_TotalAllocatedMemory on every system-heap call
extern const unsigned heaplist[];                       // the static heap's bucket table
extern RwMemoryFunctions AlternateMemoryFunctions;      // handed to RwEngineInit

// The graphics kit's memory hooks. Each block they hand out adds to
// rwalloctotal what free() will report when rwfreetrap releases it (its
// requested size; nothing for the large-block store), and rwalloctotalmax
// follows the total's peak; realloc counts the new block and releases the
// old. The total saturates at 4 GB - 1 and never drops below zero.
void* rwmalloctrap(size_t size);
void rwfreetrap(void* p);                       // subtracts what free released
void* rwrealloctrap(void* p, size_t size);
void* rwcalloctrap(size_t count, size_t size);  // count x size beyond 32 bits: red screen

// Sizes the system heap for a 128 MB development kit or, when that fails,
// a 32 MB consumer console (setting SRBMemory::consumer); stops for ever
// when neither fits.
void fixHeap();

// The blue fatal screen; never returns.
[[noreturn]] void blueScreen();
