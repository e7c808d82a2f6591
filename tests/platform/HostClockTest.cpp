// The virtual clock: vertical blanks, timed events in order, pacing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "HostClock.h"

namespace {

// Fires at a fixed list of times and logs every event it sees.
class ScriptedListener final : public host::ClockListener {
 public:
  ScriptedListener(std::string name, std::vector<uint64_t> times, std::vector<std::string>* log)
      : m_name(std::move(name)), m_times(std::move(times)), m_log(log) {}

  uint64_t clockNextEvent(uint64_t) override {
    // The index moves only in clockEvent, so asking again before the event fires gives the same
    // time. Once the list is used up, kClockNever says that nothing more is due.
    return m_next < m_times.size() ? m_times[m_next] : host::kClockNever;
  }
  void clockEvent(uint64_t at) override {
    // Steps to the next time first, so the entry being fired is not offered again.
    ++m_next;
    m_log->push_back(m_name + "@" + std::to_string(at) + " now=" + std::to_string(host::clockNow()));
    // If this second were counted, the later "now=" values in the log would no longer match their
    // event times.
    host::clockAdvance(1000000000);  // nested advances are ignored
  }
  void clockVBlank(uint64_t index, uint64_t at) override {
    if (m_logBlanks)
      m_log->push_back("vblank" + std::to_string(index) + "@" + std::to_string(at) +
                       " count=" + std::to_string(host::clockVBlankCount()));
  }
  // Off by default, so that with two listeners registered a blank is logged once, by the one that
  // turns this on.
  bool m_logBlanks = false;

 private:
  std::string m_name;
  std::vector<uint64_t> m_times;
  size_t m_next = 0;
  std::vector<std::string>* m_log;
};

class HostClock : public testing::Test {
 protected:
  // The clock is shared by the whole process, so each test starts from zero and leaves nothing
  // behind for the next.
  void SetUp() override { host::clockResetForTest(); }
  void TearDown() override { host::clockResetForTest(); }
};

TEST_F(HostClock, VerticalBlanksAtSixtyHertz) {
  EXPECT_EQ(host::clockNow(), 0u);
  EXPECT_EQ(host::clockVBlankCount(), 0u);
  for (uint64_t n = 1; n <= 600; ++n) {
    ASSERT_EQ(host::clockAdvanceToNextVBlank(), n);
    // Multiplying before dividing keeps the rounding from adding up: blank 3 is at exactly
    // 50000000, and adding a rounded 16666666 six hundred times would end 400 ns short of ten
    // seconds.
    ASSERT_EQ(host::clockNow(), n * 1000000000ull / 60) << n;
  }
  EXPECT_EQ(host::clockNow(), 10000000000ull);  // ten seconds, no drift

  host::clockAdvance(1);  // a blank is never counted twice
  EXPECT_EQ(host::clockVBlankCount(), 600u);
  // One nanosecond before blank 603, so 602 is the last one counted.
  host::clockAdvanceTo(host::clockVBlankTime(603) - 1);
  EXPECT_EQ(host::clockVBlankCount(), 602u);
  host::clockAdvanceTo(5);  // earlier target: nothing moves
  EXPECT_EQ(host::clockNow(), host::clockVBlankTime(603) - 1);
}

TEST_F(HostClock, EventsFireInTimeOrderWithTheClockAtTheirTime) {
  std::vector<std::string> log;
  // 16666666 is also the time of the first blank and of b's first event, which makes a three-way
  // tie. 40000000 lies beyond the 35000000 advanced to below.
  ScriptedListener a("a", {5000000, 16666666, 40000000}, &log);
  ScriptedListener b("b", {16666666, 20000000}, &log);
  a.m_logBlanks = true;
  ASSERT_TRUE(host::clockAddListener(&a));
  ASSERT_TRUE(host::clockAddListener(&b));
  host::clockAdvanceTo(35000000);
  host::clockRemoveListener(&a);
  host::clockRemoveListener(&b);
  // This span covers a's remaining event at 40000000 and the blank at 50000000, so either would
  // show up in the log if a were still registered.
  host::clockAdvance(100000000);  // removed listeners hear nothing more
  const std::vector<std::string> expected = {
      "a@5000000 now=5000000",
      "vblank1@16666666 count=1",  // at equal times the blank comes first,
      "a@16666666 now=16666666",   // then the listeners in registration order
      "b@16666666 now=16666666",
      "b@20000000 now=20000000",
      "vblank2@33333333 count=2",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(host::clockNow(), 135000000u);
}

TEST_F(HostClock, ListenerTableIsBounded) {
  std::vector<std::string> log;
  std::vector<ScriptedListener> listeners;
  listeners.reserve(host::kClockListeners + 1);
  // One more listener than the table holds, so at least one is refused even if the table starts
  // empty.
  for (int i = 0; i <= host::kClockListeners; ++i) listeners.emplace_back("x", std::vector<uint64_t>{}, &log);
  int added = 0;
  bool refused = false;
  for (auto& l : listeners) {
    if (host::clockAddListener(&l))
      ++added;
    else
      refused = true;
  }
  EXPECT_TRUE(refused);
  EXPECT_LE(added, host::kClockListeners);  // other listeners (the kernel's) may hold slots
  // The refused ones are removed too, which must do no harm. The freed slots are then shown to be
  // usable again.
  for (auto& l : listeners) host::clockRemoveListener(&l);
  EXPECT_TRUE(host::clockAddListener(&listeners[0]));
  host::clockRemoveListener(&listeners[0]);
}

TEST_F(HostClock, PacedModeWaitsForTheWallClock) {
  host::clockSetPaced(true);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) host::clockAdvanceToNextVBlank();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(95));  // six blanks = 100 ms
  host::clockResetForTest();
  EXPECT_FALSE(host::clockPaced());
  const auto fastStart = std::chrono::steady_clock::now();
  // Sixty blanks are one second of virtual time, so finishing within half of that shows the reset
  // ended the waiting.
  for (int i = 0; i < 60; ++i) host::clockAdvanceToNextVBlank();
  EXPECT_LT(std::chrono::steady_clock::now() - fastStart, std::chrono::milliseconds(500));
}

}  // namespace
