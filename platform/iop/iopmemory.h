// The IOP's memory: 2 MB with 32-bit addresses, and the heap that the SIF
// layer's sceSifAllocIopHeap hands out.
//
// Every access is bounds-checked: a range that leaves the 2 MB gives a null
// pointer or a false result, never a host access outside the array. The
// first kIopHeapBase bytes stand for the IOP kernel and resident modules;
// the heap manages the rest in 64-byte units (first fit, adjacent free space
// merges by construction). Nothing here allocates host memory.
//
// Any thread may call these; the heap is locked. Bytes are not: two threads
// writing the same IOP range at once is the caller's race, as on the IOP.
#pragma once
#include <cstdint>

constexpr uint32_t kIopMemorySize = 0x00200000;  // 2 MB
constexpr uint32_t kIopHeapBase = 0x00040000;
constexpr uint32_t kIopHeapAlignment = 64;
constexpr int kIopHeapMaxBlocks = 256;

// The host bytes of IOP range [addr, addr + length), or null when the range
// is not inside IOP memory. A length of 0 is checked as 1.
uint8_t* iopMemoryPointer(uint32_t addr, uint32_t length);
bool iopMemoryWrite(uint32_t addr, const void* src, uint32_t length);
bool iopMemoryRead(uint32_t addr, void* dst, uint32_t length);

// A block of at least size bytes (rounded up to 64), 64-byte aligned; 0 when
// size is 0 or no gap is large enough or the block table is full.
uint32_t iopHeapAlloc(uint32_t size);
// Frees the block starting at addr; false when no block starts there.
bool iopHeapFree(uint32_t addr);
// The allocated block that holds addr: true with its start and size (the
// rounded size it was given), false when addr lies in no allocated block.
bool iopHeapBlockOf(uint32_t addr, uint32_t* start, uint32_t* size);
// Largest block iopHeapAlloc could hand out now.
uint32_t iopHeapLargestFree();
// Frees every block.
void iopHeapReset();
