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

TEST_F(Rotation, ThreadsOfOnePriorityTakeTurnsInQueueOrderAndEachRotationCostsAThirdOfAField) {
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

}  // namespace
