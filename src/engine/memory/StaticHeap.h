// StaticHeap: a fixed-size block allocator.
//
// One chunk, taken once from the system heap, is cut into buckets of
// equal-sized blocks as a table of (block size, block count) pairs says;
// the buckets lie back to back in table order and the blocks of a bucket
// back to back, with no header and no padding. Each bucket keeps its free
// blocks in a list threaded through the blocks themselves: a free block's
// first 32-bit word holds the offset of the next free block from the start
// of the chunk (kNoBlock for the last), so even a 4-byte block can hold its
// link on a 64-bit host. An allocated block is entirely the caller's.
//
// allocate(size) tries only the first bucket (in table order) whose block
// size is at least `size`; when that bucket is empty the request is refused
// even if a larger bucket has room, and the caller goes elsewhere. The heap
// never grows. free(p) finds the bucket by address, and freed blocks are
// reused last in, first out.
//
// Both are constant time: a size map (request size to bucket) and an
// address map (chunk granule to the bucket it starts in) are built by
// initialize, so the hot paths are a few loads and a pointer swap. Tables
// with more than 255 buckets or block sizes beyond 4,096 bytes fall back to
// walking the bucket records for the requests the maps do not cover.
//
// The pair "allocate, then free the block" is the hot path, and its cost is
// set less by the number of instructions than by chains of values passed
// through memory from one call to the next:
//   - free(p) first tries the bucket of the last allocation, whose address
//     it reads from the heap, not from p. Found through the address map,
//     the bucket's address would wait for p, which itself comes from the
//     previous call's store, and every update of the bucket would wait
//     with it; so a block freed right after its allocation costs no map
//     look-up and nothing in free waits for p but the stores of p itself;
//   - the block freed last waits in pRecent, so the next allocation of its
//     size takes it without touching the list;
//   - `allocated` is the only counter both calls update, and the free
//     blocks are derived from it (MemBucket::availableChunks). A block taken
//     back from pRecent cannot raise the high-water mark, so only the list
//     path compares with it;
//   - the size map points every size without a bucket at a record that
//     holds nothing, so allocate tests for "no bucket" only on its slow
//     path.
//
// The chunk is 16-byte aligned; a block is aligned as far as the chunk, its
// bucket's offset and its block size give. With the memory manager's table
// every bucket starts on a 16-byte boundary, so every block whose size is a
// multiple of 16 is 16-byte aligned.
//
// The constructor is constexpr: a StaticHeap with static storage is
// constant-initialised (empty, no size in range) before any code runs.
// Main thread only: nothing is locked.
#pragma once
#include <cstdint>
#include <cstring>

// One bucket's record: the counters the report and the memory manager
// read, and the bucket's free blocks. `allocated` is the only counter that
// both allocate and free update; the free blocks are derived from it.
// Keeping both as counters, each updated by both calls, made the
// allocate/free pair two to three times slower on the machines measured
// (two read-modify-writes in one 8-byte word per call, whose loads stop
// taking their value straight from the pending stores). The record's 56
// bytes are measured too: padded to 64, a pattern of mixed sizes ran up to
// a third slower.
struct MemBucket {
  char* pFirst;                 // first free block of the list; null when the list is empty
  char* pLoMem;                 // first block of the bucket
  char* pHiMem;                 // first byte after the bucket's last block
  uint32_t size;                // block size in bytes
  uint32_t numChunks;           // number of blocks
  uint32_t maxAllocated;        // highest number of blocks ever in use at once
  uint32_t refusedAllocations;  // requests refused because the bucket was empty
  uint32_t allocated;           // blocks in use now
  uint32_t firstOffset;         // pFirst as an offset in the chunk; kNoBlock when empty
  char* pRecent;                // the block freed last, held out of the list; null when none

  // Free blocks now: the list and the held-out block.
  uint32_t availableChunks() const { return numChunks - allocated; }
  // True when p lies in this bucket's blocks.
  bool holds(const char* p) const {
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(pLoMem) <
           static_cast<uintptr_t>(pHiMem - pLoMem);
  }
};

class StaticHeap {
 public:
  // Block size that ends a bucket table.
  static constexpr uint32_t kTableEnd = 0xFFFFFFFFu;
  // Link of the last free block of a bucket.
  static constexpr uint32_t kNoBlock = 0xFFFFFFFFu;

  constexpr StaticHeap() = default;
  // Same as release(): returns the bucket table and the chunk unless blocks
  // are still out.
  ~StaticHeap();
  StaticHeap(const StaticHeap&) = delete;
  StaticHeap& operator=(const StaticHeap&) = delete;

  // Builds the heap from a bucket table (pairs ended by kTableEnd), printing
  // the table and the chunk. False when the chunk or the bucket records
  // cannot be had, when a block size is below 4 bytes (no room for a link),
  // when the chunk would reach 4 GB, or when the heap is built already; a
  // heap that failed hands out nothing.
  bool initialize(const unsigned* table);

  // True when m_Min <= size < m_Max.
  bool tryAllocate(unsigned size) const { return m_Min <= size && size < m_Max; }

  // A block of the first bucket whose block size is at least `size`; null
  // when that bucket is empty (refusal counted and printed) or when no
  // bucket is large enough. Does not repeat tryAllocate's range test.
  void* allocate(unsigned size);

  // True when p lies in the chunk: m_pLoMem <= p < m_pHiMem.
  bool tryFree(const void* p) const {
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m_pLoMem) <
           static_cast<uintptr_t>(m_pHiMem - m_pLoMem);
  }

  // Returns a block to its bucket; a pointer outside every bucket is ignored.
  void free(void* p);

  // The block size of the bucket holding p, 0 when p is outside the chunk.
  unsigned blockSizeOf(const void* p) const;

  // True when the block that allocate(size) would hand out is aligned for
  // an object of `size` bytes: to the largest power of two dividing `size`,
  // at most 16. False when no bucket serves `size`.
  bool servesAligned(unsigned size) const;

  // Prints one line per bucket: size, range and the run's counters.
  void dumpInfo() const;

  // What the destructor does, callable on a heap whose storage outlives it
  // (the memory manager's, at program exit). With no block out it returns
  // the bucket table and the chunk and leaves the heap empty, as
  // constructed. With blocks still out (a later static destructor may still
  // use and then free them) it only stops handing out blocks: the chunk,
  // its address range and the buckets stay, so those blocks stay valid and
  // their release still lands here instead of reaching the system heap.
  // Calling it again once they are back releases everything.
  void release();

  // Blocks in use now, over all buckets.
  unsigned blocksInUse() const;

  // Fields of the heap, in this order.
  uint32_t m_Max = 0;               // largest block size; 0 until initialised
  uint32_t m_Min = 0xFFFFFFFFu;     // smallest block size; all bits set until initialised
  // A pointer into the chunk as its console address.
  unsigned long asAddress(const void* p) const;
  char* m_pHiMem = nullptr;         // end of the chunk
  char* m_pLoMem = nullptr;         // start of the chunk
  uint32_t m_NumBuckets = 0;
  uint32_t m_HeapSize = 0;          // chunk size: sum of block size x count
  MemBucket* m_pBuckets = nullptr;  // one record per bucket, in table order
  void* m_pMemChunk = nullptr;      // the chunk as the system heap gave it
  uint32_t m_ConsoleChunk = 0;      // the chunk's console address (printed)

 private:
  static constexpr unsigned kSizeMapEntries = 4097;  // request sizes 0..4096
  static constexpr unsigned kAddressMapEntries = 1024;
  static constexpr unsigned char kNotMapped = 0xFF;

  MemBucket* bucketForSize(unsigned size) const;
  MemBucket* bucketForAddress(const char* p) const;
  MemBucket* walkForSize(unsigned size) const;
  MemBucket* walkForAddress(const char* p) const;
  void* allocateFrom(MemBucket* bucket, unsigned size);
  void* allocateUnmapped(MemBucket* bucket, unsigned size);
  void* refuse(MemBucket* bucket, unsigned size);
  void reset();

  // Bucket index + 1 for each request size, 0 for none; all 0 while the
  // heap hands out nothing. m_pNoBucket + entry is the bucket's record.
  unsigned char m_SizeMap[kSizeMapEntries] = {};
  // For each granule of the chunk, the index of the bucket holding its
  // first byte; kNotMapped when the maps are not in use.
  unsigned char m_AddressMap[kAddressMapEntries] = {};
  unsigned m_GranuleShift = 0;
  // The record that stands for "no bucket": it holds no block and no free
  // block, so the hot paths need no test for it and meet it only on their
  // slow paths. It comes right before m_pBuckets[0] (s_NoBucket until the
  // records exist).
  MemBucket* m_pNoBucket = &s_NoBucket;
  // The bucket of the last allocation (or of a release that missed it): a
  // release most often returns a block of the size just handed out, and
  // then finds its bucket without the address map, whose load would
  // otherwise stand between the block's address and the bucket's update.
  MemBucket* m_pLastBucket = &s_NoBucket;
  static MemBucket s_NoBucket;
  bool m_Mapped = false;    // the maps describe the buckets
  bool m_Closed = false;    // release() ran with blocks out: allocate hands out nothing
};

inline MemBucket* StaticHeap::bucketForSize(unsigned size) const {
  if (size < kSizeMapEntries) {
    const unsigned index = m_SizeMap[size];
    if (index) return m_pNoBucket + index;
  }
  return walkForSize(size);  // no map, or no bucket large enough
}

inline MemBucket* StaticHeap::bucketForAddress(const char* p) const {
  if (!m_Mapped) return walkForAddress(p);
  const uintptr_t offset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m_pLoMem);
  MemBucket* bucket = m_pBuckets + m_AddressMap[offset >> m_GranuleShift];
  // A granule may hold the end of one bucket and the start of the next
  // (and whole small buckets in between).
  while (p >= bucket->pHiMem) ++bucket;
  return bucket;
}

// The block freed last waits in pRecent rather than on the list, so an
// allocation that follows a release of the same size takes it back without
// touching the list: blocks are still reused last in, first out.
inline void* StaticHeap::allocate(unsigned size) {
  MemBucket* bucket = m_pNoBucket + (size < kSizeMapEntries ? m_SizeMap[size] : 0);
  char* block = bucket->pRecent;
  if (__builtin_expect(block != nullptr, 1)) {
    // A release came after this bucket's last allocation, so the count
    // stays below the high-water mark that allocation left.
    m_pLastBucket = bucket;
    bucket->pRecent = nullptr;
    ++bucket->allocated;
    return block;
  }
  return allocateFrom(bucket, size);
}

// A block from the bucket's list, or the refusal.
inline void* StaticHeap::allocateFrom(MemBucket* bucket, unsigned size) {
  char* block = bucket->pFirst;
  if (__builtin_expect(!block, 0)) return allocateUnmapped(bucket, size);
  uint32_t next;
  std::memcpy(&next, block, sizeof next);
  bucket->firstOffset = next;
  bucket->pFirst = next == kNoBlock ? nullptr : m_pLoMem + next;
  m_pLastBucket = bucket;
  const uint32_t inUse = ++bucket->allocated;
  if (inUse > bucket->maxAllocated) bucket->maxAllocated = inUse;
  return block;
}

inline void StaticHeap::free(void* p) {
  char* block = static_cast<char*>(p);
  MemBucket* bucket = m_pLastBucket;
  if (__builtin_expect(!bucket->holds(block), 0)) {
    if (!tryFree(block)) return;
    bucket = bucketForAddress(block);
    if (!bucket) return;
    m_pLastBucket = bucket;
  }
  if (char* recent = bucket->pRecent) {  // the previous one joins the list
    std::memcpy(recent, &bucket->firstOffset, sizeof bucket->firstOffset);
    bucket->firstOffset = static_cast<uint32_t>(recent - m_pLoMem);
    bucket->pFirst = recent;
  }
  bucket->pRecent = block;
  --bucket->allocated;
}
