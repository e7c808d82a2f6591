// The console kernel model: threads, wake-ups, semaphores, single-step mode,
// interrupts from the virtual clock, the hardware timers and the cycle counter.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HostClock.h"
#include "HostFault.h"
#include "HostTrace.h"
#include "eekernel.h"

namespace {

// Waits (at most five seconds) for another thread to bring `done` about.
template <typename Done>
bool eventually(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

class EeKernel : public testing::Test {
 protected:
  void SetUp() override {
    eeKernelResetForTest();
    eeKernelSetWaitLimit(5000);  // a broken test fails instead of hanging
  }
  void TearDown() override {
    for (int id : m_threads) {
      TerminateThread(id);
      DeleteThread(id);
    }
    eeKernelResetForTest();
    host::faultClear();
  }

  int makeThread(void (*entry)(void*), int priority = 63) {
    ThreadParam param{};
    param.entry = entry;
    param.initPriority = priority;
    const int id = CreateThread(&param);
    if (id > 0) m_threads.push_back(id);
    return id;
  }

  static int makeSema(int init, int max) {
    SemaParam param{};
    param.initCount = init;
    param.maxCount = max;
    return CreateSema(&param);
  }

  std::vector<int> m_threads;
};

// ---- threads and wake-ups ------------------------------------------------

struct SleeperState {
  int sleeps;                 // how many wake-ups to take
  int doneSema;
  std::atomic<int> woken{0};
};
SleeperState* g_sleeper;

void sleeper(void*) {
  for (int i = 0; i < g_sleeper->sleeps; ++i) {
    if (SleepThread() < 0) return;
    ++g_sleeper->woken;
  }
  SignalSema(g_sleeper->doneSema);
  SleepThread();  // no wake-up left: blocks until terminated
}

TEST_F(EeKernel, WakeupsSentBeforeTheSleepAreCounted) {
  SleeperState state;
  state.sleeps = 3;
  state.doneSema = makeSema(0, 1);
  g_sleeper = &state;
  const int id = makeThread(sleeper);
  ASSERT_GT(id, 1);
  EXPECT_EQ(WakeupThread(id), EE_DORMANT);  // not started: not remembered
  ASSERT_EQ(StartThread(id, nullptr), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(WakeupThread(id), 0);  // may all arrive while it runs
  ASSERT_EQ(WaitSema(state.doneSema), state.doneSema);
  EXPECT_EQ(state.woken.load(), 3);
  EXPECT_EQ(DeleteThread(id), EE_NOT_DORMANT);  // still running
  ASSERT_EQ(TerminateThread(id), 0);
  EXPECT_EQ(DeleteThread(id), 0);
  EXPECT_EQ(WakeupThread(id), EE_UNKNOWN_ID);
  m_threads.clear();
}

TEST_F(EeKernel, PrioritiesAreRecorded) {
  EXPECT_EQ(GetThreadId(), 1);
  const int id = makeThread(sleeper, 63);
  EXPECT_EQ(ReferThreadPriority(id), 63);
  EXPECT_EQ(ChangeThreadPriority(id, 20), 63);
  EXPECT_EQ(ReferThreadPriority(id), 20);
  const int mainBefore = ReferThreadPriority(1);
  EXPECT_EQ(ChangeThreadPriority(0, 64), mainBefore);  // 0: the calling thread
  EXPECT_EQ(ReferThreadPriority(GetThreadId()), 64);
  EXPECT_EQ(ChangeThreadPriority(id, 128), EE_BAD_PRIORITY);
  EXPECT_EQ(ChangeThreadPriority(99, 10), EE_UNKNOWN_ID);
  ThreadParam bad{};
  bad.entry = sleeper;
  bad.initPriority = -1;
  EXPECT_EQ(CreateThread(&bad), EE_BAD_PRIORITY);
  bad.entry = nullptr;
  bad.initPriority = 10;
  EXPECT_EQ(CreateThread(&bad), EE_ERROR);
  host::faultArm("CreateThread");
  bad.entry = sleeper;
  EXPECT_EQ(CreateThread(&bad), EE_ERROR);
}

// The start-up raises the main thread by its own id: ChangeThreadPriority(
// GetThreadId(), 64).
TEST_F(EeKernel, TheMainThreadChangesItsPriorityByItsOwnId) {
  host::traceClear();
  host::traceEnable(true);
  ASSERT_EQ(GetThreadId(), 1);
  const int before = ReferThreadPriority(0);
  EXPECT_EQ(ChangeThreadPriority(GetThreadId(), 64), before);
  EXPECT_EQ(ReferThreadPriority(0), 64);
  EXPECT_EQ(ReferThreadPriority(1), 64);
  ASSERT_TRUE(host::faultArm("ChangeThreadPriority"));
  EXPECT_EQ(ChangeThreadPriority(GetThreadId(), 10), EE_ERROR);
  EXPECT_EQ(ReferThreadPriority(1), 64);
  EXPECT_EQ(host::traceLines(), (std::vector<std::string>{"ChangeThreadPriority(1, 64)",
                                                          "ChangeThreadPriority(1, 10)"}));
  host::traceEnable(false);
  host::traceClear();
}

TEST_F(EeKernel, WaitsAreBoundedByTheWaitLimit) {
  eeKernelSetWaitLimit(30);
  testing::internal::CaptureStderr();
  EXPECT_EQ(SleepThread(), EE_WAIT_RELEASED);
  const int s = makeSema(0, 1);
  EXPECT_EQ(WaitSema(s), EE_WAIT_RELEASED);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("wait limit"), std::string::npos);
}

// ---- semaphores ------------------------------------------------------------

struct SemaUser {
  int sema;
  int result = 0;
  std::atomic<bool> done{false};
};
SemaUser* g_semaUser;

void semaWaiter(void*) {
  g_semaUser->result = WaitSema(g_semaUser->sema);
  g_semaUser->done = true;
}

TEST_F(EeKernel, SemaphoresCountBlockAndReportDeletion) {
  const int s = makeSema(1, 1);
  ASSERT_GT(s, 0);
  EXPECT_EQ(SignalSema(s), EE_SEMA_OVERFLOW);  // already at its maximum
  EXPECT_EQ(PollSema(s), s);
  EXPECT_EQ(PollSema(s), EE_SEMA_ZERO);

  SemaUser user;
  user.sema = s;
  g_semaUser = &user;
  const int waiter = makeThread(semaWaiter);
  ASSERT_EQ(StartThread(waiter, nullptr), 0);
  ASSERT_TRUE(eventually([&] { return eeThreadIsWaiting(waiter); }));
  EXPECT_FALSE(user.done.load());
  EXPECT_EQ(SignalSema(s), s);
  ASSERT_TRUE(eventually([&] { return user.done.load(); }));
  EXPECT_EQ(user.result, s);
  EXPECT_EQ(PollSema(s), EE_SEMA_ZERO);  // the waiter took it

  // Deleting a semaphore releases its waiters with an error.
  ASSERT_TRUE(eventually([&] { return DeleteThread(waiter) != EE_NOT_DORMANT; }));  // ending after its wait
  m_threads.clear();
  SemaUser second;
  second.sema = s;
  g_semaUser = &second;
  const int again = makeThread(semaWaiter);
  ASSERT_EQ(StartThread(again, nullptr), 0);
  ASSERT_TRUE(eventually([&] { return eeThreadIsWaiting(again); }));
  EXPECT_EQ(DeleteSema(s), s);
  ASSERT_TRUE(eventually([&] { return second.done.load(); }));
  EXPECT_EQ(second.result, EE_WAIT_DELETED);
  EXPECT_EQ(SignalSema(s), EE_UNKNOWN_ID);

  SemaParam bad{};
  bad.initCount = 2;
  bad.maxCount = 1;
  EXPECT_EQ(CreateSema(&bad), EE_ERROR);
}

// ---- single-step mode ------------------------------------------------------

struct StepScript {
  int sema;
  std::vector<std::string> log;
};
StepScript* g_script;

void stepped(void*) {
  g_script->log.push_back("start");
  SleepThread();
  g_script->log.push_back("woken");
  WaitSema(g_script->sema);
  g_script->log.push_back("took");
  SignalSema(g_script->sema);
  SleepThread();
  g_script->log.push_back("woken again");
}

TEST_F(EeKernel, SingleStepRunsFromOneBlockingPointToTheNext) {
  StepScript script;
  script.sema = makeSema(0, 1);
  g_script = &script;
  const int id = makeThread(stepped);
  eeThreadSetSingleStep(id, true);
  ASSERT_EQ(StartThread(id, nullptr), 0);
  EXPECT_TRUE(script.log.empty());  // stopped at its start
  EXPECT_FALSE(eeThreadIsWaiting(id));

  ASSERT_TRUE(eeThreadStep(id));
  EXPECT_EQ(script.log, std::vector<std::string>{"start"});
  EXPECT_TRUE(eeThreadIsWaiting(id));  // asleep, no wake-up
  EXPECT_FALSE(eeThreadStep(id));

  ASSERT_EQ(WakeupThread(id), 0);
  ASSERT_EQ(WakeupThread(id), 0);  // both are kept
  EXPECT_FALSE(eeThreadIsWaiting(id));
  ASSERT_TRUE(eeThreadStep(id));
  EXPECT_EQ(script.log.back(), "woken");
  EXPECT_TRUE(eeThreadIsWaiting(id));  // at WaitSema, count 0
  EXPECT_FALSE(eeThreadStep(id));

  ASSERT_EQ(SignalSema(script.sema), script.sema);
  ASSERT_TRUE(eeThreadStep(id));  // takes it, gives it back, stops at the sleep
  EXPECT_EQ(script.log.back(), "took");
  EXPECT_EQ(PollSema(script.sema), script.sema);
  EXPECT_EQ(SignalSema(script.sema), script.sema);
  EXPECT_FALSE(eeThreadIsWaiting(id));  // the second wake-up is still pending

  ASSERT_TRUE(eeThreadStep(id));  // runs to its end
  EXPECT_EQ(script.log.back(), "woken again");
  EXPECT_FALSE(eeThreadStep(id));
  EXPECT_EQ(DeleteThread(id), 0);
  m_threads.clear();
}

TEST_F(EeKernel, TerminatingAParkedSingleSteppedThread) {
  StepScript script;
  script.sema = makeSema(0, 1);
  g_script = &script;
  const int id = makeThread(stepped);
  eeThreadSetSingleStep(id, true);
  ASSERT_EQ(StartThread(id, nullptr), 0);
  ASSERT_TRUE(eeThreadStep(id));
  ASSERT_EQ(TerminateThread(id), 0);
  EXPECT_EQ(DeleteThread(id), 0);
  EXPECT_EQ(script.log, std::vector<std::string>{"start"});
  m_threads.clear();
}

// ---- interrupts and the vertical blank ------------------------------------------

std::vector<std::string>* g_calls;
int vblankA(int cause) {
  g_calls->push_back("A" + std::to_string(cause) + "@" + std::to_string(host::clockNow()));
  return 0;
}
int vblankB(int cause) {
  g_calls->push_back("B" + std::to_string(cause));
  return 0;
}

TEST_F(EeKernel, VerticalBlankHandlersRunFromTheClock) {
  std::vector<std::string> calls;
  g_calls = &calls;
  const int a = AddIntcHandler(INTC_VBLANK_S, vblankA, 0);
  const int b = AddIntcHandler(INTC_VBLANK_S, vblankB, 0);  // 0: ahead of A
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(sceGsSyncV(0), 1);
  EXPECT_TRUE(calls.empty());  // cause not enabled yet
  EXPECT_EQ(EnableIntc(INTC_VBLANK_S), 0);
  EXPECT_EQ(sceGsSyncV(0), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"B2", "A2@33333333"}));
  EXPECT_EQ(RemoveIntcHandler(INTC_VBLANK_S, b), 0);
  EXPECT_EQ(RemoveIntcHandler(INTC_VBLANK_S, b), EE_UNKNOWN_ID);
  calls.clear();
  host::clockAdvance(1000000000);  // one second: 60 blanks
  EXPECT_EQ(calls.size(), 60u);
  EXPECT_EQ(calls.back(), "A2@1033333333");
  EXPECT_EQ(DisableIntc(INTC_VBLANK_S), 1);
  EXPECT_EQ(eeKernelRaiseIntc(INTC_VBLANK_S), 0);
  EXPECT_EQ(AddIntcHandler(99, vblankA, 0), EE_ERROR);
}

// ---- hardware timers ---------------------------------------------------------------

constexpr uint32_t T0_COUNT = 0x10000000, T0_MODE = 0x10000010, T0_COMP = 0x10000020, T0_HOLD = 0x10000030;
constexpr uint32_t T1_COUNT = 0x10000800, T1_MODE = 0x10000810;
std::atomic<int> g_overflows[2];

uint32_t reg(uint32_t address) { return *eeRegister(address); }
std::atomic<bool> g_handlerSawInterrupt{false};

// Counts overflows of the timer whose cause it serves and clears the flag by
// writing it back, as the game's handlers do.
int overflowHandler(int cause) {
  const int n = cause == INTC_TIM0 ? 0 : 1;
  EeRegister& mode = *eeRegister(n == 0 ? T0_MODE : T1_MODE);
  if (mode & 0x800) {
    ++g_overflows[n];
    mode |= 0x800;  // write 1 to the flag: clears it
  }
  g_handlerSawInterrupt = eeKernelInInterrupt();
  return 0;
}

class EeTimers : public EeKernel {
 protected:
  void SetUp() override {
    EeKernel::SetUp();
    g_overflows[0] = 0;
    g_overflows[1] = 0;
    ASSERT_GT(AddIntcHandler(INTC_TIM0, overflowHandler, 0), 0);
    ASSERT_GT(AddIntcHandler(INTC_TIM1, overflowHandler, 0), 0);
    EnableIntc(INTC_TIM0);
    EnableIntc(INTC_TIM1);
  }
};

TEST_F(EeTimers, OverflowRaisesTheTimersInterruptAtTheExactTick) {
  // 150 MHz / 256 = 585,937.5 ticks/s: the count reaches 0x10000 at
  // 65536 * 5120 / 3 ns = 111,848,106.67 ns.
  *eeRegister(T0_MODE) = 0x282;
  host::clockAdvanceTo(111848106);
  EXPECT_EQ(reg(T0_COUNT), 0xFFFFu);
  EXPECT_EQ(g_overflows[0].load(), 0);
  host::clockAdvance(1);
  EXPECT_EQ(g_overflows[0].load(), 1);
  EXPECT_TRUE(g_handlerSawInterrupt.load());
  EXPECT_EQ(reg(T0_COUNT), 0u);
  EXPECT_EQ(reg(T0_MODE), 0x282u);  // flag cleared by the handler
  EXPECT_EQ(g_overflows[1].load(), 0);
  EXPECT_FALSE(eeKernelInInterrupt());

  // A written count starts the next period from there.
  *eeRegister(T0_COUNT) = 0xFFF0;
  host::clockAdvance(16 * 5120 / 3);  // 15.x ticks
  EXPECT_EQ(g_overflows[0].load(), 1);
  host::clockAdvance(2);
  EXPECT_EQ(g_overflows[0].load(), 2);

  // Compare and hold keep what is written (16 bits).
  *eeRegister(T0_COMP) = 0x12345;
  *eeRegister(T0_HOLD) = 7;
  EXPECT_EQ(reg(T0_COMP), 0x2345u);
  EXPECT_EQ(reg(T0_HOLD), 7u);
}

TEST_F(EeTimers, ClockSelectRatesOverOneSecond) {
  struct Case {
    uint32_t select;
    uint32_t count;
    int overflows;
  };
  // Ticks in one second: 150,000,000; 9,375,000; 585,937; 16,000.
  const Case cases[] = {{0, 150000000 % 65536, 150000000 / 65536},
                        {1, 9375000 % 65536, 9375000 / 65536},
                        {2, 585937 % 65536, 585937 / 65536},
                        {3, 16000, 0}};
  for (const Case& c : cases) {
    eeKernelResetForTest();
    ASSERT_GT(AddIntcHandler(INTC_TIM1, overflowHandler, 0), 0);
    EnableIntc(INTC_TIM1);
    g_overflows[1] = 0;
    *eeRegister(T1_MODE) = 0x280 | c.select;
    host::clockAdvance(1000000000);
    EXPECT_EQ(reg(T1_COUNT), c.count) << c.select;
    EXPECT_EQ(g_overflows[1].load(), c.overflows) << c.select;
  }
}

TEST_F(EeTimers, FlagIsWriteOneToClearAndStoppedTimersHold) {
  // Counting, no overflow interrupt: the flag is set, no handler runs.
  EeRegister& mode = *eeRegister(T0_MODE);
  EeRegister& count = *eeRegister(T0_COUNT);
  mode = 0x080;  // bus clock
  host::clockAdvance(500000);  // 75,000 ticks: one overflow
  EXPECT_EQ(g_overflows[0].load(), 0);
  EXPECT_EQ(mode & 0x800u, 0x800u);
  EXPECT_EQ(static_cast<uint32_t>(count), 75000u - 65536u);
  mode = 0x080;  // flag written as 0: kept
  EXPECT_EQ(static_cast<uint32_t>(mode), 0x880u);
  mode = mode & 0xFFFF;  // written back as 1: cleared
  EXPECT_EQ(static_cast<uint32_t>(mode), 0x080u);

  // Stopping holds the count; starting again counts on from it.
  mode = 0x000;
  const uint32_t held = count;
  host::clockAdvance(10000000);
  EXPECT_EQ(static_cast<uint32_t>(count), held);
  EXPECT_EQ(mode & 0x800u, 0u);
  mode = 0x080;
  host::clockAdvance(20);  // 3 ticks
  EXPECT_EQ(static_cast<uint32_t>(count), held + 3);
  count = 5;  // writing the count while it runs
  EXPECT_EQ(static_cast<uint32_t>(count), 5u);

  // `*a = *b` copies a value between registers.
  *eeRegister(T0_HOLD) = *eeRegister(T0_COUNT);
  EXPECT_EQ(reg(T0_HOLD), 5u);
  EXPECT_EQ(eeRegister(T0_HOLD)->address(), T0_HOLD);
}

TEST_F(EeKernel, PlainRegistersKeepTheirValue) {
  EeRegister* r = eeRegister(0x12000000);
  EXPECT_EQ(r, eeRegister(0x12000000));
  EXPECT_EQ(reg(0x12000000), 0u);
  *r = 0xDEADBEEE;
  *r |= 1;
  EXPECT_EQ(reg(0x12000000), 0xDEADBEEFu);
  *r &= 0xFFFF;
  EXPECT_EQ(reg(0x12000000), 0xBEEFu);
}

TEST_F(EeKernel, CycleCounterRunsAt294912000HzAndWraps) {
  EXPECT_EQ(eeCycleCount(), 0u);
  host::clockAdvanceTo(1000000000);
  EXPECT_EQ(eeCycleCount(), 294912000u);
  host::clockAdvanceTo(15000000000ull);
  EXPECT_EQ(eeCycleCount(), static_cast<uint32_t>(294912000ull * 15));
  host::clockAdvanceTo(15000000001ull);
  EXPECT_EQ(eeCycleCount(), static_cast<uint32_t>(4423680000ull));  // 0.29 cycles more: same
}

}  // namespace
