// The late build's global operator new taking only a size and its plain
// operator delete (both forms, with and without the size): they bypass the
// memory manager and go through the leak tracker (QuimblesLeakTracker.h).
// Every other form (the tracked new with its source file and line, the
// array, no-throw and over-aligned forms) stays with the memory manager.
//
// Linked into the late build's game program only: a test or a benchmark
// that links the tracker calls vmalloc and vfree itself and keeps its own
// allocations out of the slots.
//
// A block the memory manager lent (the tracked new) and deleted here goes
// to the system heap as well: on a development kit every such block is a
// system-heap block.
#include <cstddef>
#include <new>

#include "QuimblesLeakTracker.h"

void* operator new(std::size_t size) { return vmalloc(size); }
void operator delete(void* p) noexcept { vfree(p); }
void operator delete(void* p, std::size_t) noexcept { vfree(p); }
