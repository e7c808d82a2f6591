// The console kernel, as the game uses it: threads, semaphores, interrupt
// handlers, caches, the vertical-blank wait and the hardware timers.
//
// Threads are real host threads. Priorities are recorded (lower value = more
// urgent) but scheduling is the host's, except for a priority whose threads
// have rotated their ready queue (RotateThreadReadyQueue): those run one at a
// time, as on the console's one processor. Where a test needs the console's
// order otherwise, it puts a thread in single-step mode: the thread then runs only
// inside eeThreadStep, from one blocking point (start, SleepThread,
// WaitSema) to the next, on its own host thread while the caller waits.
//
// Interrupt handlers run on the thread that advances the virtual clock
// (host::clockAdvance, sceGsSyncV), at the virtual time of the event, as an
// interrupt would preempt the main thread. Every wait here is bounded or is
// woken by another thread: nothing spins on the wall clock.
#pragma once
#include <cstdint>

// Negative results of the kernel calls.
enum {
  EE_ERROR = -1,            // bad argument, or an injected fault
  EE_UNKNOWN_ID = -2,       // no such thread, semaphore or handler
  EE_NOT_DORMANT = -3,      // the thread is running (DeleteThread, StartThread)
  EE_DORMANT = -4,          // the thread is not running (WakeupThread, TerminateThread)
  EE_NO_SLOT = -5,          // the table is full
  EE_BAD_PRIORITY = -6,     // priorities run from 0 (most urgent) to 127
  EE_SEMA_ZERO = -7,        // PollSema: the count is 0
  EE_SEMA_OVERFLOW = -8,    // SignalSema: the count is at its maximum
  EE_WAIT_DELETED = -9,     // WaitSema: the semaphore was deleted during the wait
  EE_WAIT_RELEASED = -10,   // a wait ran over the wait limit (eeKernelSetWaitLimit)
};

// ---- threads -------------------------------------------------------------
struct ThreadParam {
  int status;
  void (*entry)(void*);
  void* stack;
  int stackSize;
  void* gpReg;
  int initPriority;
  int currentPriority;
  uint32_t attr;
  uint32_t option;
  int waitType;
  int waitId;
  int wakeupCount;
};

int CreateThread(ThreadParam* param);          // thread id (> 0) or negative
int StartThread(int thread, void* arg);        // 0 or negative
int DeleteThread(int thread);                  // only a dormant (ended/terminated) thread; waits for a terminated one to leave
int TerminateThread(int thread);               // asks the thread to end at its next blocking point
int GetThreadId();                             // id of the calling console thread; 1 for the main thread (and any host thread the kernel did not start); a query, not traced
// Sets the priority of `thread` (0: the calling thread; the main thread,
// id 1, like any other) and returns the old one; EE_ERROR on an injected
// fault ("ChangeThreadPriority"). Traced as "ChangeThreadPriority(1, 64)".
int ChangeThreadPriority(int thread, int priority);
int ReferThreadPriority(int thread);           // recorded priority (tests)
int SleepThread();                             // consumes one wake-up, or blocks until woken
int WakeupThread(int thread);                  // a wake-up sent to a running thread is counted
int iWakeupThread(int thread);                 // from an interrupt handler
// Moves the calling thread (when it is of `priority`, else the first ready
// thread of `priority`) to the end of that priority's ready queue. The
// first rotation at a priority makes its threads share one processor (see
// eethread.cpp); each rotation advances the virtual clock by 1/180 s.
// 0, or negative (bad priority, or called from an interrupt handler).
int RotateThreadReadyQueue(int priority);

// Single-step mode (tests): must be set before StartThread. The thread stops
// at its start and at every SleepThread/WaitSema call, even one that would
// not block, and goes on only when stepped. It must not hold a semaphore
// another thread waits for when it stops.
void eeThreadSetSingleStep(int thread, bool on);
// Runs a single-stepped thread until it next blocks (or ends); false when it
// could not make progress (it is blocked on something not yet signalled).
bool eeThreadStep(int thread);
// True when the thread is blocked in SleepThread/WaitSema with nothing to do.
bool eeThreadIsWaiting(int thread);
// True when a more urgent priority's one-processor rule holds the thread:
// that priority's threads share the processor (they rotate) and one of them
// is ready, so the thread goes no further than its next kernel call until
// they all block or the rule ends (a movie's end). A wait for such a thread
// on a thread of that priority would never see it move.
bool eeThreadHeldByTurn(int thread);

// Bounds every blocking wait of the kernel (SleepThread, WaitSema, the
// caller's wait in eeThreadStep, DeleteThread's wait for a terminated
// thread) to `milliseconds` of wall time; 0 (the default) waits as long as
// it takes. A wait that runs over prints a line on standard error and
// returns EE_WAIT_RELEASED (eeThreadStep: false), so a test that deadlocks
// fails instead of hanging.
void eeKernelSetWaitLimit(int milliseconds);

// Hand-off jitter, for hunting races: with `permille` above 0, each of the
// kernel's hand-off points (a thread's turn, a wake-up, a semaphore's give
// and take, a rotation, an interrupt's delivery) yields the host processor
// or sleeps up to 200 us at random, about `permille` times in a thousand.
// 0 (the default) turns it off. The program reads its starting value from
// the environment variable QUIMBLES_KERNEL_JITTER.
void eeKernelSetJitter(int permille);

// ---- semaphores ----------------------------------------------------------
struct SemaParam {
  int currentCount;
  int maxCount;
  int initCount;
  int numWaitThreads;
  uint32_t attr;
  uint32_t option;
};
int CreateSema(SemaParam* param);   // semaphore id (> 0) or negative
int DeleteSema(int sema);
int WaitSema(int sema);             // blocks while the count is 0
int PollSema(int sema);             // the id when taken, negative when the count is 0
int SignalSema(int sema);
int iSignalSema(int sema);

// ---- interrupts ----------------------------------------------------------
enum {
  INTC_GS = 0,
  INTC_SBUS = 1,
  INTC_VBLANK_S = 2,
  INTC_VBLANK_E = 3,
  INTC_VIF0 = 4,
  INTC_VIF1 = 5,
  INTC_VU0 = 6,
  INTC_VU1 = 7,
  INTC_IPU = 8,
  INTC_TIM0 = 9,
  INTC_TIM1 = 10,
};
int AddIntcHandler(int cause, int (*handler)(int cause), int next);  // handler id or negative
int RemoveIntcHandler(int cause, int handlerId);
int EnableIntc(int cause);
int DisableIntc(int cause);
void ExitHandler();   // the handler's last call; nothing to do on the host
// Interrupts are delivered on the thread that advances the clock, between
// the calls of its own code, so masking them changes nothing on the host.
void EI();
void DI();

// Raises an interrupt cause / DMA-channel completion (the hardware models
// and tests): runs the cause's handlers in order when the cause is enabled.
// Returns the number of handlers run.
int eeKernelRaiseIntc(int cause);
int eeKernelRaiseDmac(int channel);
// True on a thread while it runs interrupt handlers.
bool eeKernelInInterrupt();

// DMA-completion handlers (movie player): the same model per channel.
int AddDmacHandler(int channel, int (*handler)(int channel), int next);
int RemoveDmacHandler(int channel, int handlerId);
int EnableDmac(int channel);
int DisableDmac(int channel);

// ---- caches and memory barriers -----------------------------------------
void FlushCache(int operation);
void InvalidDCache(void* start, void* end);
void SyncDCache(void* start, void* end);
void eeMemoryBarrier();   // the "sync.l" before returning from a handler

// ---- vertical blank --------------------------------------------------------
// Waits for the next vertical blank: advances the virtual clock to it (firing
// the handlers due on the way). Returns the field: 0 even, 1 odd.
int sceGsSyncV(int mode);

// ---- cycle counter ---------------------------------------------------------
// The processor's cycle counter (294,912,000 cycles per second of virtual
// time), 32 bits, wrapping.
uint32_t eeCycleCount();

// ---- hardware registers ---------------------------------------------------
// A memory-mapped 32-bit register. Reads and writes go to the register
// model, so a write can have the side effects the hardware has (the timers'
// overflow flag is cleared by writing 1 to it).
class EeRegister {
 public:
  explicit constexpr EeRegister(uint32_t address) : m_address(address) {}
  constexpr EeRegister(const EeRegister&) = default;  // another name for the same register
  operator uint32_t() const;
  EeRegister& operator=(uint32_t value);
  // `*a = *b` copies the value of register b into register a, as on the
  // hardware; it never makes a name for another register.
  EeRegister& operator=(const EeRegister& other) { return *this = static_cast<uint32_t>(other); }
  EeRegister& operator|=(uint32_t value) { return *this = static_cast<uint32_t>(*this) | value; }
  EeRegister& operator&=(uint32_t value) { return *this = static_cast<uint32_t>(*this) & value; }
  uint32_t address() const { return m_address; }
 private:
  uint32_t m_address;
};
// The register at a console address (timers: 0x10000000 + 0x800 n + 0x10 k).
EeRegister* eeRegister(uint32_t address);

// Resets the kernel model for a test: handlers, timers, semaphores, the clock
// (threads must have ended).
void eeKernelResetForTest();
