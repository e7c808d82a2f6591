// One processor for a priority's threads once they rotate their ready
// queue: turns in ready-queue order, a rotation's 1/180 s of virtual time,
// less urgent threads held meanwhile, and the rule ending when fewer than two
// of its threads are left.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HostClock.h"
#include "eekernel.h"

namespace {

std::mutex g_lock;
std::vector<std::string> g_turns;
std::atomic<bool> g_stop{false};
std::atomic<int> g_lowRuns{0};

void note(const std::string& s) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_turns.push_back(s);
}

std::atomic<bool> g_partnerStop{false};

void partnerRotating(void*) {
  while (!g_partnerStop) RotateThreadReadyQueue(1);
}

// Before the first rotation at a priority its threads run side by side as
// host threads, so a started thread could note its name before the main
// thread notes its own: each waits for the main thread's first rotation
// (its time has passed on the clock), then for its turn at a kernel call.
void rotating(void* name) {
  while (host::clockNow() == 0 && !g_stop) std::this_thread::yield();
  PollSema(-1);
  for (int i = 0; i < 3 && !g_stop; ++i) {
    note(static_cast<const char*>(name));
    RotateThreadReadyQueue(1);
  }
}

void lowPriority(void*) {
  while (!g_stop) {
    g_lowRuns++;
    PollSema(-1);  // a kernel call: where it is held
  }
}

int start(void (*entry)(void*), void* arg, int priority) {
  ThreadParam p = {};
  p.entry = entry;
  p.initPriority = priority;
  const int id = CreateThread(&p);
  StartThread(id, arg);
  return id;
}

class Rotation : public testing::Test {
 protected:
  void SetUp() override {
    eeKernelResetForTest();
    eeKernelSetWaitLimit(5000);
    g_turns.clear();
    g_stop = false;
    g_partnerStop = false;
    g_lowRuns = 0;
  }
  void TearDown() override {
    g_stop = true;
    eeKernelResetForTest();
  }
};

// Three threads of priority 1 rotating four, three and three times.
void expectTurnsInQueueOrder() {
  static char a[] = "a", b[] = "b";
  ASSERT_EQ(ChangeThreadPriority(0, 1), 1);
  const int ta = start(rotating, a, 1);
  const int tb = start(rotating, b, 1);
  EXPECT_EQ(host::clockNow(), 0u);
  for (int i = 0; i < 4; ++i) {
    note("main");
    RotateThreadReadyQueue(1);
  }
  DeleteThread(ta);
  DeleteThread(tb);
  EXPECT_EQ(g_turns, (std::vector<std::string>{"main", "a", "b", "main", "a", "b", "main", "a", "b", "main"}));
  // Ten rotations: ten 180ths of a second, three of them a field.
  EXPECT_EQ(host::clockNow(), 10 * host::kClockNsPerSecond / 180);
  EXPECT_EQ(host::clockVBlankCount(), 3u);
}

TEST_F(Rotation, ThreadsOfOnePriorityTakeTurnsInQueueOrderAndEachRotationCostsAThirdOfAField) {
  expectTurnsInQueueOrder();
}

// Random yields and sleeps at every hand-off point change nothing of it.
TEST_F(Rotation, TheTurnsKeepTheirOrderWithJitterAtEveryHandOff) {
  eeKernelSetJitter(1000);
  expectTurnsInQueueOrder();
  eeKernelSetJitter(0);
}

TEST_F(Rotation, ALessUrgentThreadWaitsWhileAThreadOfTheRotatingPriorityIsReady) {
  const int low = start(lowPriority, nullptr, 63);
  // Before any rotation it runs as the host lets it.
  for (int i = 0; i < 1000 && g_lowRuns == 0; ++i) std::this_thread::yield();
  // Two threads share priority 1 (the main thread and a partner rotating
  // with it): from the first rotation the less urgent thread is held.
  const int partner = start(partnerRotating, nullptr, 1);
  RotateThreadReadyQueue(1);
  const int seen = g_lowRuns;
  for (int i = 0; i < 20; ++i) RotateThreadReadyQueue(1);
  EXPECT_LE(g_lowRuns - seen, 1) << "at most the call it was in the middle of";
  // The partner goes: one thread of priority 1 is left, nothing to share the
  // processor with, and the rule ends; the held thread goes on.
  g_partnerStop = true;
  TerminateThread(partner);
  DeleteThread(partner);
  const int held = g_lowRuns;
  for (int i = 0; i < 100000 && g_lowRuns == held; ++i) std::this_thread::yield();
  EXPECT_GT(g_lowRuns, held);
  g_stop = true;
  TerminateThread(low);
  DeleteThread(low);
}

void sleeping(void*) {
  for (;;) SleepThread();
}

// Whether the rule holds a thread: only a more urgent priority's, only while
// two or more of its threads are started and one is ready, and whatever the
// held thread itself is doing (running, woken, asleep).
TEST_F(Rotation, AThreadIsHeldOnlyWhileAMoreUrgentRotatingPriorityHasAReadyThread) {
  const int low = start(lowPriority, nullptr, 63);
  const int asleep = start(sleeping, nullptr, 63);
  const int sharing = start(sleeping, nullptr, 1);
  EXPECT_FALSE(eeThreadHeldByTurn(low)) << "no rotation yet";
  const int partner = start(partnerRotating, nullptr, 1);
  RotateThreadReadyQueue(1);
  EXPECT_TRUE(eeThreadHeldByTurn(low));
  EXPECT_TRUE(eeThreadHeldByTurn(asleep)) << "woken, it would go no further";
  WakeupThread(asleep);
  EXPECT_TRUE(eeThreadHeldByTurn(asleep));
  EXPECT_FALSE(eeThreadHeldByTurn(sharing)) << "its own priority takes turns";
  EXPECT_FALSE(eeThreadHeldByTurn(partner));
  EXPECT_FALSE(eeThreadHeldByTurn(GetThreadId()));
  EXPECT_FALSE(eeThreadHeldByTurn(40)) << "no such thread";
  // The partner and the sleeper of priority 1 go: the main thread alone is
  // left and the rule is over.
  g_partnerStop = true;
  TerminateThread(partner);
  DeleteThread(partner);
  EXPECT_TRUE(eeThreadHeldByTurn(low)) << "the main thread and a sleeper: still two";
  TerminateThread(sharing);
  DeleteThread(sharing);
  EXPECT_FALSE(eeThreadHeldByTurn(low));
  EXPECT_FALSE(eeThreadHeldByTurn(asleep));
  g_stop = true;
  for (int id : {low, asleep}) {
    TerminateThread(id);
    DeleteThread(id);
  }
}

}  // namespace
