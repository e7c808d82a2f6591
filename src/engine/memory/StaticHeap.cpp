#include "StaticHeap.h"

#include <cstdio>

#include "SRBMemory.h"
#include "eeSysHeap.h"

namespace {
// "%ld" of a 32-bit value, as the console prints it.
long asLong(uint32_t v) { return static_cast<long>(static_cast<int32_t>(v)); }
}  // namespace

MemBucket StaticHeap::s_NoBucket = {};

unsigned long StaticHeap::asAddress(const void* p) const {
  const uintptr_t offset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m_pMemChunk);
  return static_cast<unsigned long>(m_ConsoleChunk + static_cast<uint32_t>(offset));
}

StaticHeap::~StaticHeap() { release(); }

bool StaticHeap::initialize(const unsigned* table) {
  if (m_pMemChunk || m_pBuckets) return false;  // built already

  bool usable = true;
  uint64_t heapSize = 0;
  for (const unsigned* pair = table; pair[0] != kTableEnd; pair += 2) {
    std::printf("Size = %ld, number = %ld\n", asLong(pair[0]), asLong(pair[1]));
    ++m_NumBuckets;
    if (pair[0] < m_Min) m_Min = pair[0];
    if (pair[0] > m_Max) m_Max = pair[0];
    heapSize += static_cast<uint64_t>(pair[0]) * pair[1];
    if (pair[0] < sizeof(uint32_t)) usable = false;  // no room for the free-list link
  }
  m_HeapSize = static_cast<uint32_t>(heapSize);
  std::printf("Found %d number of buckets...heap size = %ld\n", static_cast<int>(m_NumBuckets), asLong(m_HeapSize));
  if (!usable || heapSize >= kNoBlock) {
    reset();
    return false;
  }

  // Where the chunk lies in the console's memory: after the program's data,
  // past what the system heap has lent before it (the host's own address
  // would make two runs print differently).
  m_ConsoleChunk = ee::sysProgramEnd() + ee::sysAllocatedBytes();
  m_pMemChunk = ee::sysMemalign(16, m_HeapSize);
  if (!m_pMemChunk) {
    reset();
    return false;
  }
  m_pLoMem = static_cast<char*>(m_pMemChunk);
  m_pHiMem = m_pLoMem + m_HeapSize;

  // The records, after the one that stands for no bucket.
  MemBucket* records = SRB_NEW MemBucket[m_NumBuckets + 1];
  if (!records) {
    ee::sysFree(m_pMemChunk);
    reset();
    return false;
  }
  records[0] = MemBucket{};
  records[0].firstOffset = kNoBlock;
  m_pNoBucket = records;
  m_pBuckets = records + 1;

  char* at = m_pLoMem;
  for (uint32_t i = 0; i < m_NumBuckets; ++i) {
    MemBucket& bucket = m_pBuckets[i];
    bucket.size = table[2 * i];
    bucket.numChunks = table[2 * i + 1];
    bucket.maxAllocated = 0;
    bucket.refusedAllocations = 0;
    bucket.allocated = 0;
    bucket.pLoMem = at;
    bucket.pFirst = bucket.numChunks ? at : nullptr;
    bucket.firstOffset = bucket.numChunks ? static_cast<uint32_t>(at - m_pLoMem) : kNoBlock;
    bucket.pRecent = nullptr;
    for (uint32_t k = 0; k < bucket.numChunks; ++k) {
      const uint32_t link = k + 1 < bucket.numChunks ? static_cast<uint32_t>(at + bucket.size - m_pLoMem) : kNoBlock;
      std::memcpy(at, &link, sizeof link);
      at += bucket.size;
    }
    bucket.pHiMem = at;
  }

  // The maps: request size -> first bucket large enough; chunk granule ->
  // bucket holding the granule's first byte.
  m_Mapped = m_NumBuckets < kNotMapped;
  if (m_Mapped) {
    for (unsigned size = 0; size < kSizeMapEntries; ++size) {
      MemBucket* bucket = walkForSize(size);
      m_SizeMap[size] = bucket ? static_cast<unsigned char>(bucket - m_pBuckets + 1) : 0;
    }
    m_GranuleShift = 4;
    while ((static_cast<uint64_t>(m_HeapSize) >> m_GranuleShift) >= kAddressMapEntries) ++m_GranuleShift;
    uint32_t index = 0;
    for (unsigned g = 0; g < kAddressMapEntries; ++g) {
      const uint64_t start = static_cast<uint64_t>(g) << m_GranuleShift;
      if (start >= m_HeapSize) {
        m_AddressMap[g] = kNotMapped;
        continue;
      }
      while (m_pLoMem + start >= m_pBuckets[index].pHiMem) ++index;
      m_AddressMap[g] = static_cast<unsigned char>(index);
    }
  }

  std::printf("Static MemChunk = %08lx, LoMem = %08lx, HiMem = %08lx, Min = %ld, Max = %ld\n", asAddress(m_pMemChunk),
              asAddress(m_pLoMem), asAddress(m_pHiMem), asLong(m_Min), asLong(m_Max));
  return true;
}

MemBucket* StaticHeap::walkForSize(unsigned size) const {
  if (m_Closed) return nullptr;
  for (uint32_t i = 0; i < m_NumBuckets; ++i)
    if (m_pBuckets[i].size >= size) return m_pBuckets + i;
  return nullptr;
}

MemBucket* StaticHeap::walkForAddress(const char* p) const {
  for (uint32_t i = 0; i < m_NumBuckets; ++i)
    if (p >= m_pBuckets[i].pLoMem && p < m_pBuckets[i].pHiMem) return m_pBuckets + i;
  return nullptr;
}

// The bucket has no free block: either it is the record for no bucket
// (the size is beyond the size map, no bucket is large enough, or the heap
// is not mapped), or it is empty.
void* StaticHeap::allocateUnmapped(MemBucket* bucket, unsigned size) {
  if (bucket != m_pNoBucket) return refuse(bucket, size);
  bucket = walkForSize(size);
  if (!bucket) return nullptr;
  if (char* block = bucket->pRecent) {
    bucket->pRecent = nullptr;
    m_pLastBucket = bucket;
    ++bucket->allocated;
    return block;
  }
  if (!bucket->pFirst) return refuse(bucket, size);
  return allocateFrom(bucket, size);
}

void* StaticHeap::refuse(MemBucket* bucket, unsigned size) {
  ++bucket->refusedAllocations;
  std::printf("StaticHeap : refused an allocation of %ld/%ld\n", asLong(size), asLong(bucket->size));
  return nullptr;
}

unsigned StaticHeap::blockSizeOf(const void* p) const {
  if (!tryFree(p)) return 0;
  const MemBucket* bucket = bucketForAddress(static_cast<const char*>(p));
  return bucket ? bucket->size : 0;
}

bool StaticHeap::servesAligned(unsigned size) const {
  const MemBucket* bucket = bucketForSize(size);
  if (!bucket) return false;
  uintptr_t need = size & (0u - size);  // largest power of two dividing size
  if (need == 0 || need > 16) need = 16;
  // Every block of the bucket lies at pLoMem + k * size.
  const uintptr_t blocks = reinterpret_cast<uintptr_t>(bucket->pLoMem) | bucket->size;
  return (blocks & (need - 1)) == 0;
}

unsigned StaticHeap::blocksInUse() const {
  unsigned n = 0;
  for (uint32_t i = 0; i < m_NumBuckets; ++i) n += m_pBuckets[i].allocated;
  return n;
}

void StaticHeap::dumpInfo() const {
  for (uint32_t i = 0; i < m_NumBuckets; ++i) {
    const MemBucket& b = m_pBuckets[i];
    std::printf("Bucket %ld, size = %ld, LoMem = %08lx, HiMem = %08lx, Max Allocated = %ld, Refused Allocations = %ld\n",
                asLong(i), asLong(b.size), asAddress(b.pLoMem), asAddress(b.pHiMem), asLong(b.maxAllocated),
                asLong(b.refusedAllocations));
  }
}

void StaticHeap::release() {
  if (m_pBuckets && blocksInUse() != 0) {
    // Blocks are still out: keep everything they rely on, hand out no more.
    m_Closed = true;
    m_Min = 0xFFFFFFFFu;
    m_Max = 0;
    std::memset(m_SizeMap, 0, sizeof m_SizeMap);
    return;
  }
  if (m_pBuckets) delete[] m_pNoBucket;
  if (m_pMemChunk) ee::sysFree(m_pMemChunk);
  reset();
}

void StaticHeap::reset() {
  m_Max = 0;
  m_Min = 0xFFFFFFFFu;
  m_pHiMem = nullptr;
  m_pLoMem = nullptr;
  m_NumBuckets = 0;
  m_HeapSize = 0;
  m_pBuckets = nullptr;
  m_pMemChunk = nullptr;
  m_pNoBucket = &s_NoBucket;
  m_pLastBucket = &s_NoBucket;
  std::memset(m_SizeMap, 0, sizeof m_SizeMap);
  std::memset(m_AddressMap, 0, sizeof m_AddressMap);
  m_GranuleShift = 0;
  m_Mapped = false;
  m_Closed = false;
}
