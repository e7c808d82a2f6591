// The threads of a priority that take turns run on one host processor while
// the rule holds, as on the console's one processor, and nothing is left
// held to it after: the main thread goes back to the program's processors
// at its next kernel call, and a thread started by a held thread starts with
// the program's processors, not its creator's one.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <thread>

#include "HostClock.h"
#include "eekernel.h"

namespace {

int processorsOfThisThread() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  return sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : -1;
}

int onlyProcessorOfThisThread() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) != 0 || CPU_COUNT(&mask) != 1) return -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &mask)) return cpu;
  return -1;
}

std::atomic<int> g_partnerHeldTo{-2};  // the partner's one processor in its turns (-1: not one)
std::atomic<int> g_partnerTurns{0};
std::atomic<int> g_lateProcessors{0};  // processors of the thread the partner started
std::atomic<bool> g_lateRan{false};
std::atomic<bool> g_stop{false};
std::atomic<int> g_lateId{0};

void late(void*) {
  g_lateProcessors = processorsOfThisThread();
  g_lateRan = true;
  while (!g_stop) std::this_thread::yield();
}

int start(void (*entry)(void*), int priority) {
  ThreadParam p = {};
  p.entry = entry;
  p.initPriority = priority;
  const int id = CreateThread(&p);
  StartThread(id, nullptr);
  return id;
}

void partner(void*) {
  while (host::clockNow() == 0 && !g_stop) std::this_thread::yield();
  PollSema(-1);  // its first turn
  for (int turn = 0; turn < 3 && !g_stop; ++turn) {
    const int cpu = onlyProcessorOfThisThread();
    int expected = -2;
    if (!g_partnerHeldTo.compare_exchange_strong(expected, cpu) && expected != cpu) g_partnerHeldTo = -1;
    // A less urgent thread started in the turn: held by the rule until it
    // ends, then free on the program's processors.
    if (turn == 0) g_lateId = start(late, 63);
    ++g_partnerTurns;
    RotateThreadReadyQueue(1);
  }
}

TEST(TurnProcessor, ARotatingPrioritysThreadsShareOneHostProcessorAndNothingStaysHeldToItAfter) {
  eeKernelResetForTest();
  eeKernelSetWaitLimit(5000);
  const int all = processorsOfThisThread();
  if (all < 2) GTEST_SKIP() << "one host processor: nothing to hold to";
  g_partnerHeldTo = -2;
  g_partnerTurns = 0;
  g_lateRan = false;
  g_stop = false;

  ASSERT_EQ(ChangeThreadPriority(0, 1), 1);
  const int other = start(partner, 1);
  // Three turns each; the partner ends in its fourth, so the main thread's
  // fourth turn may already be outside the rule.
  int mainHeldTo = -2;
  bool lateRanInTheRule = false;
  for (int i = 0; i < 3; ++i) {
    RotateThreadReadyQueue(1);
    const int cpu = onlyProcessorOfThisThread();
    mainHeldTo = mainHeldTo == -2 || mainHeldTo == cpu ? cpu : -1;
    lateRanInTheRule = lateRanInTheRule || g_lateRan;
  }
  EXPECT_EQ(g_partnerTurns, 3);
  EXPECT_GE(mainHeldTo, 0) << "the main thread held to one processor in its turns";
  EXPECT_EQ(g_partnerHeldTo, mainHeldTo) << "the partner on the same one";
  EXPECT_FALSE(lateRanInTheRule) << "the less urgent thread is held while the rule holds";
  RotateThreadReadyQueue(1);

  // The partner has ended: one thread of priority 1 is left and the rule is
  // over at the main thread's next kernel call.
  ASSERT_EQ(DeleteThread(other), 0);
  EXPECT_EQ(processorsOfThisThread(), all);
  for (int i = 0; i < 100000 && !g_lateRan; ++i) std::this_thread::yield();
  ASSERT_TRUE(g_lateRan);
  EXPECT_EQ(g_lateProcessors, all) << "not its creator's one processor";

  g_stop = true;
  TerminateThread(g_lateId);
  DeleteThread(g_lateId);
  eeKernelResetForTest();
}

}  // namespace
