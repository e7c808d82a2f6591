// Console main-memory addresses on a 64-bit host.
//
// The console's requests and hardware descriptors carry main-memory
// addresses in 32-bit words; host pointers do not fit. This map hands out
// 32-bit console addresses for host ranges and resolves them back:
//
//   uint32_t a = eeAddress(buffer, n);      // a window onto buffer..buffer+n
//   void* p = eeHostPointer(a + 16, 32);    // buffer + 16, or null
//   eeAddressRelease(a);
//
// Addresses lie in the simulated 32 MB main memory, kEeMainMemoryBase to
// kEeMainMemoryEnd, and keep the host pointer's low 6 bits, so a 64-byte
// aligned buffer has a 64-byte aligned address and a misaligned one shows
// its misalignment. A range inside a window that is already mapped gets the
// address inside that window (the window counts its users); any other range
// gets a window of its own in the first free gap of the address space.
// Windows are few and short-lived (a remote call's buffers, one transfer), so
// the table is fixed and small and nothing allocates.
//
// The processor's uncached view of an address is the address with
// kEeUncachedSegment set (0x30000000, the uncached accelerated view,
// resolves too); eeHostPointer accepts either view. The host has no data
// cache, so both views reach the same bytes.
//
// Any thread may call these; the table is locked.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kEeMainMemoryBase = 0x00100000;  // below: the kernel's own memory
constexpr uint32_t kEeMainMemoryEnd = 0x02000000;   // 32 MB
constexpr uint32_t kEeUncachedSegment = 0x20000000;
constexpr uint32_t kEeUncachedAcceleratedSegment = 0x30000000;
constexpr int kEeAddressWindows = 64;

// The console address of host range [p, p + length) (a length of 0 counts
// as 1). 0 when p is null, the range does not fit the address space or the
// window table is full. Every non-zero result must be given back with
// eeAddressRelease.
uint32_t eeAddress(const void* p, size_t length);

// The host pointer at console address addr (cached or uncached view) when
// [addr, addr + length) lies inside one mapped window; otherwise null.
void* eeHostPointer(uint32_t addr, size_t length);

// The whole window holding [addr, addr + length) (either view), for a
// reader that resolves many ranges inside a few buffers (a DMA channel
// running a list): its console range in the cached view, [ee, ee + length),
// starts at host byte `host`, and `layout` is the map's layout it was found
// under. False when no window holds the range.
struct EeWindow {
  uint32_t ee = 0, length = 0;
  uint8_t* host = nullptr;
  uint64_t layout = 0;
};
bool eeHostWindow(uint32_t addr, size_t length, EeWindow* out);
// Changes whenever a window is added or removed: a window found under one
// value holds the same host bytes while the value lasts.
uint64_t eeAddressLayout();

// Gives back one use of the window holding addr (either view); the window
// goes when its last user gives it back. False when addr is not mapped.
bool eeAddressRelease(uint32_t addr);

// The uncached view of a console address, and the cached view of either.
constexpr uint32_t eeUncached(uint32_t addr) { return addr | kEeUncachedSegment; }
constexpr uint32_t eeCached(uint32_t addr) { return addr & ~kEeUncachedAcceleratedSegment; }

// Reaches a mapped buffer through its uncached address: the host object
// behind eeUncached(addr), as a volatile T, or null when not mapped.
template <class T>
volatile T* eeUncachedPointer(uint32_t addr) {
  return static_cast<volatile T*>(eeHostPointer(eeUncached(addr), sizeof(T)));
}

// Number of windows in use (tests).
int eeAddressWindowsInUse();
