// The virtual clock: the one source of time of the console program.
//
// Time is a count of nanoseconds since the program (or the last test reset)
// started. It only moves when someone advances it: the vertical-blank wait
// (sceGsSyncV) and tests call clockAdvance / clockAdvanceTo. Everything the
// console would time on its own hardware runs from here, in virtual time:
//   - vertical blanks at 60 Hz: blank n (n = 1, 2, ...) starts at
//     floor(n * 1e9 / 60) ns;
//   - the timed events of registered listeners (the kernel's hardware-timer
//     model registers one and raises its overflow interrupts from it).
// An advance fires every event that falls in (now, target], in time order,
// on the calling thread; at equal times the vertical blank comes first, then
// the listeners in registration order. After a vertical blank's listeners
// the clock ends the run when a quit is due or the frame limit is passed
// (HostFatal.h). While an event fires, clockNow()
// reads the event's time, so a handler sees the moment it was raised at.
//
// Headless runs and tests advance the clock deterministically: a wait for the
// next vertical blank advances it at once. An interactive run turns on paced
// mode, in which every advance also waits until the wall clock has caught up
// with the new virtual time (so the game runs at 60 Hz and no faster). Only
// this file ever looks at the wall clock; game logic never does.
//
// Threads: any thread may read the clock. Advances are serialised (one at a
// time); a listener must not advance the clock itself (a nested advance from
// inside an event returns at once and moves nothing). Nothing here allocates.
#pragma once
#include <cstdint>

namespace host {

constexpr uint64_t kClockNever = ~uint64_t{0};
constexpr uint64_t kClockNsPerSecond = 1000000000ull;

// Start time of vertical blank n (n >= 1).
constexpr uint64_t clockVBlankTime(uint64_t n) { return n * kClockNsPerSecond / 60; }

// Receives the clock's events. Registered listeners are not owned.
class ClockListener {
 public:
  // The time of this listener's next own event strictly after `now`, or
  // kClockNever. Asked again after every event of the clock, so an answer may
  // change whenever the listener's state does.
  virtual uint64_t clockNextEvent(uint64_t now) { return kClockNever; }
  // Called when the clock reaches the time last answered by clockNextEvent.
  virtual void clockEvent(uint64_t at) {}
  // Called at the start of vertical blank `index` (1, 2, ...) at time `at`.
  virtual void clockVBlank(uint64_t index, uint64_t at) {}

 protected:
  ~ClockListener() = default;
};

// Registers a listener (at most kClockListeners at once). False when the
// table is full. Registering one already registered does nothing.
constexpr int kClockListeners = 16;
bool clockAddListener(ClockListener* listener);
void clockRemoveListener(ClockListener* listener);

// Current virtual time in nanoseconds.
uint64_t clockNow();

// Moves the clock forward by `ns` / to `target` (an earlier target does
// nothing), firing every event on the way.
void clockAdvance(uint64_t ns);
void clockAdvanceTo(uint64_t target);

// Advances to the start of the next vertical blank after now; returns its
// index (which clockVBlankCount() then reads).
uint64_t clockAdvanceToNextVBlank();

// Number of vertical blanks that have started.
uint64_t clockVBlankCount();

// Paced mode (interactive runs): advances wait for the wall clock. Off by
// default. Turning it on anchors the virtual time to the wall clock now; when
// the program falls more than a few frames behind, the anchor moves rather
// than letting the game race to catch up.
void clockSetPaced(bool on);
bool clockPaced();

// Back to time 0 and blank 0, paced mode off (tests). Listeners stay
// registered; their owners reset their own state.
void clockResetForTest();

}  // namespace host
