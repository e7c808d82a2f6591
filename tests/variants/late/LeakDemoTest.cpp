// The late build's demo: six cycles from the front end into level 1 and
// back (tests/variants/late/demo.input), the leak tracker untracked for the
// first four and armed for the fifth and sixth.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "VariantDemo.h"

namespace {

// The log cut into cycles: each title's memory report starts one (the run
// loop prints it before the front end), so cycle k runs from the k-th
// report to the next, its leak listing at its end.
std::vector<std::string> cycles(const std::string& log) {
  const std::string mark = "INFO: before FE allocced/num allocs: ";
  std::vector<std::string> parts;
  size_t at = log.find(mark);
  while (at != std::string::npos) {
    const size_t next = log.find(mark, at + mark.size());
    parts.push_back(log.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return parts;
}

struct Slot {
  int number, size;
  bool operator==(const Slot& o) const { return number == o.number && size == o.size; }
};

// The "LEAK #" lines of a cycle, in order.
std::vector<Slot> listing(const std::string& cycle) {
  std::vector<Slot> slots;
  std::istringstream lines(cycle);
  for (std::string line; std::getline(lines, line);) {
    Slot s{};
    if (std::sscanf(line.c_str(), "LEAK #%5d: %d", &s.number, &s.size) == 2) slots.push_back(s);
  }
  return slots;
}

// The "MISSED MEMORY CHUNCK" reports of a cycle: slot number and new size.
std::vector<Slot> missed(const std::string& cycle) {
  std::vector<Slot> slots;
  std::istringstream lines(cycle);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("MEMORY LEAK: MISSED MEMORY CHUNCK ");
    if (at == std::string::npos) continue;
    Slot s{};
    void* old = nullptr;
    if (std::sscanf(line.c_str() + at, "MEMORY LEAK: MISSED MEMORY CHUNCK %p = %d, size %d!!!", &old, &s.number,
                    &s.size) == 3)
      slots.push_back(s);
  }
  return slots;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(LeakDemo, SixCyclesTheLastTwoTracked) {
  const auto folder = varianttest::freshFolder();
  const varianttest::DemoRun run = varianttest::runProgram(folder / "demo", varianttest::demoScript(), 300);
  ASSERT_EQ(run.status, 0) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  const std::vector<std::string> parts = cycles(run.log);
  // Six cycles, then the seventh title's report.
  ASSERT_EQ(parts.size(), 7u);
  const std::string cantFind = "MEMORY ERROR: CAN'T FIND MEMORY TO FREE!!!";
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k + 1);
    // Untracked: no slot is recorded, no free looked up, nothing listed.
    EXPECT_EQ(count(parts[k], "LEAK #"), 0);
    EXPECT_EQ(count(parts[k], cantFind), 0);
    EXPECT_EQ(count(parts[k], "MISSED MEMORY CHUNCK"), 0);
  }
  // Armed in the fifth and the sixth: the blocks allocated before each (in
  // the untracked title and front end) and freed in it are looked for and
  // not found. Every block the game takes in a tracked cycle is given back
  // within it: the fifth's listing is empty, so the sixth meets no filled
  // slot, and its own listing is empty too. (The sound banks loaded with the
  // level are the IOP module's tables, the IOP's memory: they take no slot,
  // LeakTracker.TheIopsOwnAllocationsTakeNoSlot.)
  for (int k = 4; k < 6; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_GT(count(parts[k], cantFind), 0);
    EXPECT_EQ(missed(parts[k]), std::vector<Slot>{});
    EXPECT_EQ(listing(parts[k]), std::vector<Slot>{});
  }
  for (const std::string& part : parts) {
    EXPECT_EQ(count(part, "WRONG SIZE"), 0);
    EXPECT_EQ(count(part, "NOT ENOUGH SLOTS"), 0);
  }
  varianttest::removeFolder(folder);
}

}  // namespace
