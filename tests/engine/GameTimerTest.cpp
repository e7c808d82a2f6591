// The frame clock on the hardware timers, and the frame profiler, driven by
// the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTimer.h"
#include "HostClock.h"
#include "eekernel.h"

namespace {

constexpr uint64_t kMs = 1000000;  // nanoseconds

class GameTimerTest : public testing::Test {
 protected:
  void SetUp() override {
    eeKernelResetForTest();
    VexResetTimers();
    VexResetTimers();
  }
  void TearDown() override { eeKernelResetForTest(); }
};

// Constructs quietly; returns what the constructor printed.
std::unique_ptr<GameTimer> makeTimer(unsigned type, std::string* printed = nullptr) {
  testing::internal::CaptureStdout();
  std::unique_ptr<GameTimer> timer(new GameTimer(type));
  const std::string out = testing::internal::GetCapturedStdout();
  if (printed) *printed = out;
  return timer;
}

TEST_F(GameTimerTest, FrameStepIsClampedAndMeasuredFromTheLastTick) {
  std::string printed;
  auto timer = makeTimer(2, &printed);
  EXPECT_EQ(printed, "AddIntcHandler = 1\n");
  EXPECT_EQ(g_GameTimer, timer.get());

  host::clockAdvance(10 * kMs);  // the first tick measures from construction
  timer->tick();
  EXPECT_NEAR(timer->getDeltaSeconds(), 0.010f, 2e-6f);
  EXPECT_NEAR(timer->getSeconds(), 0.010f, 2e-6f);

  for (int i = 0; i < 3; ++i) sceGsSyncV(0);  // a 50 ms frame
  EXPECT_NEAR(timer->getCurrentSeconds(), 0.040f, 2e-6f);  // up to the next blank
  timer->tick();
  EXPECT_EQ(timer->getDeltaSeconds(), 0.0333f);

  host::clockAdvance(20 * kMs);
  timer->tick();
  EXPECT_NEAR(timer->getDeltaSeconds(), 0.020f, 2e-6f);
  EXPECT_EQ(timer->getCurrentSeconds(), 0.0f);

  timer->reset();  // measures from the reset
  EXPECT_EQ(timer->getSeconds(), 0.0f);
  host::clockAdvance(5 * kMs);
  timer->tick();
  EXPECT_NEAR(timer->getDeltaSeconds(), 0.005f, 2e-6f);
}

TEST_F(GameTimerTest, FrameRateReadsSixtyOnASixtyHertzClock) {
  // The application starts its timer some way into a frame.
  host::clockAdvance(4 * kMs);
  auto timer = makeTimer(2);
  std::vector<float> rates;  // the rate read after each whole second
  for (int frame = 0; frame < 10 * 60; ++frame) {
    sceGsSyncV(0);
    timer->tick();
    if (frame > 0) {  // the first step is the rest of the starting frame
      ASSERT_NEAR(timer->getDeltaSeconds(), 1.0f / 60.0f, 4e-6f) << frame;
    }
    if (timer->getSeconds() >= static_cast<float>(rates.size() + 1))
      rates.push_back(timer->getTicksPerSecond());
  }
  ASSERT_EQ(rates.size(), 9u);  // 9.996 s of timer time
  // The first second also holds the frame the timer started in.
  EXPECT_EQ(rates[0], 61.0f);
  for (size_t i = 1; i < rates.size(); ++i) EXPECT_EQ(rates[i], 60.0f) << i;
  // Nine overflows a second extend the 16-bit count.
  EXPECT_NEAR(timer->getSeconds(), 9.996f, 1e-4f);
}

TEST_F(GameTimerTest, SixtyEvenTicksGiveSixtyAfterTheTickThatCrossesTheSecond) {
  auto timer = makeTimer(0);  // bus clock: the blanks fall on exact counts
  for (int frame = 1; frame <= 60; ++frame) {
    sceGsSyncV(0);
    timer->tick();
    if (frame < 60) {
      ASSERT_EQ(timer->getTicksPerSecond(), 0.0f) << frame;
    }
  }
  EXPECT_EQ(timer->getSeconds(), 1.0f);
  EXPECT_EQ(timer->getTicksPerSecond(), 60.0f);
}

TEST_F(GameTimerTest, AMissedOverflowGivesAStepOfZeroNotANegativeOne) {
  auto timer = makeTimer(2);
  host::clockAdvance(100 * kMs);
  timer->tick();
  DisableIntc(INTC_TIM0);  // the next overflow is not counted
  host::clockAdvance(20 * kMs);
  timer->tick();
  EXPECT_EQ(timer->getDeltaSeconds(), 0.0f);
  EnableIntc(INTC_TIM0);
}

TEST_F(GameTimerTest, StopHoldsTheTimeStartResumes) {
  auto timer = makeTimer(2);
  host::clockAdvance(300 * kMs);
  timer->stop();
  timer->tick();
  const float stopped = timer->getSeconds();
  EXPECT_NEAR(stopped, 0.3f, 2e-6f);
  host::clockAdvance(1000 * kMs);
  timer->tick();
  EXPECT_EQ(timer->getSeconds(), stopped);
  EXPECT_EQ(timer->getDeltaSeconds(), 0.0f);
  timer->start();
  host::clockAdvance(200 * kMs);
  timer->tick();
  EXPECT_NEAR(timer->getSeconds(), 0.5f, 2e-6f);
}

TEST_F(GameTimerTest, TwoTimersAtMostEachWithItsOwnCount) {
  auto first = makeTimer(2);
  host::clockAdvance(500 * kMs);
  auto second = makeTimer(1);
  std::string printed;
  auto third = makeTimer(2, &printed);
  EXPECT_EQ(printed, "Error: All timers are busy!");
  EXPECT_EQ(g_GameTimer, first.get());

  host::clockAdvance(1000 * kMs);
  first->tick();
  second->tick();
  third->tick();
  EXPECT_NEAR(first->getSeconds(), 1.5f, 2e-6f);
  EXPECT_NEAR(second->getSeconds(), 1.0f, 2e-6f);
  EXPECT_EQ(third->getSeconds(), 0.0f);
  EXPECT_EQ(third->getCurrentSeconds(), 0.0f);
  second->reset();
  host::clockAdvance(250 * kMs);
  first->tick();
  second->tick();
  EXPECT_NEAR(first->getSeconds(), 1.75f, 2e-6f);
  EXPECT_NEAR(second->getSeconds(), 0.25f, 2e-6f);

  third.reset();
  second.reset();  // frees T1 for the next timer
  auto again = makeTimer(3, &printed);
  EXPECT_EQ(printed.rfind("AddIntcHandler = ", 0), 0u);
  host::clockAdvance(500 * kMs);
  again->tick();
  EXPECT_NEAR(again->getSeconds(), 0.5f, 1e-4f);

  first.reset();
  EXPECT_EQ(g_GameTimer, nullptr);  // never left pointing at a destroyed timer
}

TEST_F(GameTimerTest, UnknownTypeIsUnusableAndGivesItsHardwareTimerBack) {
  std::string printed;
  auto bad = makeTimer(7, &printed);
  EXPECT_EQ(printed, "Error: Unknown timer type: 7\nAddIntcHandler = -1\n");
  host::clockAdvance(500 * kMs);
  bad->tick();
  EXPECT_EQ(bad->getSeconds(), 0.0f);
  EXPECT_EQ(eeKernelRaiseIntc(INTC_TIM0), 0);  // no handler left behind
  auto a = makeTimer(2, &printed);
  EXPECT_EQ(printed.rfind("AddIntcHandler = ", 0), 0u);
  auto b = makeTimer(2, &printed);
  EXPECT_EQ(printed.rfind("AddIntcHandler = ", 0), 0u);
}

TEST_F(GameTimerTest, ProfilerSlotsAccumulateAndConvert) {
  VexStartTimer(3);
  host::clockAdvance(1 * kMs);
  VexStopTimer(3);
  host::clockAdvance(1 * kMs);  // not measured
  VexStartTimer(3);
  host::clockAdvance(2 * kMs);
  VexStopTimer(3);
  VexStartTimer(32);  // out of range: ignored
  VexStopTimer(1000);
  VexConvertTimers();
  const s_VexTimer& slot = VexTimer[3];
  EXPECT_EQ(slot.NumberItWasCalled, 2);
  EXPECT_EQ(slot.GlobalTime, 3u * 294912u);
  EXPECT_EQ(slot.TimerInms, static_cast<float>(3u * 294912u) / 295000.0f);
  EXPECT_EQ(slot.TimerInFPS, 1000.0f / slot.TimerInms);
  EXPECT_EQ(VexTimer[4].TimerInms, 0.0f);  // unused: no division by zero
  EXPECT_EQ(VexTimer[4].TimerInFPS, 0.0f);

  VexResetTimers();
  EXPECT_EQ(slot.LastTime, 3u * 294912u);
  EXPECT_EQ(slot.GlobalTime, 0u);
  EXPECT_EQ(slot.NumberItWasCalled, 0);
  VexConvertTimers();
  EXPECT_EQ(slot.TimerInFPS, 0.0f);
}

TEST_F(GameTimerTest, ProfilerIntervalSurvivesTheCycleCounterWrapping) {
  host::clockAdvanceTo(14563 * kMs);  // 4,294,803,456 cycles: just before the wrap
  VexStartTimer(0);
  host::clockAdvance(1 * kMs);
  VexStopTimer(0);
  EXPECT_EQ(VexTimer[0].GlobalTime, 294912u);
}

}  // namespace
