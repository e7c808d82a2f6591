// The speech-event engine: set-up, the file's checks, per-game allowances,
// event memory, the log, and the selection rules (queues, pruning, rules,
// channels, allowances, the tree search and the older half), with the C
// library's random numbers seeded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "SoundTools.h"
#include "TROV.h"
#include "ZCore.h"

// Reports of development checks: compiled out of the release build.
#if defined(ZRELEASE)
#define EXPECT_REPORT(condition) \
  if (true) {                     \
  } else                          \
    EXPECT_TRUE(condition)
#else
#define EXPECT_REPORT(condition) EXPECT_TRUE(condition)
#endif

namespace {

using soundtools::Bytes;
using soundtools::Tvx;

std::vector<std::string> g_reports;
std::string g_text;
bool captureReport(char* out, int size, const char* expression, const char* message, const char*, int) {
  std::snprintf(out, static_cast<size_t>(size), "%s | %s", expression, message ? message : "");
  g_reports.push_back(out);
  return false;
}
void captureText(const char* t) { g_text += t ? t : ""; }
const ZCore::Platform kCapture = {captureReport, captureText};

bool reported(const std::string& what) {
  for (const std::string& r : g_reports)
    if (r.find(what) != std::string::npos) return true;
  return false;
}

// The engine on a clock the test sets; its data file's blocks kept here.
class TestTROV : public TROV {
 public:
  int getMillisecondTicks() override { return now; }
  void setCounter(int c) { m_eventCounter = c; }
  uint8_t* control() { return m_pControlData; }
  void onSelect(_t_callBackData* d) { selected.push_back(*d); }
  int now = 1000;
  std::vector<_t_callBackData> selected;
};

struct Loaded {
  Bytes file, control, table;
};

// Writes the file, checks its header and attaches its blocks; 0 when done.
int attach(TestTROV& t, const Tvx& tvx, Loaded& l) {
  l.file = soundtools::writeTvx(tvx);
  const _TROV_fileHeader h = trovReadFileHeader(l.file.data());
  if (t.verifyVersion(&h)) return 1;
  l.control.assign(l.file.begin() + h.controlDataOffset, l.file.begin() + h.controlDataOffset + h.controlDataSize);
  l.table.assign(l.file.begin() + h.sampleTableOffset, l.file.begin() + h.sampleTableOffset + h.sampleTableSize);
  const int r = t.attachControlData(l.control.data(), h.controlDataSize, l.table.data(), h.sampleTableSize,
                                    static_cast<uint32_t>(l.file.size()));
  t.registerSelectCallback(makeFunctor(static_cast<ZFunctor1<_t_callBackData*>*>(nullptr), t, &TestTROV::onSelect));
  return r;
}

// n samples of a few bytes each with the given time stamps.
std::vector<soundtools::TvxSample> samples(int n, int firstStamp = 0) {
  std::vector<soundtools::TvxSample> out;
  for (int i = 0; i < n; ++i) {
    soundtools::TvxSample s;
    s.timeStamp = firstStamp + i;
    s.data = Bytes(16, static_cast<uint8_t>(i));
    out.push_back(s);
  }
  return out;
}

// A list of depth 1: each key a leaf of sample ids.
soundtools::TvxFragmentList list1(std::vector<int32_t> keys, std::vector<std::vector<uint32_t>> leaves) {
  soundtools::TvxFragmentList l;
  l.depth = 1;
  l.root.keys = std::move(keys);
  for (auto& leaf : leaves) {
    soundtools::TvxNode n;
    n.samples = leaf;
    l.root.children.push_back(n);
  }
  return l;
}

// An event of one parameter with one one-fragment sentence on list 0.
soundtools::TvxEvent event1(uint8_t priority, int32_t lifetime = 10000) {
  soundtools::TvxEvent e;
  e.priority = priority;
  e.lifetime = lifetime;
  e.ruleIds = {-1};
  soundtools::TvxSentence s;
  s.weight = 10;
  s.fragments = {soundtools::TvxReference{0, {0}}};
  e.sentences = {s};
  return e;
}

class TROVTest : public testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    g_text.clear();
    ZCore::setPlatform(&kCapture);
    std::srand(12345);
    ASSERT_EQ(t.init(2, 1, 64), 0);
  }
  void TearDown() override { ZCore::setPlatform(nullptr); }
  int reg(unsigned queue, unsigned id, int value) { return t.registerEvent(queue, id, &value, 4); }

  TestTROV t;
  Loaded loaded;
};

TEST_F(TROVTest, InitGivesEveryQueueAnArrayAndHeadersAreChecked) {
  for (unsigned q = 0; q < 32; ++q) EXPECT_EQ(t.getCurrentThread(q), -1);
  Tvx tvx;
  tvx.events = {event1(1)};
  tvx.lists = {list1({1}, {{0}})};
  tvx.samples = samples(1);
  ASSERT_EQ(attach(t, tvx, loaded), 0);
  EXPECT_EQ(reg(31, 0, 1), 0);  // every one of the 32 queues has its array
  EXPECT_EQ(reg(32, 0, 1), 1);  // past them: refused
  EXPECT_REPORT(reported("TROV queue not initialized"));
  EXPECT_EQ(t.registerEvent(0, 1, "abcd", 4), 1);
  EXPECT_REPORT(reported("Bad eventID"));
  EXPECT_EQ(t.registerEvent(0, 0, "abcdefgh", 8), 1);
  EXPECT_REPORT(reported("Number of parms mismatch"));
  Bytes head = soundtools::writeTvx(tvx);
  head[4] = 0x41;  // version 0x1141
  _TROV_fileHeader h = trovReadFileHeader(head.data());
  EXPECT_EQ(t.verifyVersion(&h), 1);
  EXPECT_REPORT(reported("Wrong TROV file verion!"));
  for (int i = 0; i < 4; ++i) {
    Bytes bad = soundtools::writeTvx(tvx);
    bad[static_cast<size_t>(i)] ^= 1;
    h = trovReadFileHeader(bad.data());
    g_reports.clear();
    EXPECT_EQ(t.verifyVersion(&h), 1);
    EXPECT_REPORT(reported("Not a TROV file!\n")) << i;
  }
  // Attaching again resolves nothing twice; the flag stays as the file has it.
  EXPECT_EQ(attach(t, tvx, loaded), 0);
  EXPECT_EQ(t.control()[8], 0);
}

TEST_F(TROVTest, AllowancesPerGame) {
  Tvx tvx;
  tvx.events = {event1(1)};
  auto unique = list1({1}, {{0}});
  unique.uniqueGames = 1;
  unique.perGame = 1.5f;
  tvx.lists = {unique, list1({1}, {{0}})};
  tvx.samples = samples(1);
  ASSERT_EQ(attach(t, tvx, loaded), 0);
  const int expected[4] = {1, 2, 1, 2};
  for (unsigned game = 1; game <= 4; ++game) {
    t.setGameNumber(game);
    EXPECT_EQ(t.fragmentsAvailableThisGame(0), expected[game - 1]) << game;
    EXPECT_EQ(t.fragmentsAvailableThisGame(1), -1);
  }
  t.setGameNumber(0);
  EXPECT_EQ(t.getGameNumber(), 1u);
}

TEST(EventBuffer, SplitsOnlyWhenRoomIsLeftAndMergesFreedNeighbours) {
  eventBuffer b(32);
  ASSERT_EQ(b.blockCount(), 1);
  EXPECT_EQ(b.blockWords(0), 30u);
  uint32_t* p3 = b.alloc(3);
  ASSERT_NE(p3, nullptr);
  EXPECT_EQ(b.blockCount(), 2);
  EXPECT_EQ(b.blockWords(1), 25u);
  eventBuffer c(32);
  ASSERT_NE(c.alloc(28), nullptr);
  EXPECT_EQ(c.blockCount(), 1);  // 2 words would remain: no split
  EXPECT_EQ(c.blockWords(0), 30u);
  eventBuffer d(32);
  uint32_t* a = d.alloc(4);
  uint32_t* m = d.alloc(4);
  uint32_t* z = d.alloc(4);
  ASSERT_TRUE(a && m && z);
  EXPECT_FALSE(d.free(m + 1));      // not a payload
  EXPECT_FALSE(d.free(nullptr));
  EXPECT_TRUE(d.free(m));
  EXPECT_FALSE(d.free(m));          // not in use any more
  EXPECT_TRUE(d.free(a));
  EXPECT_EQ(d.blockCount(), 3);     // a+m merged, z, the rest
  EXPECT_EQ(d.blockState(0), -1);
  EXPECT_EQ(d.blockWords(0), 10u);
  EXPECT_EQ(eventBuffer(0).blockWords(0), 0u);  // at least 2 words
}

TEST_F(TROVTest, TheLogPrintsOnlyWhileOpen) {
  t.writeLog("%s\n", "before");
  t.openLog("ignored");
  t.writeLog("%010d, %s\n", 42, "inside");
  t.closeLog();
  t.writeLog("%s\n", "after");
  EXPECT_EQ(g_text, "<TROV> log open\n<TROV> 0000000042, inside\n<TROV> log closed\n");
}

TEST_F(TROVTest, AFullQueueMakesRoomByExpiryThenByPriority) {
  Tvx tvx;
  tvx.events = {event1(5, 100), event1(3), event1(5)};
  tvx.lists = {list1({1}, {{0}})};
  tvx.samples = samples(1);
  ASSERT_EQ(attach(t, tvx, loaded), 0);
  t.openLog(nullptr);
  ASSERT_EQ(reg(0, 0, 1), 0);
  EXPECT_EQ(reg(0, 1, 1), 1);  // priority 3 below 5: refused
  EXPECT_EQ(t.getEventCount(0), 1);
  EXPECT_EQ(reg(0, 2, 1), 0);  // equal priority: the old one goes
  EXPECT_NE(g_text.find("Pruned by priority: queue: 0, eventID: 0, priority 5"), std::string::npos);
  t.now += 20000;  // event 2 (lifetime 10000) has expired
  g_text.clear();
  EXPECT_EQ(reg(0, 1, 1), 0);  // whatever its priority
  EXPECT_NE(g_text.find("Killed: Lifetime exceeded: queue: 0, eventID: 2"), std::string::npos);
}

TEST_F(TROVTest, OftnessIntervalAndFlush) {
  Tvx tvx;
  auto never = event1(1);
  never.oftnessPercent = 0;
  auto always = event1(1);
  always.interval = 2;
  auto flushed = event1(2);
  flushed.flush = 1;
  tvx.events = {never, always, flushed};
  tvx.lists = {list1({1}, {{0}})};
  tvx.samples = samples(1);
  ASSERT_EQ(t.init(2, 4, 64), 0);
  ASSERT_EQ(attach(t, tvx, loaded), 0);
  t.openLog(nullptr);
  for (int i = 0; i < 20; ++i) {
    reg(0, 0, 1);
    t.select(0u, 0u);
  }
  EXPECT_TRUE(t.selected.empty());
  EXPECT_NE(g_text.find("Pruned by oftness"), std::string::npos);
  // Interval 2, selected when the counter became 7.
  t.setCounter(6);
  reg(0, 1, 1);
  t.select(0u, 0u);
  ASSERT_EQ(t.selected.size(), 1u);  // never selected before: tried
  EXPECT_EQ(t.getEventCounter(), 7);
  t.selected.clear();
  reg(0, 1, 1);
  t.select(0u, 0u);
  t.setCounter(8);
  reg(0, 1, 1);
  t.select(0u, 0u);
  EXPECT_TRUE(t.selected.empty());  // 7 - 7 and 8 - 7 are below 2
  t.setCounter(9);
  reg(0, 1, 1);
  t.select(0u, 0u);
  EXPECT_EQ(t.selected.size(), 1u);  // 9 - 7
  // A flush event that finds no sentence (no key 9) is dropped; a plain one
  // stays registered.
  reg(0, 2, 9);
  reg(1, 1, 9);
  t.setCounter(100);
  t.select(0u, 0u);
  t.select(1u, 0u);
  EXPECT_EQ(t.getEventCount(0), 0);
  EXPECT_EQ(t.getEventCount(1), 1);
}

TEST_F(TROVTest, RulesChannelsAndAllowances) {
  Tvx tvx;
  auto ruled = event1(1);
  ruled.ruleIds = {4};
  ruled.sentences[0].ruleDontCare = 0xFFFFFFFEu;
  ruled.sentences[0].ruleTrueOrFalse = 1;  // the rule must be false: fails without a callback
  auto channelled = event1(1);
  channelled.sentences[0].channels = 1;
  auto limited = event1(1);
  limited.sentences[0].fragments = {soundtools::TvxReference{1, {0}}};
  tvx.events = {ruled, channelled, limited};
  auto none = list1({1}, {{0}});
  none.uniqueGames = 1;
  none.perGame = 0.0f;  // no fragment in any game
  tvx.lists = {list1({1}, {{0}}), none};
  tvx.samples = samples(1);
  ASSERT_EQ(attach(t, tvx, loaded), 0);
  t.openLog(nullptr);
  reg(0, 0, 1);
  t.select(0u, 0u);
  EXPECT_TRUE(t.selected.empty());
  EXPECT_NE(g_text.find("Rule callback not set!"), std::string::npos);
  EXPECT_NE(g_text.find("Sentence 0 failed rule tests: 00000001"), std::string::npos);
  reg(0, 1, 1);
  t.select(0u, 2u);  // channel 2 against the mask 1
  EXPECT_TRUE(t.selected.empty());
  reg(0, 1, 1);
  t.select(0u, 0u);  // channel 0: any
  EXPECT_EQ(t.selected.size(), 1u);
  reg(0, 2, 1);
  t.select(0u, 0u);
  EXPECT_EQ(t.selected.size(), 1u);
  EXPECT_NE(g_text.find("Fragment list 1 failed: Max fragments per game exceeded"), std::string::npos);
}

TEST_F(TROVTest, TheOlderHalfOfTenCandidates) {
  // Twelve samples with distinct stamps (11 is the oldest, 0 the newest).
  Tvx tvx;
  tvx.events = {event1(1)};
  std::vector<uint32_t> leaf;
  for (uint32_t i = 0; i < 12; ++i) leaf.push_back(i);
  tvx.lists = {list1({1}, {leaf})};
  tvx.samples = samples(12);
  for (int i = 0; i < 12; ++i) tvx.samples[static_cast<size_t>(i)].timeStamp = 1000 - 10 * i;
  ASSERT_EQ(attach(t, tvx, loaded), 0);
  std::set<int> chosen;
  const uint32_t fl = static_cast<uint32_t>(loaded.control[16] | loaded.control[17] << 8);
  const uint32_t listOffset = static_cast<uint32_t>(loaded.control[fl] | loaded.control[fl + 1] << 8);
  for (unsigned seed = 1; seed < 200; ++seed) {
    std::srand(seed);
    const _TROV_fragmentParameter v{1, -1};
    chosen.insert(t.selectSample(listOffset, 1, &v));
  }
  EXPECT_EQ(chosen, (std::set<int>{7, 8, 9, 10, 11}));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(t.sampleFlags(i), 0) << i;  // the candidate marks are cleared
}

TEST_F(TROVTest, AnyValueSearchesEveryBranchADefaultCatchesTheRest) {
  Tvx tvx;
  auto any = event1(1);
  any.sentences[0].fragments = {soundtools::TvxReference{0, {-1}}};
  tvx.events = {event1(1), any};
  tvx.lists = {list1({-2, 1, 2}, {{0}, {1}, {2}})};
  tvx.samples = samples(3);
  ASSERT_EQ(attach(t, tvx, loaded), 0);
  std::set<uint32_t> seen;
  for (unsigned seed = 1; seed < 60; ++seed) {
    std::srand(seed);
    reg(0, 1, 0);
    t.select(0u, 0u);
    seen.insert(t.selected.back().sampleID);
  }
  EXPECT_EQ(seen, (std::set<uint32_t>{0, 1, 2}));
  seen.clear();
  for (unsigned seed = 1; seed < 30; ++seed) {
    std::srand(seed);
    reg(0, 0, 7);  // no key 7: the default branch only
    t.select(0u, 0u);
    seen.insert(t.selected.back().sampleID);
  }
  EXPECT_EQ(seen, (std::set<uint32_t>{0}));
  // The callback's record: offset and size from the table, the stamp now.
  const _t_callBackData& d = t.selected.back();
  EXPECT_EQ(d.dataSize, 16u);
  EXPECT_EQ(d.dataType, TROV_EXPORT_TYPE_PS2_STREAM);
  EXPECT_EQ(t.sampleTimeStamp(0), t.now);
  t.selected.clear();
  t.select(0, 0, 3);  // one past the samples
  EXPECT_TRUE(t.selected.empty());
  EXPECT_REPORT(reported("Bad sampleID\n"));
}

TEST_F(TROVTest, ControlDataThatLeavesItsBlockIsNotAttached) {
  Tvx tvx;
  tvx.events = {event1(1)};
  tvx.lists = {list1({1}, {{0, 1}})};
  tvx.samples = samples(2);
  const Bytes good = soundtools::writeTvx(tvx);
  const _TROV_fileHeader h = trovReadFileHeader(good.data());
  const struct {
    const char* what;
    size_t at;  // a control-data byte to change
    uint8_t value;
  } cases[] = {
      {"event count", 0, 9},        {"list count", 4, 9},           {"event array offset", 12, 0xF0},
      {"list array offset", 16, 0xF0},
  };
  for (const auto& c : cases) {
    Bytes control(good.begin() + h.controlDataOffset, good.begin() + h.controlDataOffset + h.controlDataSize);
    Bytes table(good.begin() + h.sampleTableOffset, good.begin() + h.sampleTableOffset + h.sampleTableSize);
    if (c.value) control[c.at] = c.value;
    TestTROV u;
    u.verifyVersion(&h);
    g_reports.clear();
    const int r = u.attachControlData(control.data(), h.controlDataSize, table.data(), h.sampleTableSize,
                                      static_cast<uint32_t>(good.size()));
    if (c.value) {
      EXPECT_EQ(r, 1) << c.what;
      EXPECT_FALSE(u.isAttached()) << c.what;
      EXPECT_REPORT(reported("controlDataValid")) << c.what;
    } else {
      EXPECT_EQ(r, 0) << c.what;
    }
  }
  // A leaf id past the samples, a table too small, offsets falling.
  Bytes control(good.begin() + h.controlDataOffset, good.begin() + h.controlDataOffset + h.controlDataSize);
  Bytes table(good.begin() + h.sampleTableOffset, good.begin() + h.sampleTableOffset + h.sampleTableSize);
  TestTROV u;
  u.verifyVersion(&h);
  EXPECT_EQ(u.attachControlData(control.data(), h.controlDataSize, table.data(), 24, 100000), 1);
  table[12] = 0;  // sample 1 before sample 0
  EXPECT_EQ(u.attachControlData(control.data(), h.controlDataSize, table.data(), h.sampleTableSize, 100000), 1);
  EXPECT_EQ(u.attachControlData(control.data(), h.controlDataSize, nullptr, 0, 100000), 1);
  // A header whose sample count reads as negative: the table's entry count
  // must not wrap to zero and let the leaf ids through.
  _TROV_fileHeader wrapped = h;
  wrapped.numSamples = 0xFFFFFFFFu;
  TestTROV w;
  w.verifyVersion(&wrapped);
  table = Bytes(good.begin() + h.sampleTableOffset, good.begin() + h.sampleTableOffset + h.sampleTableSize);
  EXPECT_EQ(w.attachControlData(control.data(), h.controlDataSize, table.data(), h.sampleTableSize, 100000), 1);
  EXPECT_FALSE(w.isAttached());
}

}  // namespace
