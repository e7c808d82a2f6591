// Free lists (see rwfreelist.h).
#include "rwfreelist.h"

#include <cstring>

#include "rwinternal.h"

namespace {
// A block: this header, then a use map of one byte per entry, then the
// entries at `firstOffset`.
struct Block {
  // Blocks are linked newest first, so the most recently added block is the first one searched.
  Block* next;
};
}  // namespace

struct RwFreeList {
  size_t entrySize;
  RwInt32 perBlock;
  size_t alignment;
  size_t firstOffset;  // of the first entry from the block's start
  Block* blocks;
  int blockCount;
  // Equals the number of nonzero use map bytes over all blocks; every change to a use byte is
  // paired with a change here.
  int inUse;
};

namespace {

unsigned char* useMap(Block* b) { return reinterpret_cast<unsigned char*>(b) + sizeof(Block); }
unsigned char* entryAt(const RwFreeList* list, Block* b, RwInt32 i) {
  return reinterpret_cast<unsigned char*>(b) + list->firstOffset + static_cast<size_t>(i) * list->entrySize;
}

// Takes one block from the kit's memory and links it at the head of the list. The use map is
// cleared here because a zero byte is what marks an entry free. On failure the list is unchanged.
Block* newBlock(RwFreeList* list) {
  const size_t bytes = list->firstOffset + list->entrySize * static_cast<size_t>(list->perBlock);
  Block* b = static_cast<Block*>(rwi::alloc(bytes));
  if (!b) return nullptr;
  std::memset(useMap(b), 0, static_cast<size_t>(list->perBlock));
  b->next = list->blocks;
  list->blocks = b;
  ++list->blockCount;
  return b;
}

}  // namespace

// Rounds both the entry size and the first entry's offset up to the alignment, so consecutive
// entries stay aligned. With entrySize 20 and alignment 16, entries are 32 bytes apart. No block
// is taken yet; the first RwFreeListAlloc does that.
RwFreeList* RwFreeListCreate(RwInt32 entrySize, RwInt32 entriesPerBlock, RwInt32 alignment) {
  RWTRACE("RwFreeListCreate", "%d, %d, %d", static_cast<int>(entrySize), static_cast<int>(entriesPerBlock),
          static_cast<int>(alignment));
  if (rwi::fault("RwFreeListCreate") || entrySize <= 0 || entriesPerBlock <= 0) return nullptr;
  size_t align = alignment > 8 ? static_cast<size_t>(alignment) : 8;
  // The rounding masks below work only for a power of two, so 24, for example, is refused.
  if (align & (align - 1)) return nullptr;
  RwFreeList* list = rwi::make<RwFreeList>();
  if (!list) return nullptr;
  list->entrySize = (static_cast<size_t>(entrySize) + align - 1) & ~(align - 1);
  list->perBlock = entriesPerBlock;
  list->alignment = align;
  // Entries start after the header and the use map, aligned relative to the
  // block's start; the block itself has the memory functions' alignment.
  list->firstOffset = (sizeof(Block) + static_cast<size_t>(entriesPerBlock) + align - 1) & ~(align - 1);
  list->blocks = nullptr;
  list->blockCount = 0;
  list->inUse = 0;
  return list;
}

RwBool RwFreeListDestroy(RwFreeList* list) {
  RWTRACE("RwFreeListDestroy");
  if (!list) return FALSE;
  // The next pointer lives inside the block, so the head is moved on before the block is released.
  while (Block* b = list->blocks) {
    list->blocks = b->next;
    rwi::release(b);
  }
  rwi::unmake(list);
  return TRUE;
}

// Takes the first free entry found by scanning the use maps, and adds a block only when none is
// free. The cost therefore grows with the number of entries in use. The entry's bytes are not
// cleared.
void* RwFreeListAlloc(RwFreeList* list) {
  if (!list || rwi::fault("RwFreeListAlloc")) return nullptr;
  for (Block* b = list->blocks; b; b = b->next) {
    unsigned char* used = useMap(b);
    for (RwInt32 i = 0; i < list->perBlock; ++i) {
      if (!used[i]) {
        used[i] = 1;
        ++list->inUse;
        return entryAt(list, b, i);
      }
    }
  }
  Block* b = newBlock(list);
  if (!b) return nullptr;
  useMap(b)[0] = 1;
  ++list->inUse;
  return entryAt(list, b, 0);
}

// Finds the block whose entry range holds the pointer, then clears its use byte. The block stays
// linked, so the entry can be handed out again.
RwFreeList* RwFreeListFree(RwFreeList* list, void* entry) {
  if (!list || !entry) return nullptr;
  unsigned char* p = static_cast<unsigned char*>(entry);
  for (Block* b = list->blocks; b; b = b->next) {
    unsigned char* first = entryAt(list, b, 0);
    unsigned char* end = entryAt(list, b, list->perBlock);
    if (p < first || p >= end) continue;
    const size_t offset = static_cast<size_t>(p - first);
    // A pointer into the middle of an entry is refused: with 32-byte entries, offset 40 leaves 8.
    if (offset % list->entrySize) return nullptr;
    unsigned char& used = useMap(b)[offset / list->entrySize];
    if (!used) return nullptr;
    used = 0;
    --list->inUse;
    return list;
  }
  return nullptr;
}

namespace rwhost {
int freeListEntriesInUse(const RwFreeList* list) { return list ? list->inUse : 0; }
int freeListBlocks(const RwFreeList* list) { return list ? list->blockCount : 0; }
}  // namespace rwhost
