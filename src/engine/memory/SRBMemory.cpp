#include "SRBMemory.h"

#include <sanitizer/asan_interface.h>

#include <cstdio>
#include <cstring>

#include "HostFatal.h"
#include "HostTrace.h"
#include "eeSysHeap.h"

// ---------------------------------------------------------------------------
// State. Everything here is constant-initialised: no code has to run before
// the first allocation of any unit's static initialiser.

bool SRBMemory::consumer = false;
bool SRBMemory::m_bUseSysMalloc = false;
bool SRBMemory::m_bUseStatic = false;
bool SRBMemory::m_bTracking = false;
allocator_type SRBMemory::m_Who = ALLOCATOR_UNKNOWN;
allocation_type SRBMemory::m_Type = ALLOCATION_UNKNOWN;
const char* SRBMemory::m_pFilename = nullptr;
unsigned SRBMemory::m_LineNumber = 0;
const char* SRBMemory::m_pFunctionName = nullptr;
int32_t SRBMemory::m_Scope = 0;
unsigned SRBMemory::m_TotalAllocatedMemory = 0;
unsigned SRBMemory::m_TotalAllocatedMemoryMax = 0;
unsigned SRBMemory::m_LargestAllocation = 0;
unsigned SRBMemory::m_NumberOfAllocations = 0;
unsigned SRBMemory::xlma = 0;

alignas(64) unsigned char xlma_block[SRBMemory::kXLMASize];
unsigned rwalloctotal = 0;
unsigned rwalloctotalmax = 0;
bool show_total_allocated_memory = false;

// (block size, block count) per bucket, ascending; 152,032 bytes in 2,718
// blocks. Every bucket starts on a 16-byte boundary of the chunk.
const unsigned heaplist[] = {
    4, 48,  8, 2000, 16, 200, 32, 50, 40, 100, 48, 100, 64, 50,
    128, 50, 256, 50, 512, 25, 1024, 25, 2048, 10, 4096, 10,
    StaticHeap::kTableEnd, 0,
};

RwMemoryFunctions AlternateMemoryFunctions = {rwmalloctrap, rwfreetrap, rwrealloctrap, rwcalloctrap};

namespace {

// The static heap lives in storage the language never destroys, so that
// releases reaching it from static destructors that run after the
// manager's exit step still find a live object (see StaticHeap::release).
union StaticHeapStorage {
  StaticHeap heap;
  constexpr StaticHeapStorage() : heap() {}
  ~StaticHeapStorage() {}
};
StaticHeapStorage s_static;

// Registered for program exit by this unit's static initialiser.
struct ReleaseStaticHeapAtExit {
  ~ReleaseStaticHeapAtExit() { s_static.heap.release(); }
};
ReleaseStaticHeapAtExit s_releaseAtExit;

SRBMemory::EmptyArenaHook s_emptyArena = nullptr;
SRBMemory::SetArenaSizeHook s_setArenaSize = nullptr;

// Size of the temporary buffer while it is out, else 0.
unsigned s_bufferOut = 0;
// Bytes lent of the resource-arena and BSP areas while they are out, else 0.
unsigned s_arenaOut = 0;
unsigned s_bspOut = 0;

// True while the graphics kit sizes its arena through the hook, and while
// the arena area it took then is out. The kit only counts its arena's use
// and never reads or writes the arena's bytes, so under AddressSanitizer
// that area stays poisoned while the kit holds it: a touch of it by anyone
// is caught, and lending and taking it back (once per temporary buffer)
// costs no shadow fill. (An arena area taken outside the hook is lent as
// any other.)
bool s_kitSizesArena = false;
bool s_arenaUntouched = false;

// "%ld" of a 32-bit value, as the console prints it.
long asLong(uint32_t v) { return static_cast<long>(static_cast<int32_t>(v)); }

// The red screen for a request nothing can meet. The line names the
// request in full: the bytes asked for, or for a calloc whose bytes pass 32
// bits the count and the size asked for.
[[noreturn]] __attribute__((noinline, cold)) void redScreen(unsigned long long size) {
  std::printf("REDSCREEN allocated blocks :%d   allocated memory: %d  size requested: %llu\n",
              static_cast<int>(SRBMemory::m_NumberOfAllocations), static_cast<int>(ee::sysAllocatedBytes()), size);
  host::fatalScreen(host::FatalScreen::Red, 255, 0, 0);
}

[[noreturn]] __attribute__((noinline, cold)) void redScreen(unsigned long long count, unsigned long long size) {
  std::printf("REDSCREEN allocated blocks :%d   allocated memory: %d  size requested: %llu x %llu\n",
              static_cast<int>(SRBMemory::m_NumberOfAllocations), static_cast<int>(ee::sysAllocatedBytes()), count,
              size);
  host::fatalScreen(host::FatalScreen::Red, 255, 0, 0);
}

// The graphics kit's resource-arena calls, through the hooks the RenderWare
// layer installs (which the kit traces). Before the kit is there, the call it
// would have received is traced here, so the cycle stays visible.
void resourcesEmptyArena() {
  if (s_emptyArena)
    s_emptyArena();
  else
    host::traceCall("RwResourcesEmptyArena");
}

void resourcesSetArenaSize(unsigned size) {
  if (s_setArenaSize) {
    s_kitSizesArena = true;
    s_setArenaSize(size);
    s_kitSizesArena = false;
  } else
    host::traceCall("RwResourcesSetArenaSize", "%u", size);
}

#define SRB_HOT inline __attribute__((always_inline))

// Statistics of a block the system heap served.
// (The total changes only when the debug switch refreshes it, so its
// maximum is raised there.)
SRB_HOT void noteSystemBlock(unsigned size) {
  if (__builtin_expect(show_total_allocated_memory, 0)) {
    SRBMemory::m_TotalAllocatedMemory = ee::sysAllocatedBytes();
    if (SRBMemory::m_TotalAllocatedMemory > SRBMemory::m_TotalAllocatedMemoryMax)
      SRBMemory::m_TotalAllocatedMemoryMax = SRBMemory::m_TotalAllocatedMemory;
  }
  if (size > SRBMemory::m_LargestAllocation) SRBMemory::m_LargestAllocation = size;
}

// The manager runs on the main thread (the operators send other threads
// elsewhere), so it uses the system heap's main-thread paths.
SRB_HOT void* systemBlock(unsigned size) {
  void* p = ee::sysMallocOnMain(size);
  if (__builtin_expect(!p, 0)) {
    if (SRBMemory::m_bUseSysMalloc) p = ee::sysMallocOnMain(size);
    if (!p) redScreen(size);
  }
  noteSystemBlock(size);
  return p;
}

// ---- the store's areas under AddressSanitizer
// The bytes of the large-block store that no area holds are poisoned, as
// the surroundings of a system-heap block and a released block are: a read
// or write past the size an area was lent for, or into an area after its
// release, stops the program. (Without the sanitizer these do nothing.)

struct Area {
  unsigned offset;
  const unsigned* out;  // bytes lent, 0 while the area is not out
};
const Area kAreas[] = {{SRBMemory::kArenaOffset, &s_arenaOut},
                       {SRBMemory::kBufferOffset, &s_bufferOut},
                       {SRBMemory::kBSPOffset, &s_bspOut}};

// Unpoisons what the areas still out hold of [begin, end) (but not the
// kit's untouched arena).
void unpoisonLent(unsigned begin, unsigned end) {
  for (const Area& a : kAreas) {
    if (a.out == &s_arenaOut && s_arenaUntouched) continue;
    const unsigned from = a.offset > begin ? a.offset : begin;
    const unsigned to = a.offset + *a.out < end ? a.offset + *a.out : end;
    if (*a.out && from < to) ASAN_UNPOISON_MEMORY_REGION(xlma_block + from, to - from);
  }
}

// The area at `offset` is lent `size` bytes (its count already set); with
// `untouched` its bytes stay poisoned.
void* lend(unsigned offset, unsigned size, bool untouched = false) {
  static bool poisoned = false;
  if (!poisoned) {
    poisoned = true;
    ASAN_POISON_MEMORY_REGION(xlma_block, SRBMemory::kXLMASize);
  }
  if (!untouched) ASAN_UNPOISON_MEMORY_REGION(xlma_block + offset, size);
  return xlma_block + offset;
}

// The area whose count is `out` comes back: its bytes are poisoned, except
// those another area still out holds.
void takeBack(unsigned offset, unsigned& out) {
  const unsigned size = out;
  out = 0;
  if (&out == &s_arenaOut && s_arenaUntouched) {
    s_arenaUntouched = false;
    return;  // still poisoned, but where another area out holds bytes
  }
  ASAN_POISON_MEMORY_REGION(xlma_block + offset, size);
  unpoisonLent(offset, offset + size);
}

// An area of the large-block store for the armed hint, or null when the
// system heap is to serve the request. The hint is spent by any request
// that reaches here with hint 1, 2 or 5; another value stays armed.
void* largeBlock(unsigned size) {
  switch (SRBMemory::xlma) {
    case 5:
      SRBMemory::xlma = 0;
      // A second buffer while one is out would be the same bytes.
      if (size > SRBMemory::kBufferCapacity || s_bufferOut) return nullptr;
      std::printf("Static XLMA : Buffer %ld\n", asLong(size));
      s_bufferOut = size;
      // The buffer takes the arena's area: the graphics kit keeps only a
      // small arena until the buffer comes back.
      resourcesEmptyArena();
      resourcesSetArenaSize(SRBMemory::kShrunkArenaSize);
      return lend(SRBMemory::kBufferOffset, size);
    case 2:
      SRBMemory::xlma = 0;
      if (size > SRBMemory::kArenaCapacity) {
        std::printf("Too much memory is being requested for the resource arena\n");
        return nullptr;
      }
      if (s_bufferOut) return nullptr;  // the buffer holds this area now
      std::printf("Static XLMA : ResourceArena %ld\n", asLong(size));
      s_arenaOut = size;
      s_arenaUntouched = s_kitSizesArena;
      return lend(SRBMemory::kArenaOffset, size, s_arenaUntouched);
    case 1:
      SRBMemory::xlma = 0;
      if (size > SRBMemory::kBSPCapacity) {
        std::printf("Too much memory is being requested for the BSP\n");
        return nullptr;
      }
      // A buffer longer than the arena's area reaches into this one.
      if (s_bufferOut > SRBMemory::kBSPOffset - SRBMemory::kBufferOffset) return nullptr;
      std::printf("Static XLMA : BSP %ld\n", asLong(size));
      s_bspOut = size;
      return lend(SRBMemory::kBSPOffset, size);
    default:
      return nullptr;
  }
}

// The static heap or the large-block store, when either takes the request
// (no statistics); null sends it on to the system heap.
__attribute__((noinline)) void* specialBlock(unsigned size) {
  if (SRBMemory::m_bUseSysMalloc) return nullptr;
  StaticHeap& heap = SRBMemory::m_Static;
  if (SRBMemory::m_bUseStatic && SRBMemory::m_Who == ALLOCATOR_APPLICATION && SRBMemory::consumer &&
      heap.tryAllocate(size)) {
    // A block misaligned for the size (possible only with a table whose
    // buckets break 16-byte alignment) is not handed out.
    if (heap.servesAligned(size)) {
      if (void* p = heap.allocate(size)) return p;
      std::printf("not managed to recycle %d\n", static_cast<int>(size));
    }
  }
  if (SRBMemory::xlma != 0 && SRBMemory::consumer && size >= SRBMemory::kXLMAThreshold) return largeBlock(size);
  return nullptr;
}

// The temporary buffer came back: the graphics kit gets its arena back.
__attribute__((noinline)) void releaseBuffer() {
  std::printf("Re-initializing Resource Arena\n");
  takeBack(SRBMemory::kBufferOffset, s_bufferOut);
  resourcesEmptyArena();
  SRBMemory::hintXLMA(2);
  resourcesSetArenaSize(SRBMemory::kArenaCapacity);
}

inline bool inLargeBlockStore(const void* p) {
  return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(xlma_block) < SRBMemory::kXLMASize;
}

// How many bytes the block at p holds (for realloc): an area of the store
// holds what it was lent.
size_t blockSize(const void* p) {
  if (inLargeBlockStore(p)) {
    const uintptr_t offset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(xlma_block);
    for (const Area& a : kAreas)
      if (offset == a.offset) return *a.out;
    return SRBMemory::kXLMASize - offset;
  }
  if (SRBMemory::m_Static.tryFree(p)) return SRBMemory::m_Static.blockSizeOf(p);
  return ee::sysBlockSize(p);
}

unsigned checkedSize(unsigned long long size) {
  if (size > 0xFFFFFFFFull) redScreen(size);  // beyond any console's reach
  return static_cast<unsigned>(size);
}

// The bytes of a calloc of count x size; a product beyond 32 bits cannot be
// met.
unsigned callocBytes(unsigned long long count, unsigned long long size) {
  unsigned long long bytes;
  if (__builtin_mul_overflow(count, size, &bytes) || bytes > 0xFFFFFFFFull) redScreen(count, size);
  return static_cast<unsigned>(bytes);
}

// What free(p) will report as released for a live block p (see free).
unsigned releasedSize(const void* p) {
  if (!p || inLargeBlockStore(p)) return 0;
  if (SRBMemory::m_Static.tryFree(p)) return SRBMemory::m_Static.blockSizeOf(p);
  return static_cast<unsigned>(ee::sysBlockSize(p));
}

// The central allocation and release, inlined into the global operators:
// they are the path of nearly every block of the program.
SRB_HOT void* mallocImpl(unsigned size) {
  ++SRBMemory::m_NumberOfAllocations;
  if (__builtin_expect((static_cast<unsigned>(SRBMemory::m_bUseStatic) | SRBMemory::xlma) != 0, 0)) {
    if (void* p = specialBlock(size)) return p;
  }
  return systemBlock(size);
}

// A block of the static heap or the large-block store.
__attribute__((noinline)) unsigned freeSpecial(void* p) {
  if (inLargeBlockStore(p)) {
    if (p == xlma_block + SRBMemory::kBufferOffset)
      releaseBuffer();
    else if (p == xlma_block + SRBMemory::kArenaOffset)
      takeBack(SRBMemory::kArenaOffset, s_arenaOut);
    else if (p == xlma_block + SRBMemory::kBSPOffset)
      takeBack(SRBMemory::kBSPOffset, s_bspOut);
    return 0;
  }
  const unsigned size = SRBMemory::m_Static.blockSizeOf(p);
  SRBMemory::m_Static.free(p);
  return size;
}

SRB_HOT unsigned freeImpl(void* p) {
  --SRBMemory::m_NumberOfAllocations;
  if (__builtin_expect(inLargeBlockStore(p) || s_static.heap.tryFree(p), 0)) return freeSpecial(p);
  if (__builtin_expect(show_total_allocated_memory, 0)) SRBMemory::m_TotalAllocatedMemory = ee::sysAllocatedBytes();
  return static_cast<unsigned>(ee::sysFreeOnMain(p));
}

}  // namespace

StaticHeap& SRBMemory::m_Static = s_static.heap;

// ---------------------------------------------------------------------------
// The manager.

void SRBMemory::initialize() {
  fixHeap();
  rwalloctotal = 0;
  rwalloctotalmax = 0;
  m_TotalAllocatedMemory = 0;
  m_TotalAllocatedMemoryMax = 0;
  m_LargestAllocation = 0;
  m_NumberOfAllocations = 0;
  m_Scope = 0;
  xlma = 0;
  m_bUseStatic = false;
}

void* SRBMemory::malloc(unsigned size) { return mallocImpl(size); }

void* SRBMemory::mallocAligned(unsigned size, size_t alignment) {
  ++m_NumberOfAllocations;
  void* p = ee::sysMemalign(alignment, size);
  if (!p) {
    if (m_bUseSysMalloc) p = ee::sysMemalign(alignment, size);
    if (!p) redScreen(size);
  }
  noteSystemBlock(size);
  return p;
}

unsigned SRBMemory::free(void* p) { return freeImpl(p); }

void* SRBMemory::calloc(unsigned count, unsigned size) {
  setType(ALLOCATION_CALLOC);
  const unsigned bytes = callocBytes(count, size);
  void* p = malloc(bytes);
  std::memset(p, 0, bytes);
  return p;
}

void* SRBMemory::realloc(void* p, unsigned size) {
  setType(ALLOCATION_REALLOC);
  if (!p) return malloc(size);
  const size_t held = blockSize(p);
  void* q = malloc(size);
  // memmove: an area of the large-block store may be handed out again at
  // the same address.
  std::memmove(q, p, held < size ? held : size);
  free(p);
  return q;
}

void SRBMemory::useStatic(bool on) {
  m_bUseStatic = on;
  if (!on) m_Static.dumpInfo();
}

void SRBMemory::incScope() {
  ++m_Scope;
  std::printf("Start of scope %ld\n", static_cast<long>(m_Scope));
  dumpStatistics();
}

void SRBMemory::decScope() {
  std::printf("End of scope %ld\n", static_cast<long>(m_Scope));
  dumpStatistics();
  --m_Scope;
}

void SRBMemory::dumpStatistics() {
  std::printf("----------------------\n");
  std::printf("Memory Usage Breakdown\n");
  std::printf("----------------------\n");
  std::printf("Scope = %ld\n", static_cast<long>(m_Scope));
  std::printf("Largest Single Allocation: %ld\n", asLong(m_LargestAllocation));
  std::printf("Number of Allocations : %ld\n", asLong(m_NumberOfAllocations));
  // The graphics kit's counters are unsigned byte counts.
  std::printf("RenderWare : %ld\n", static_cast<long>(rwalloctotal));
  std::printf("RenderWare (max): %ld\n", static_cast<long>(rwalloctotalmax));
  std::printf("----------------------\n\n");
}

void SRBMemory::initializeStaticAllocators() {
  useSysMalloc(true);
  m_Static.initialize(heaplist);
  useSysMalloc(false);
  m_bUseStatic = false;
}

void SRBMemory::setResourceArenaHooks(EmptyArenaHook emptyArena, SetArenaSizeHook setArenaSize) {
  s_emptyArena = emptyArena;
  s_setArenaSize = setArenaSize;
}

// ---------------------------------------------------------------------------
// Start-up sizing and the blue screen.

// The probe is one block of nearly the whole heap. On the console nothing
// is allocated yet when it runs; on the host the C++ static initialisers
// have already run (the console runs them after this), so the probe leaves
// room for the blocks they hold. On an empty heap that is the same request.
namespace {
void* probeHeap(uint32_t heapSize) {
  const uint32_t request = heapSize - 16;
  const uint32_t held = ee::sysAllocatedBytes();
  return ee::sysMalloc(request - (held < request ? held : request));
}
}  // namespace

void fixHeap() {
  const uint32_t end = ee::sysProgramEnd();
  SRBMemory::consumer = false;
  const uint32_t stackSize = ee::sysStackSize() + 4096;
  uint32_t heapSize = 0x8000000u - (end + stackSize + 4096);
  void* probe = probeHeap(heapSize);
  if (!probe) {
    SRBMemory::consumer = true;
    heapSize = 0x2000000u - (end + stackSize + 4096);
    probe = probeHeap(heapSize);
    if (!probe) {
      std::printf("fixHeap(): error: malloc failed for fixing the heap!");
      host::fatalHang("fixHeap(): error: malloc failed for fixing the heap!");
    }
  }
  ee::sysFree(probe);
  std::printf("end = %ld, heap_size_ = %ld, stack_size = %ld\n", asLong(end), asLong(heapSize), asLong(stackSize));
}

void blueScreen() { host::fatalScreen(host::FatalScreen::Blue, 0, 0, 255); }

// ---------------------------------------------------------------------------
// The graphics kit's memory hooks.

// Each block the hooks hand out is counted as free() will report it when the
// kit releases it through rwfreetrap: its requested size for a system-heap
// block, nothing for an area of the large-block store (nothing is released
// there). So the counter is back where it started once the kit has freed
// all it took. It saturates instead of wrapping, and a release of a block
// the hooks never counted cannot take it below zero.
namespace {
void rwCount(unsigned bytes) {
  rwalloctotal = bytes > 0xFFFFFFFFu - rwalloctotal ? 0xFFFFFFFFu : rwalloctotal + bytes;
  if (rwalloctotal > rwalloctotalmax) rwalloctotalmax = rwalloctotal;
}

void rwUncount(unsigned bytes) { rwalloctotal -= bytes < rwalloctotal ? bytes : rwalloctotal; }

void rwOwner() {
  SRBMemory::setOwner(nullptr, 0, nullptr);
  SRBMemory::setWho(ALLOCATOR_RENDERWARE);
}
}  // namespace

void* rwmalloctrap(size_t size) {
  rwOwner();
  SRBMemory::setType(ALLOCATION_MALLOC);
  void* p = SRBMemory::malloc(checkedSize(size));
  rwCount(releasedSize(p));
  return p;
}

void rwfreetrap(void* p) { rwUncount(SRBMemory::free(p)); }

// The new block is taken before the old one is released, so both count at
// the peak.
void* rwrealloctrap(void* p, size_t size) {
  rwOwner();
  const unsigned held = releasedSize(p);
  void* q = SRBMemory::realloc(p, checkedSize(size));
  rwCount(releasedSize(q));
  rwUncount(held);
  return q;
}

void* rwcalloctrap(size_t count, size_t size) {
  rwOwner();
  callocBytes(count, size);
  void* p = SRBMemory::calloc(static_cast<unsigned>(count), static_cast<unsigned>(size));
  rwCount(releasedSize(p));
  return p;
}

// ---------------------------------------------------------------------------
// The global operators. Every form of new and delete is replaced, so that no
// block of the program comes from or goes to the C++ runtime's own
// allocator. The nothrow forms behave as the others: an allocation that
// cannot be met ends in the red screen, never in null.

namespace {

constexpr const char* kUnknownOwner = "Unknown";
constexpr unsigned kUnknownLine = 0xFFFFFFFFu;

// Another thread than the console program's: the system heap alone.
__attribute__((noinline)) void* otherThreadBlock(std::size_t size, std::size_t alignment) {
  void* p = alignment > ee::kSysAlignment ? ee::sysMemalign(alignment, size) : ee::sysMalloc(size);
  if (!p) redScreen(size);
  return p;
}

__attribute__((noinline)) void otherThreadRelease(void* p) {
  // A block of the static heap or the large-block store can only have come
  // from the main thread; it goes back through the manager.
  if (inLargeBlockStore(p) || SRBMemory::m_Static.tryFree(p)) {
    SRBMemory::free(p);
    return;
  }
  ee::sysFree(p);
}

SRB_HOT void* mainThreadBlock(std::size_t size, const char* file, unsigned line, allocation_type type) {
  SRBMemory::setOwner(file, line, nullptr);
  SRBMemory::setWho(ALLOCATOR_APPLICATION);
  SRBMemory::setType(type);
  return mallocImpl(checkedSize(size));
}

// A thread not known yet to be the main thread: learn which it is.
__attribute__((noinline)) void* unknownThreadBlock(std::size_t size, const char* file, unsigned line,
                                                   allocation_type type) {
  if (!ee::sysOnMainThread()) return otherThreadBlock(size, 0);
  return mainThreadBlock(size, file, line, type);
}

SRB_HOT void* newBlock(std::size_t size, const char* file, unsigned line, allocation_type type) {
  if (__builtin_expect(!ee::sysKnownMainThread(), 0)) return unknownThreadBlock(size, file, line, type);
  return mainThreadBlock(size, file, line, type);
}

inline void* newAligned(std::size_t size, std::align_val_t alignment, allocation_type type) {
  if (!ee::sysOnMainThread()) return otherThreadBlock(size, static_cast<std::size_t>(alignment));
  SRBMemory::setOwner(kUnknownOwner, kUnknownLine, nullptr);
  SRBMemory::setWho(ALLOCATOR_APPLICATION);
  SRBMemory::setType(type);
  return SRBMemory::mallocAligned(checkedSize(size), static_cast<std::size_t>(alignment));
}

__attribute__((noinline)) void unknownThreadRelease(void* p) {
  if (!ee::sysOnMainThread()) {
    otherThreadRelease(p);
    return;
  }
  freeImpl(p);
}

SRB_HOT void deleteBlock(void* p) {
  if (__builtin_expect(!ee::sysKnownMainThread(), 0)) {
    unknownThreadRelease(p);
    return;
  }
  freeImpl(p);
}

}  // namespace

void* operator new(std::size_t size, const char* file, unsigned line) {
  return newBlock(size, file, line, ALLOCATION_NEW);
}
void* operator new[](std::size_t size, const char* file, unsigned line) {
  return newBlock(size, file, line, ALLOCATION_NEWARRAY);
}
void operator delete(void* p, const char*, unsigned) noexcept { deleteBlock(p); }
void operator delete[](void* p, const char*, unsigned) noexcept { deleteBlock(p); }

// The late build's game program gives the size-only operator new and the
// plain operator delete its own form (its leak tracker,
// src/game/QuimblesLeakTrackerNew.cpp).
#if !defined(QUIMBLES_VARIANT_LATE)
void* operator new(std::size_t size) { return newBlock(size, kUnknownOwner, kUnknownLine, ALLOCATION_NEW); }
#endif
void* operator new[](std::size_t size) { return newBlock(size, kUnknownOwner, kUnknownLine, ALLOCATION_NEWARRAY); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return newBlock(size, kUnknownOwner, kUnknownLine, ALLOCATION_NEW);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return newBlock(size, kUnknownOwner, kUnknownLine, ALLOCATION_NEWARRAY);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return newAligned(size, alignment, ALLOCATION_NEW); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return newAligned(size, alignment, ALLOCATION_NEWARRAY);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return newAligned(size, alignment, ALLOCATION_NEW);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return newAligned(size, alignment, ALLOCATION_NEWARRAY);
}

#if !defined(QUIMBLES_VARIANT_LATE)
void operator delete(void* p) noexcept { deleteBlock(p); }
#endif
void operator delete[](void* p) noexcept { deleteBlock(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { deleteBlock(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { deleteBlock(p); }
#if !defined(QUIMBLES_VARIANT_LATE)
void operator delete(void* p, std::size_t) noexcept { deleteBlock(p); }
#endif
void operator delete[](void* p, std::size_t) noexcept { deleteBlock(p); }
void operator delete(void* p, std::align_val_t) noexcept { deleteBlock(p); }
void operator delete[](void* p, std::align_val_t) noexcept { deleteBlock(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { deleteBlock(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { deleteBlock(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { deleteBlock(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { deleteBlock(p); }
