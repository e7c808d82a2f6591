// Free lists: pools of equal-sized entries, allocated in blocks.
//
// A free list hands out entries of `entrySize` bytes (aligned to
// `alignment` within a block, at least 8) from blocks of `entriesPerBlock` entries taken
// from the kit's memory; a new block is taken when every entry is in use,
// and blocks are kept until the list is destroyed. Freeing an entry the list
// did not hand out, or freeing one twice, is refused (null).
//
// Main thread only. Create and destroy are traced; RwFreeListCreate and
// RwFreeListAlloc can be failed by fault injection under their names.
#pragma once
#include "rwtypes.h"

struct RwFreeList;

RwFreeList* RwFreeListCreate(RwInt32 entrySize, RwInt32 entriesPerBlock, RwInt32 alignment);
// Destroys the list with all its blocks (entries still in use included).
RwBool RwFreeListDestroy(RwFreeList* freeList);
void* RwFreeListAlloc(RwFreeList* freeList);
RwFreeList* RwFreeListFree(RwFreeList* freeList, void* entry);

namespace rwhost {
int freeListEntriesInUse(const RwFreeList* freeList);
int freeListBlocks(const RwFreeList* freeList);
}  // namespace rwhost
