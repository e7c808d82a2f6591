// The older builds' state-machine kit: a machine read from its packed table
// (counts, records, the initial flag, the later record winning a tie), its
// answer to events, and the reader's refusal of a table that ends early or
// names a state it does not have.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FiniteStateMachine.h"
#include "ZString.h"

namespace {

// Packs a table byte by byte, little-endian, as the reader expects it.
class Table {
 public:
  Table& count(uint32_t n) {
    u32(n);
    return *this;
  }
  Table& state(const char* name, uint32_t properties, const char* anim = "a", const char* function = "f") {
    text(name, 16);
    u32(properties);
    text(anim, 24);
    text(function, 16);
    return *this;
  }
  Table& transition(uint32_t event, const char* name, const char* from, const char* to) {
    u32(event);
    text(name, 16);
    u32(0);
    text("anim", 24);
    text("func", 16);
    text(from, 16);
    text(to, 16);
    return *this;
  }
  std::vector<uint8_t> bytes;

 private:
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void text(const char* s, size_t width) {
    const size_t n = std::strlen(s);
    for (size_t i = 0; i < width; ++i) bytes.push_back(i < n ? static_cast<uint8_t>(s[i]) : 0);
  }
};

constexpr uint32_t kInitial = FiniteStateMachine::kInitialState;

std::string name(const FSMState* state) { return state ? state->getName().getAsChar() : "(none)"; }

// Builds the machine quietly; answers what it printed.
std::string build(FiniteStateMachine& machine, const Table& table, size_t size = SIZE_MAX) {
  testing::internal::CaptureStdout();
  machine.construct(ZSizedString<16>("test"), table.bytes.data(), size == SIZE_MAX ? table.bytes.size() : size);
  return testing::internal::GetCapturedStdout();
}

std::string send(FiniteStateMachine& machine, unsigned int event) {
  testing::internal::CaptureStdout();
  machine.testCurrentState(event);
  return testing::internal::GetCapturedStdout();
}

TEST(FiniteStateMachine, ReadsItsTableAndPrintsEachRecord) {
  FiniteStateMachine machine;
  Table t;
  t.count(2).state("state1", kInitial | 0x1, "trv_idle", "null").state("state2", 0x1, "trv_walk", "null");
  t.count(1).transition(1, "OnEndTalk", "state1", "state2");
  EXPECT_EQ(build(machine, t),
            "Constructing FSM : test\n2 states\n"
            "State: state1, Anim: trv_idle, Function: null\n"
            "State: state2, Anim: trv_walk, Function: null\n"
            "1 transitions\n"
            "Transition: OnEndTalk, Anim: anim, Function: func, From: state1, To: state2\n");
  EXPECT_EQ(machine.getNumStates(), 2);
  EXPECT_EQ(machine.getNumTransitions(), 1);
  EXPECT_EQ(name(machine.getCurrentState()), "state1");
  EXPECT_EQ(machine.getInitialState(), machine.getCurrentState());
  EXPECT_EQ(machine.getCurrentState()->getProperties(), kInitial | 0x1);
  EXPECT_STREQ(machine.findState(ZSizedString<16>("state2"))->getAnimation().getAsChar(), "trv_walk");
  EXPECT_EQ(machine.findState(ZSizedString<16>("state3")), nullptr);

  // An event no transition carries: nothing, silently.
  EXPECT_EQ(send(machine, 2), "");
  EXPECT_EQ(name(machine.getCurrentState()), "state1");
  // Event 1 (the end of a talk) moves it once; state2 has no transitions.
  testing::internal::CaptureStdout();
  machine.onEndTalk();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "State Change to : state2\n");
  EXPECT_EQ(send(machine, 1), "");
  EXPECT_EQ(name(machine.getCurrentState()), "state2");
  EXPECT_EQ(machine.getCurrentState()->testTransition(1), nullptr);
}

TEST(FiniteStateMachine, TheFirstFlaggedStateIsInitialAndCurrent) {
  struct Case {
    const char* what;
    uint32_t a, b, c;
    const char* current;
  };
  const Case cases[] = {
      {"no flag: no current state", 0, 0x1, 0, "(none)"},
      {"the first of two flagged", kInitial, 0, kInitial, "s1"},
      {"a later flagged one", 0, kInitial, kInitial, "s2"},
  };
  for (const Case& c : cases) {
    FiniteStateMachine machine;
    Table t;
    t.count(3).state("s1", c.a).state("s2", c.b).state("s3", c.c);
    t.count(1).transition(1, "go", "s1", "s3");
    build(machine, t);
    EXPECT_EQ(name(machine.getCurrentState()), c.current) << c.what;
    EXPECT_EQ(machine.getInitialState(), machine.getCurrentState()) << c.what;
    // Without a current state every event is ignored.
    if (!machine.getCurrentState()) {
      EXPECT_EQ(send(machine, 1), "") << c.what;
      EXPECT_EQ(machine.getCurrentState(), nullptr) << c.what;
    }
  }
}

TEST(FiniteStateMachine, TheLaterRecordWinsATie) {
  // Two states named "twin": transitions attach to and lead to the later.
  FiniteStateMachine machine;
  Table t;
  t.count(4).state("start", kInitial).state("twin", 0x10).state("twin", 0x20).state("end", 0);
  t.count(3).transition(1, "first", "start", "twin").transition(1, "second", "start", "end");
  t.transition(2, "back", "twin", "start");
  build(machine, t);
  // Two transitions of start on event 1: the later ("second", to "end").
  EXPECT_EQ(send(machine, 1), "State Change to : end\n");

  FiniteStateMachine other;
  Table u;
  u.count(3).state("start", kInitial).state("twin", 0x10).state("twin", 0x20);
  u.count(1).transition(1, "go", "start", "twin");
  build(other, u);
  EXPECT_EQ(send(other, 1), "State Change to : twin\n");
  EXPECT_EQ(other.getCurrentState()->getProperties(), 0x20u);
}

TEST(FiniteStateMachineDeathTest, ATableThatEndsEarlyIsReportedAndNotReadPast) {
  Table t;
  t.count(2).state("s1", kInitial).state("s2", 0);
  t.count(1).transition(1, "go", "s1", "s2");
  struct Case {
    const char* what;
    size_t size;
    const char* report;
  };
  const Case cases[] = {
      {"no state count", 3, "ends before its state count"},
      {"a state record cut", 4 + 60 + 10, "ends inside its state records"},
      {"no transition count", 4 + 120, "ends before its transition count"},
      {"the transition cut", 4 + 120 + 4 + 95, "ends inside its transition records"},
  };
  for (const Case& c : cases) {
    // The exact size of the table on the heap, so that a read past it is
    // caught.
    std::vector<uint8_t> cut(t.bytes.begin(), t.bytes.begin() + static_cast<long>(c.size));
    EXPECT_DEATH(
        {
          FiniteStateMachine machine;
          machine.construct(ZSizedString<16>("cut"), cut.data(), cut.size());
        },
        c.report)
        << c.what;
  }
  // A count far past the end.
  Table huge;
  huge.count(0x7fffffff).state("s1", kInitial);
  EXPECT_DEATH(
      {
        FiniteStateMachine machine;
        machine.construct(ZSizedString<16>("huge"), huge.bytes.data(), huge.bytes.size());
      },
      "ends inside its state records");
}

TEST(FiniteStateMachineDeathTest, ATransitionNamingAMissingStateIsReported) {
  Table from;
  from.count(1).state("s1", kInitial).count(1).transition(1, "go", "nowhere", "s1");
  EXPECT_DEATH(
      {
        FiniteStateMachine machine;
        build(machine, from);
      },
      "pFromState != NULL.*\n*.*the 'from' state in this transition does not exist");
  Table to;
  to.count(1).state("s1", kInitial).count(1).transition(1, "go", "s1", "nowhere");
  EXPECT_DEATH(
      {
        FiniteStateMachine machine;
        build(machine, to);
      },
      "the 'to' state in this transition does not exist");
}

}  // namespace
