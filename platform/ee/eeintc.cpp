// Interrupts, the hardware timers T0/T1, the vertical blank and the cycle
// counter, all driven by the host's virtual clock.
//
// The kernel model is one listener of the clock. At each vertical blank it
// raises INTC_VBLANK_S; as its timed events it reports the next overflow of
// the counting hardware timers. A timer counts at the rate its mode's clock
// select gives, from a free-running prescaler: its tick number at virtual
// time t is floor(t * rate), so stopping, restarting or re-selecting the
// clock never loses a fraction of a tick. While counting,
//     count = (tick(now) - origin) mod 0x10000
// and the next overflow is due at tick `nextOverflow`; stopped, the count
// holds its value. At an overflow the mode's overflow flag (0x800) is set,
// and when the mode enables the overflow interrupt (0x200) the timer's cause
// (INTC_TIM0 / INTC_TIM1) is raised. The flag stays set until written back
// as 1 (writing 0 keeps it), as on the hardware.
//
// Handlers run on the thread that advances the clock, at the event's virtual
// time, outside the model's lock, so they may read and write the registers.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "eehwPrivate.h"
#include "eekernel.h"
#include "eekernelPrivate.h"

namespace {

constexpr int kCauses = 16;
constexpr int kDmaChannels = 16;
constexpr int kHandlersPerSource = 16;
constexpr int kRegisterCells = 128;

// ---- interrupt handler tables ----------------------------------------------

struct HandlerEntry {
  int id;
  int (*fn)(int);
};

struct HandlerChain {
  HandlerEntry entries[kHandlersPerSource];
  int count;
  bool enabled;
};

std::mutex g_intcLock;
HandlerChain g_intc[kCauses] = {};
HandlerChain g_dmac[kDmaChannels] = {};
int g_nextHandlerId = 1;
thread_local int t_interruptDepth = 0;
// DMA-end interrupts raised while a handler runs on this thread: delivered
// when the outermost handler returns (interrupts are off meanwhile).
thread_local uint32_t t_pendingDmac = 0;

int addHandler(HandlerChain* table, int size, int source, int (*fn)(int), int next) {
  if (source < 0 || source >= size || !fn) return EE_ERROR;
  std::lock_guard<std::mutex> guard(g_intcLock);
  HandlerChain& chain = table[source];
  if (chain.count >= kHandlersPerSource) return EE_NO_SLOT;
  // Position 0 puts the handler first; any other value, last.
  int at = next == 0 ? 0 : chain.count;
  for (int i = chain.count; i > at; --i) chain.entries[i] = chain.entries[i - 1];
  const int id = g_nextHandlerId++;
  chain.entries[at] = HandlerEntry{id, fn};
  ++chain.count;
  return id;
}

int removeHandler(HandlerChain* table, int size, int source, int id) {
  if (source < 0 || source >= size) return EE_ERROR;
  std::lock_guard<std::mutex> guard(g_intcLock);
  HandlerChain& chain = table[source];
  for (int i = 0; i < chain.count; ++i) {
    if (chain.entries[i].id != id) continue;
    for (int k = i; k + 1 < chain.count; ++k) chain.entries[k] = chain.entries[k + 1];
    --chain.count;
    return 0;
  }
  return EE_UNKNOWN_ID;
}

// Returns 1 when the source was enabled before, 0 when not (the console's
// answer), or negative for a bad source.
int setEnabled(HandlerChain* table, int size, int source, bool on) {
  if (source < 0 || source >= size) return EE_ERROR;
  std::lock_guard<std::mutex> guard(g_intcLock);
  const bool was = table[source].enabled;
  table[source].enabled = on;
  return was ? 1 : 0;
}

int raise(HandlerChain* table, int size, int source) {
  if (source < 0 || source >= size) return 0;
  HandlerEntry copy[kHandlersPerSource];
  int n;
  {
    std::lock_guard<std::mutex> guard(g_intcLock);
    if (!table[source].enabled) return 0;
    n = table[source].count;
    for (int i = 0; i < n; ++i) copy[i] = table[source].entries[i];
  }
  ++t_interruptDepth;
  for (int i = 0; i < n; ++i) {
    eekernel::handOffJitter();
    copy[i].fn(source);
  }
  --t_interruptDepth;
  return n;
}

int raiseDmac(int channel);

// Delivers the DMA-end interrupts that waited for a handler to return.
void deliverPending() {
  while (t_interruptDepth == 0 && t_pendingDmac != 0) {
    const int channel = __builtin_ctz(t_pendingDmac);
    t_pendingDmac &= t_pendingDmac - 1;
    raiseDmac(channel);
  }
}

// ---- timers ------------------------------------------------------------------

constexpr uint32_t kTimerBase = 0x10000000;
constexpr uint32_t kTimerStride = 0x800;
constexpr int kTimers = 2;
constexpr uint32_t kModeClockSelect = 0x3;
constexpr uint32_t kModeCountEnable = 0x80;
constexpr uint32_t kModeOverflowInterrupt = 0x200;
constexpr uint32_t kModeFlags = 0xC00;        // equal flag 0x400, overflow flag 0x800
constexpr uint32_t kModeOverflowFlag = 0x800;
constexpr uint32_t kModeWritable = 0x3FF;
constexpr int64_t kCountPeriod = 0x10000;

// Ticks per nanosecond of each clock select, as num / den: 150 MHz,
// 150 MHz / 16, 150 MHz / 256 and the horizontal blank at 16 kHz.
constexpr uint64_t kRateNum[4] = {3, 3, 3, 1};
constexpr uint64_t kRateDen[4] = {20, 320, 5120, 62500};

int64_t tickAt(uint64_t t, uint32_t select) {
  return static_cast<int64_t>(t * kRateNum[select] / kRateDen[select]);
}
// The first time at which the prescaler reaches `tick`.
uint64_t timeOfTick(int64_t tick, uint32_t select) {
  if (tick <= 0) return 0;
  const uint64_t num = kRateNum[select];
  return (static_cast<uint64_t>(tick) * kRateDen[select] + num - 1) / num;
}

struct Timer {
  uint32_t mode;
  uint32_t compare;
  uint32_t hold;
  uint32_t held;          // the count while stopped
  int64_t origin;         // while counting: tick at which the count was 0
  int64_t nextOverflow;   // while counting: tick of the next overflow
};

std::mutex g_timerLock;
Timer g_timers[kTimers] = {};

// A plain register (no model behind it): keeps the last value written.
struct RegisterCell {
  EeRegister reg{0};
  uint32_t value = 0;
  bool used = false;
};
RegisterCell g_cells[kRegisterCells];

void claimCell(RegisterCell& c, uint32_t address, uint32_t value) {
  new (&c.reg) EeRegister(address);  // rebinds the name (assignment would copy a value)
  c.used = true;
  c.value = value;
}

EeRegister g_timerRegisters[kTimers][4] = {
    {EeRegister(0x10000000), EeRegister(0x10000010), EeRegister(0x10000020), EeRegister(0x10000030)},
    {EeRegister(0x10000800), EeRegister(0x10000810), EeRegister(0x10000820), EeRegister(0x10000830)},
};

bool counting(const Timer& t) { return (t.mode & kModeCountEnable) != 0; }

uint32_t countNow(const Timer& t, uint64_t now) {
  if (!counting(t)) return t.held & 0xFFFF;
  return static_cast<uint32_t>((tickAt(now, t.mode & kModeClockSelect) - t.origin) & 0xFFFF);
}

void startCounting(Timer& t, uint32_t count, uint64_t now) {
  t.origin = tickAt(now, t.mode & kModeClockSelect) - static_cast<int64_t>(count & 0xFFFF);
  t.nextOverflow = t.origin + kCountPeriod;
}

// Timer n and register k (0 count, 1 mode, 2 compare, 3 hold) of an address;
// false when the address is not a modelled timer register.
bool timerRegister(uint32_t address, int& n, int& k) {
  if (address < kTimerBase) return false;
  const uint32_t offset = address - kTimerBase;
  const uint32_t timer = offset / kTimerStride;
  const uint32_t within = offset % kTimerStride;
  if (timer >= static_cast<uint32_t>(kTimers) || within % 0x10 != 0 || within > 0x30) return false;
  n = static_cast<int>(timer);
  k = static_cast<int>(within / 0x10);
  return true;
}

uint32_t timerRead(int n, int k) {
  std::lock_guard<std::mutex> guard(g_timerLock);
  const Timer& t = g_timers[n];
  switch (k) {
    case 0: return countNow(t, host::clockNow());
    case 1: return t.mode;
    case 2: return t.compare;
    default: return t.hold;
  }
}

void timerWrite(int n, int k, uint32_t value) {
  std::lock_guard<std::mutex> guard(g_timerLock);
  Timer& t = g_timers[n];
  const uint64_t now = host::clockNow();
  switch (k) {
    case 0:
      if (counting(t))
        startCounting(t, value, now);
      else
        t.held = value & 0xFFFF;
      break;
    case 1: {
      const uint32_t count = countNow(t, now);
      const bool wasCounting = counting(t);
      const uint32_t oldSelect = t.mode & kModeClockSelect;
      const uint32_t flags = t.mode & kModeFlags & ~(value & kModeFlags);  // write 1 to clear
      t.mode = (value & kModeWritable) | flags;
      if (!counting(t))
        t.held = count;
      else if (!wasCounting || (t.mode & kModeClockSelect) != oldSelect)
        startCounting(t, count, now);
      break;
    }
    case 2: t.compare = value & 0xFFFF; break;
    default: t.hold = value & 0xFFFF; break;
  }
}

// ---- the clock listener --------------------------------------------------------

class KernelClock final : public host::ClockListener {
 public:
  uint64_t clockNextEvent(uint64_t now) override {
    std::lock_guard<std::mutex> guard(g_timerLock);
    uint64_t next = host::kClockNever;
    for (const Timer& t : g_timers) {
      if (!counting(t)) continue;
      const uint64_t at = timeOfTick(t.nextOverflow, t.mode & kModeClockSelect);
      if (at < next) next = at;
    }
    return next;
  }

  void clockEvent(uint64_t at) override {
    bool raiseCause[kTimers] = {};
    {
      std::lock_guard<std::mutex> guard(g_timerLock);
      for (int n = 0; n < kTimers; ++n) {
        Timer& t = g_timers[n];
        if (!counting(t) || timeOfTick(t.nextOverflow, t.mode & kModeClockSelect) > at) continue;
        t.mode |= kModeOverflowFlag;
        t.nextOverflow += kCountPeriod;
        raiseCause[n] = (t.mode & kModeOverflowInterrupt) != 0;
      }
    }
    if (raiseCause[0]) eeKernelRaiseIntc(INTC_TIM0);
    if (raiseCause[1]) eeKernelRaiseIntc(INTC_TIM1);
  }

  void clockVBlank(uint64_t index, uint64_t) override {
    eegs::fieldStart(index);  // the status register shows the new field to the handlers
    eeKernelRaiseIntc(INTC_VBLANK_S);
    eegs::vblank(index);  // the field is scanned out after the blank's handlers
  }
};

KernelClock g_kernelClock;

struct Registrar {
  Registrar() { host::clockAddListener(&g_kernelClock); }
} g_registrar;

}  // namespace

// ---- interrupts ----------------------------------------------------------------

int AddIntcHandler(int cause, int (*handler)(int), int next) {
  host::traceCall("AddIntcHandler", "%d, %d", cause, next);
  if (host::faultShouldFail("AddIntcHandler")) return EE_ERROR;
  return addHandler(g_intc, kCauses, cause, handler, next);
}

int RemoveIntcHandler(int cause, int handlerId) {
  host::traceCall("RemoveIntcHandler", "%d, %d", cause, handlerId);
  return removeHandler(g_intc, kCauses, cause, handlerId);
}

int EnableIntc(int cause) {
  host::traceCall("EnableIntc", "%d", cause);
  return setEnabled(g_intc, kCauses, cause, true);
}

int DisableIntc(int cause) {
  host::traceCall("DisableIntc", "%d", cause);
  return setEnabled(g_intc, kCauses, cause, false);
}

void ExitHandler() {}
void EI() {}
void DI() {}

int AddDmacHandler(int channel, int (*handler)(int), int next) {
  host::traceCall("AddDmacHandler", "%d, %d", channel, next);
  return addHandler(g_dmac, kDmaChannels, channel, handler, next);
}

int RemoveDmacHandler(int channel, int handlerId) {
  host::traceCall("RemoveDmacHandler", "%d, %d", channel, handlerId);
  return removeHandler(g_dmac, kDmaChannels, channel, handlerId);
}

int EnableDmac(int channel) {
  host::traceCall("EnableDmac", "%d", channel);
  return setEnabled(g_dmac, kDmaChannels, channel, true);
}

int DisableDmac(int channel) {
  host::traceCall("DisableDmac", "%d", channel);
  return setEnabled(g_dmac, kDmaChannels, channel, false);
}

namespace {
int raiseDmac(int channel) {
  const int n = raise(g_dmac, kDmaChannels, channel);
  deliverPending();
  return n;
}
}  // namespace

int eeKernelRaiseIntc(int cause) {
  const int n = raise(g_intc, kCauses, cause);
  deliverPending();
  return n;
}

int eeKernelRaiseDmac(int channel) {
  if (t_interruptDepth > 0) {
    if (channel >= 0 && channel < kDmaChannels) t_pendingDmac |= 1u << channel;
    return 0;
  }
  return raiseDmac(channel);
}
bool eeKernelInInterrupt() { return t_interruptDepth > 0; }

// ---- caches ------------------------------------------------------------------------

void FlushCache(int) {}
void InvalidDCache(void*, void*) {}
void SyncDCache(void*, void*) {}
void eeMemoryBarrier() { std::atomic_thread_fence(std::memory_order_seq_cst); }

// ---- vertical blank and cycle counter ----------------------------------------------

int sceGsSyncV(int mode) {
  host::traceCall("sceGsSyncV", "%d", mode);
  return static_cast<int>(host::clockAdvanceToNextVBlank() & 1);
}

uint32_t eeCycleCount() {
  // floor(ns x 294912000 / 10^9) = floor(ns x 36864 / 125000), taken in two
  // parts so that no product overflows 64 bits and no 128-bit division is
  // needed (the profiler reads this around every measured phase).
  static_assert(294912000ull * 125000ull == 36864ull * host::kClockNsPerSecond, "cycle ratio");
  // The host clock moves in steps: the last conversion made on this thread
  // is reused while the clock has not moved.
  thread_local uint64_t t_lastNow = ~0ull;
  thread_local uint32_t t_lastCycles = 0;
  const uint64_t now = host::clockNow();
  if (now == t_lastNow) return t_lastCycles;
  const uint64_t cycles = (now / 125000u) * 36864u + (now % 125000u) * 36864u / 125000u;
  t_lastNow = now;
  t_lastCycles = static_cast<uint32_t>(cycles);
  return t_lastCycles;
}

// ---- registers ------------------------------------------------------------------------

EeRegister::operator uint32_t() const {
  int n, k;
  if (timerRegister(m_address, n, k)) return timerRead(n, k);
  uint32_t modelled;
  if (eehw::readRegister(m_address, &modelled)) return modelled;
  std::lock_guard<std::mutex> guard(g_timerLock);
  for (const RegisterCell& c : g_cells)
    if (c.used && c.reg.address() == m_address) return c.value;
  return 0;
}

EeRegister& EeRegister::operator=(uint32_t value) {
  int n, k;
  if (timerRegister(m_address, n, k)) {
    timerWrite(n, k, value);
    return *this;
  }
  if (eehw::writeRegister(m_address, value)) return *this;
  std::lock_guard<std::mutex> guard(g_timerLock);
  RegisterCell* freeCell = nullptr;
  for (RegisterCell& c : g_cells) {
    if (c.used && c.reg.address() == m_address) {
      c.value = value;
      return *this;
    }
    if (!c.used && !freeCell) freeCell = &c;
  }
  if (!freeCell) {
    std::fprintf(stderr, "eekernel: more than %d plain registers written\n", kRegisterCells);
    std::abort();
  }
  claimCell(*freeCell, m_address, value);
  return *this;
}

EeRegister* eeRegister(uint32_t address) {
  int n, k;
  if (timerRegister(address, n, k)) return &g_timerRegisters[n][k];
  std::lock_guard<std::mutex> guard(g_timerLock);
  RegisterCell* freeCell = nullptr;
  for (RegisterCell& c : g_cells) {
    if (c.used && c.reg.address() == address) return &c.reg;
    if (!c.used && !freeCell) freeCell = &c;
  }
  if (!freeCell) {
    std::fprintf(stderr, "eekernel: more than %d plain registers in use\n", kRegisterCells);
    std::abort();
  }
  claimCell(*freeCell, address, 0);
  return &freeCell->reg;
}

namespace eekernel {

void resetInterruptsAndTimers() {
  {
    std::lock_guard<std::mutex> guard(g_intcLock);
    for (HandlerChain& c : g_intc) c = HandlerChain{};
    for (HandlerChain& c : g_dmac) c = HandlerChain{};
    g_nextHandlerId = 1;
  }
  std::lock_guard<std::mutex> guard(g_timerLock);
  for (Timer& t : g_timers) t = Timer{};
  for (RegisterCell& c : g_cells) {
    claimCell(c, 0, 0);
    c.used = false;
  }
  host::clockAddListener(&g_kernelClock);
}

}  // namespace eekernel

void eeKernelResetForTest() {
  host::clockResetForTest();
  eehw::resetForTest();
  eekernel::resetInterruptsAndTimers();
  eekernel::resetThreadsAndSemaphores();
}
