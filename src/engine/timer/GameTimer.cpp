/*
 * Turns two 16-bit hardware counters into long-running clocks and keeps cycle totals for profiled
 * phases. Constructing a timer claims a bit in activetimers, hooks the overflow interrupt and
 * starts the counter. From then on the handler supplies the high part of the count, the register
 * the low 16 bits, and tick() samples both once per frame for the getters. A timer that got no
 * hardware keeps a negative TimerIntID, which the methods check before touching a register. The
 * profiler slots share nothing with the timers.
 */
#include "GameTimer.h"

#include <cstdio>

#include "eekernel.h"

namespace {

// Bit n set while hardware timer n is claimed.
uint64_t activetimers = 0;
// Overflow counters of T0 and T1, written by the interrupt handlers.
std::atomic<uint64_t> timer0{0};
std::atomic<uint64_t> timer1{0};

constexpr int kHardwareTimers = 2;
constexpr uint32_t kModeCountEnable = 0x80;
constexpr uint32_t kModeOverflowFlag = 0x800;

struct HardwareTimer {
  uint32_t count, mode, compare, hold;
  int cause;
  int (*handler)(int);
  std::atomic<uint64_t>* overflows;
};

// Indexed by the bit number in activetimers, so the order here decides which timer is claimed
// first.
const HardwareTimer kTimers[kHardwareTimers] = {
    {0x10000000, 0x10000010, 0x10000020, 0x10000030, INTC_TIM0, timer0handler, &timer0},
    {0x10000800, 0x10000810, 0x10000820, 0x10000830, INTC_TIM1, timer1handler, &timer1},
};

// Ticks per second and mode value of each timer type.
struct TimerRate {
  float frac;
  uint32_t mode;
};
// Indexed by timer type. Each mode includes kModeCountEnable, so writing it starts the counter. At
// 150 MHz the 16-bit count wraps about every 0.44 ms, hence the overflow counting.
const TimerRate kRates[4] = {
    {150000000.0f, 0x280},
    {9375000.0f, 0x281},
    {585937.5f, 0x282},
    {16000.0f, 0x283},
};

constexpr float kMaxDeltaSeconds = 0.0333f;
constexpr float kCyclesPerMs = 295000.0f;

int overflowHandler(int cause, int ownCause, uint32_t modeAddress, std::atomic<uint64_t>& overflows) {
  if (cause == ownCause) {
    EeRegister& mode = *eeRegister(modeAddress);
    if (mode & kModeOverflowFlag) {
      overflows.fetch_add(1, std::memory_order_relaxed);
      mode |= kModeOverflowFlag;  // writing the flag back clears it
    }
  }
  eeMemoryBarrier();
  EI();
  return 0;
}

}  // namespace

GameTimer* g_GameTimer = nullptr;
s_VexTimer VexTimer[kVexTimerSlots];

int timer0handler(int cause) { return overflowHandler(cause, INTC_TIM0, 0x10000010, timer0); }
int timer1handler(int cause) { return overflowHandler(cause, INTC_TIM1, 0x10000810, timer1); }

GameTimer::GameTimer(unsigned type)
    : TimerIntID(-1),
      TimerIntNum(-1),
      TimerType(static_cast<int16_t>(type)),
      TimerIntType(-1),
      TimerFrac(0.0f),
      T_COUNT(nullptr),
      T_COMP(nullptr),
      T_HOLD(nullptr),
      T_MODE(nullptr),
      hi_part(nullptr),
      handler(nullptr),
      CurTime(0.0f),
      LastTicks(0.0f),
      LastDeltaSeconds(0.0f),
      LastSeconds(0),
      TicksCounter(0) {
  // Finds the lowest clear bit; with both timers claimed n ends at 2 and the object stays
  // unusable.
  int n = 0;
  while (n < 64 && (activetimers & (uint64_t{1} << n))) ++n;
  if (n >= kHardwareTimers) {
    std::printf("Error: All timers are busy!");
    return;
  }
  TimerIntNum = static_cast<int16_t>(n);
  activetimers |= uint64_t{1} << n;
  const HardwareTimer& hw = kTimers[n];
  T_COUNT = eeRegister(hw.count);
  T_COMP = eeRegister(hw.compare);
  T_HOLD = eeRegister(hw.hold);
  T_MODE = eeRegister(hw.mode);
  hi_part = hw.overflows;
  handler = hw.handler;
  TimerIntType = static_cast<int16_t>(hw.cause);

  // The overflow total may still hold a previous owner's count, so it is cleared before the
  // handler can add to it.
  hi_part->store(0);
  *T_COUNT = 0;
  *T_COMP = 0;
  *T_HOLD = 0;

  const int id = AddIntcHandler(TimerIntType, handler, 0);
  if (id < 0) {
    // No handler, no 64-bit count: the hardware timer is of no use.
    TimerIntID = static_cast<int16_t>(id);
    activetimers &= ~(uint64_t{1} << n);
  } else if (type < 4) {
    TimerIntID = static_cast<int16_t>(id);
    EnableIntc(TimerIntType);
    TimerFrac = kRates[type].frac;
    *T_MODE = kRates[type].mode;
  } else {
    std::printf("Error: Unknown timer type: %d\n", static_cast<int>(type));
    // Give the hardware timer and the handler back, so the timer can serve
    // another GameTimer.
    RemoveIntcHandler(TimerIntType, id);
    activetimers &= ~(uint64_t{1} << n);
  }
  std::printf("AddIntcHandler = %d\n", TimerIntID);
  if (!g_GameTimer) g_GameTimer = this;
}

GameTimer::~GameTimer() {
  // An unusable timer holds no claim: its bit was never set or is already cleared, and TimerIntNum
  // may be -1, which is no valid shift.
  if (usable()) {
    DisableIntc(TimerIntType);
    RemoveIntcHandler(TimerIntType, TimerIntID);
    activetimers &= ~(uint64_t{1} << TimerIntNum);
  }
  // Code without a timer argument must not reach a destroyed timer.
  if (g_GameTimer == this) g_GameTimer = nullptr;
}

// With 2 overflows and a count of 5 this gives 131077. If the counter wraps to 3 just after high
// was read as 1, pairing them would give 65539, so the changed total forces another pass.
uint64_t GameTimer::readCount() const {
  uint64_t high = hi_part->load(std::memory_order_acquire);
  for (;;) {
    const uint64_t low = static_cast<uint32_t>(*T_COUNT) & 0xFFFF;
    const uint64_t again = hi_part->load(std::memory_order_acquire);
    if (again == high) return (high << 16) | low;
    high = again;  // an overflow came between the reads
  }
}

// Divides in double because a float holds integers exactly only up to 2^24, which the count soon
// passes.
float GameTimer::secondsNow() const {
  return static_cast<float>(static_cast<double>(readCount()) / static_cast<double>(TimerFrac));
}

void GameTimer::tick() {
  if (!usable()) return;
  const float previous = CurTime;
  CurTime = secondsNow();
  LastDeltaSeconds = CurTime - previous;
  if (LastDeltaSeconds < 0.0f) LastDeltaSeconds = 0.0f;
  ++TicksCounter;
  const int32_t whole = static_cast<int32_t>(CurTime);
  if (whole > LastSeconds) {
    // Averages over the whole seconds elapsed: 90 ticks while the clock goes from 4 to 6 give 45.
    LastTicks = static_cast<float>(TicksCounter) / static_cast<float>(whole - LastSeconds);
    LastSeconds = whole;
    TicksCounter = 0;
  }
}

// The cap applies only to the returned step; CurTime still advances by the full frame.
float GameTimer::getDeltaSeconds() const {
  return LastDeltaSeconds > kMaxDeltaSeconds ? kMaxDeltaSeconds : LastDeltaSeconds;
}

float GameTimer::getCurrentSeconds() const {
  if (!usable()) return 0.0f;
  return secondsNow() - CurTime;
}

void GameTimer::reset() {
  if (usable()) {
    hi_part->store(0);
    *T_COUNT = 0;
  }
  // LastSeconds must restart with the count, or tick() would give no new rate until the clock
  // passed the old second.
  CurTime = 0.0f;
  LastDeltaSeconds = 0.0f;
  TicksCounter = 0;
  LastSeconds = 0;
  LastTicks = 0.0f;
}

void GameTimer::stop() {
  if (usable()) *T_MODE = (static_cast<uint32_t>(*T_MODE) & 0xFFFF) & ~kModeCountEnable;
}

void GameTimer::start() {
  if (usable()) *T_MODE |= kModeCountEnable;
}

// ---- frame profiler ------------------------------------------------------

void VexResetTimers() {
  for (s_VexTimer& t : VexTimer) {
    t.LastTime = t.GlobalTime;
    t.GlobalTime = 0;
    t.NumberItWasCalled = 0;
  }
}

// Must run before VexResetTimers clears GlobalTime. 2950000 cycles give 10 ms and 100 per second.
void VexConvertTimers() {
  for (s_VexTimer& t : VexTimer) {
    t.TimerInms = static_cast<float>(t.GlobalTime) / kCyclesPerMs;
    t.TimerInFPS = t.TimerInms == 0.0f ? 0.0f : 1000.0f / t.TimerInms;
  }
}
