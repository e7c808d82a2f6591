/*
 * Keeps the IOP's memory as one static array and runs a first-fit heap over its upper part. Reads
 * and writes get their pointer from iopMemoryPointer, which does the range check for both. The
 * heap functions touch only g_table and g_blocks, under g_heapLock, so a new block holds whatever
 * bytes were there before. Free space is not stored: it is the distance between neighbouring
 * entries.
 */
#include "iopmemory.h"

#include <cstring>
#include <mutex>

namespace {

alignas(64) uint8_t g_memory[kIopMemorySize];

struct Block {
  uint32_t addr;
  uint32_t size;
};
// Allocated blocks in ascending address order; [0, g_blocks) in use.
Block g_table[kIopHeapMaxBlocks];
int g_blocks = 0;
std::mutex g_heapLock;

bool inside(uint32_t addr, uint32_t length) {
  if (length == 0) length = 1;
  // Compares with the room left instead of forming addr + length, which could wrap past 32 bits
  // and pass.
  return addr < kIopMemorySize && length <= kIopMemorySize - addr;
}

}  // namespace

uint8_t* iopMemoryPointer(uint32_t addr, uint32_t length) {
  return inside(addr, length) ? g_memory + addr : nullptr;
}

bool iopMemoryWrite(uint32_t addr, const void* src, uint32_t length) {
  uint8_t* to = iopMemoryPointer(addr, length);
  if (!to || (!src && length)) return false;
  if (length) std::memcpy(to, src, length);
  return true;
}

bool iopMemoryRead(uint32_t addr, void* dst, uint32_t length) {
  const uint8_t* from = iopMemoryPointer(addr, length);
  if (!from || (!dst && length)) return false;
  if (length) std::memcpy(dst, from, length);
  return true;
}

uint32_t iopHeapAlloc(uint32_t size) {
  if (size == 0 || size > kIopMemorySize - kIopHeapBase) return 0;
  // 100 bytes become (100 + 63) & ~63 = 128. The size check above keeps this sum from overflowing.
  const uint32_t rounded = (size + kIopHeapAlignment - 1) & ~(kIopHeapAlignment - 1);
  std::lock_guard<std::mutex> guard(g_heapLock);
  if (g_blocks == kIopHeapMaxBlocks) return 0;
  uint32_t start = kIopHeapBase;
  int at = 0;
  for (;; ++at) {
    const uint32_t limit = at < g_blocks ? g_table[at].addr : kIopMemorySize;
    // The subtraction cannot wrap, because blocks are sorted and do not overlap.
    if (limit - start >= rounded) break;
    if (at == g_blocks) return 0;
    start = g_table[at].addr + g_table[at].size;
  }
  // Moves from the end down so that no entry is overwritten before it is copied; address order is
  // what the gap search relies on.
  for (int i = g_blocks; i > at; --i) g_table[i] = g_table[i - 1];
  g_table[at] = Block{start, rounded};
  ++g_blocks;
  return start;
}

bool iopHeapFree(uint32_t addr) {
  std::lock_guard<std::mutex> guard(g_heapLock);
  for (int i = 0; i < g_blocks; ++i) {
    if (g_table[i].addr != addr) continue;
    for (int k = i; k + 1 < g_blocks; ++k) g_table[k] = g_table[k + 1];
    --g_blocks;
    return true;
  }
  return false;
}

bool iopHeapBlockOf(uint32_t addr, uint32_t* start, uint32_t* size) {
  std::lock_guard<std::mutex> guard(g_heapLock);
  for (int i = 0; i < g_blocks; ++i) {
    if (addr < g_table[i].addr || addr - g_table[i].addr >= g_table[i].size) continue;
    if (start) *start = g_table[i].addr;
    if (size) *size = g_table[i].size;
    return true;
  }
  return false;
}

uint32_t iopHeapLargestFree() {
  std::lock_guard<std::mutex> guard(g_heapLock);
  // A full table makes iopHeapAlloc fail whatever the gaps are.
  if (g_blocks == kIopHeapMaxBlocks) return 0;
  uint32_t largest = 0;
  uint32_t start = kIopHeapBase;
  for (int at = 0; at <= g_blocks; ++at) {
    const uint32_t limit = at < g_blocks ? g_table[at].addr : kIopMemorySize;
    if (limit - start > largest) largest = limit - start;
    if (at < g_blocks) start = g_table[at].addr + g_table[at].size;
  }
  return largest;
}

void iopHeapReset() {
  std::lock_guard<std::mutex> guard(g_heapLock);
  g_blocks = 0;
}
