// The late build's leak tracker: allocation slots compared across two runs
// of the same game cycle.
//
// In the late build the global operator new taking only a size and the plain
// operator delete (QuimblesLeakTrackerNew.cpp, linked into that program
// alone) call vmalloc and vfree: blocks from the console's system heap,
// counted always and, while the tracker is armed, recorded in numbered
// slots: the n-th allocation since arming goes into slot n, and freeing the
// block clears its slot. At the end of a tracked cycle every slot still
// filled is listed as a leak (PrintLeaks). The slots are not cleared between
// cycles, so when the next cycle, repeating the same allocations, reaches a
// number whose slot is still filled, vmalloc reports the leak with that
// number and checks the size: that points at the one allocation that leaks.
//
// The run loop (QuimblesApplication.cpp) drives it: the slots cleared at
// start-up, armed when a level sequence starts from the fifth cycle on,
// disarmed with the listing when the run goes back to the title.
//
// Threads: only the console program's main thread numbers its allocations
// (host threads would make the numbers differ from run to run), and not
// while it runs the IOP's code (an in-process module's handler: on the
// console that memory is the IOP's, not the program's). Any thread may
// allocate and free; testMemoryLock guards the globals below, and whoever
// writes them outside vmalloc and vfree holds it. A free on another thread,
// or in the IOP's code, still clears the slot that records its block,
// silently.
//
// The slot a free clears is the one a linear search from slot 0 finds: the
// lowest-numbered slot holding the pointer, stale slots (blocks freed while
// disarmed, their addresses handed out again) included. An index of the
// filled slots by address finds it without the search.
//
// Declared in every build (the run loop names them in branches only the
// late build keeps); defined in the late build only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <mutex>
#include <thread>

struct TestMemorySlot {
  void* pointer;  // null when the slot is free
  int32_t size;
};

constexpr int kTestMemorySlots = 100000;

extern TestMemorySlot testMemorySlots[kTestMemorySlots];
// Blocks allocated and not freed through vmalloc and vfree, counted always.
extern int32_t cBlocksAllocated;
// Allocations since the tracker was last armed: the next slot number.
extern int32_t cBlocksAllocatedTotal;
// Tracking armed.
extern bool doTestMemorySlots;
// Bytes of the recorded blocks not yet freed.
extern int32_t TotalAllocatedMemory;
// Completed game cycles (front end, levels, back to the front end).
extern int32_t testMemoryCycle;

// The tracker's lock: held for a few loads and stores (and, rarely, a
// message), so a waiter spins, yielding, rather than sleeping; taking a
// free lock is one atomic exchange, releasing it one store. Use it through
// std::lock_guard.
class TestMemoryLock {
 public:
  void lock() {
    while (m_held.exchange(true, std::memory_order_acquire)) {
      while (m_held.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
  }
  void unlock() { m_held.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> m_held{false};
};
extern TestMemoryLock testMemoryLock;

// Clears every slot (pointer and size 0).
void resetMemorySlots();

// A block of `size` bytes from the system heap (one byte for 0); recorded
// while armed, with the messages for a slot still filled and for running
// out of slots. A heap that cannot serve it ends the program (status -1)
// with "Memory allocation error..." on the loading screen.
void* vmalloc(std::size_t size);

// Gives the block back to the system heap and, while armed, clears the
// slot that records it; on the main thread, outside the IOP's code, a block
// no slot records is reported. Null does nothing.
void vfree(void* block);

// "LEAK #%5d: %d\n" with the slot number and size of every filled slot, in
// slot order.
void PrintLeaks();
