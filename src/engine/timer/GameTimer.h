// GameTimer: the program's frame clock, and the frame profiler.
//
// A GameTimer counts on one of the two hardware timers T0/T1. The hardware
// counter is 16 bits wide; the timer's overflow interrupt handler extends it
// to 64 bits by counting overflows (timer0 / timer1), so
//     count = (overflows << 16) | hardware count,   seconds = count / TimerFrac.
// Once per frame the owner calls tick(), which turns the count into the
// frame's time, its time step and a frames-per-second figure. At most two
// timers exist at once (one per hardware timer); a third is created unusable.
// g_GameTimer is the first timer created (the application's), for code that
// is handed no timer.
//
// The profiler is 32 stop-watch slots on the processor's cycle counter:
// VexStartTimer / VexStopTimer bracket a phase, VexResetTimers starts a new
// frame (keeping the last one's totals in LastTime) and VexConvertTimers
// turns this frame's totals into milliseconds. Slot numbers outside 0..31 are
// ignored.
//
// Main thread only, except the overflow handlers, which run in interrupt
// context and only count; the count is read high part, low part, high part
// again, so an overflow between the two reads is never half seen.
#pragma once
#include <atomic>
#include <cstdint>

#include "eekernel.h"

class EeRegister;

class GameTimer {
 public:
  // Claims the first free hardware timer and starts it counting at the rate
  // of `type` (0 bus clock, 1 bus / 16, 2 bus / 256, 3 horizontal blank).
  explicit GameTimer(unsigned type);
  // Gives the hardware timer and its interrupt handler back; the counter is
  // left running.
  ~GameTimer();
  GameTimer(const GameTimer&) = delete;
  GameTimer& operator=(const GameTimer&) = delete;

  void tick();
  float getSeconds() const { return CurTime; }
  // The last frame's time step, at most 0.0333 s.
  float getDeltaSeconds() const;
  float getTicksPerSecond() const { return LastTicks; }
  // Seconds since the last tick; 0 when the timer is not usable.
  float getCurrentSeconds() const;
  void reset();
  void stop();
  void start();

 private:
  bool usable() const { return TimerIntID >= 0; }
  uint64_t readCount() const;
  float secondsNow() const;

  int16_t TimerIntID;
  int16_t TimerIntNum;
  int16_t TimerType;
  int16_t TimerIntType;
  float TimerFrac;
  EeRegister* T_COUNT;
  EeRegister* T_COMP;
  EeRegister* T_HOLD;
  EeRegister* T_MODE;
  std::atomic<uint64_t>* hi_part;
  int (*handler)(int cause);
  float CurTime;
  float LastTicks;
  float LastDeltaSeconds;
  int32_t LastSeconds;
  int16_t TicksCounter;
};

// The first GameTimer constructed; null before.
extern GameTimer* g_GameTimer;

// Overflow interrupt handlers of T0 and T1.
int timer0handler(int cause);
int timer1handler(int cause);

// ---- frame profiler ------------------------------------------------------

struct s_VexTimer {
  uint32_t LastTime;          // cycles accumulated in the previous frame
  uint32_t GlobalTime;        // cycles accumulated in this frame
  uint32_t CurrentStart;      // cycle count at the last start
  float TimerInms;            // this frame's cycles in milliseconds
  float TimerInFPS;           // 1000 / TimerInms; 0 for an unused slot
  int32_t NumberItWasCalled;  // starts in this frame
};

constexpr unsigned kVexTimerSlots = 32;
extern s_VexTimer VexTimer[kVexTimerSlots];

// Inline: the AI brackets every distance test with two slots.
inline void VexStartTimer(unsigned slot) {
  if (slot >= kVexTimerSlots) return;
  VexTimer[slot].CurrentStart = eeCycleCount();
  ++VexTimer[slot].NumberItWasCalled;
}
inline void VexStopTimer(unsigned slot) {
  if (slot >= kVexTimerSlots) return;
  VexTimer[slot].GlobalTime += eeCycleCount() - VexTimer[slot].CurrentStart;
}
void VexResetTimers();
void VexConvertTimers();
