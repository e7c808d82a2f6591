// The older builds' speech-event engine tear-down and their sound library's
// bank-load start and event stealing, on the portable test interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../audio/PortableInterface.h"
#include "TROV.h"

namespace {

using namespace ZAudio;

// The engine on a fixed clock, its checks recorded.
class TestTROV : public TROV {
 public:
  int getMillisecondTicks() override { return 5000; }
  void trovPrintf(const char*, ...) override {}
  void trovFailAssert(const char* expression, const char*, const char*, int) override {
    reports.push_back(expression);
  }
  void onSelect(_t_callBackData*) {}
  std::vector<std::string> reports;
};

void noRule() {}
int ruleThunk(const ZFunctorBase&, _t_ruleQueryData*) { return 0; }

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// A speech file's blocks by hand: one event (priority 0, lifetime 10000 ms,
// no sentences, no parameters) and two samples of 16 bytes.
struct SpeechBlocks {
  std::vector<uint8_t> control = std::vector<uint8_t>(48, 0);
  std::vector<uint8_t> table = std::vector<uint8_t>(36, 0);
  SpeechBlocks() {
    put32(control, 0, 1);    // events
    put32(control, 4, 0);    // fragment lists
    put32(control, 12, 20);  // the event array
    put32(control, 16, 24);  // the list array (empty)
    put32(control, 20, 24);  // event 0
    put32(control, 28, 10000);
    for (uint32_t i = 0; i < 3; ++i) put32(table, 12 * i, 64 + 16 * i);
  }
};

int attach(TestTROV& t, SpeechBlocks& b) {
  _TROV_fileHeader h{{'T', 'V', 'E', 'X'}, kTrovVersion, 0, 48, 48, 36, 2};
  if (t.verifyVersion(&h) != 0) return 1;
  return t.attachControlData(b.control.data(), 48, b.table.data(), 36, 96);
}

TEST(OlderSpeechEngine, DeInitLeavesTheEngineAsFreshlyBuiltAndInitArmsItAgain) {
  TestTROV t;
  SpeechBlocks blocks;
  ASSERT_EQ(t.init(4, 8, 256), 0);
  ASSERT_EQ(attach(t, blocks), 0);
  t.registerSelectCallback(makeFunctor(static_cast<ZFunctor1<_t_callBackData*>*>(nullptr), t, &TestTROV::onSelect));
  t.registerRuleQueryCallback(ZFunctor1wRet<_t_ruleQueryData*, int>(ruleThunk, nullptr,
                                                                       &noRule,
                                                                       nullptr, 0));
  EXPECT_TRUE(t.hasSelectCallback());
  EXPECT_TRUE(t.hasRuleQueryCallback());
  t.openLog("speech");
  t.setGameNumber(7);
  const uint32_t none = 0;
  ASSERT_EQ(t.registerEvent(2, 0, &none, 0), 0);
  ASSERT_EQ(t.getEventCount(2), 1);

  t.deInit();
  EXPECT_EQ(t.getEventCount(2), 0);
  for (int q = 0; q < TROV::kMaxQueues; ++q) EXPECT_EQ(t.getCurrentThread(q), -1) << q;
  EXPECT_EQ(t.getEventBuffer(), nullptr);
  EXPECT_EQ(t.getGameNumber(), 1u);
  EXPECT_FALSE(t.isAttached());
  EXPECT_EQ(t.getNumSamples(), 0);
  EXPECT_EQ(t.getNumEvents(), 0u);
  EXPECT_FALSE(t.hasSelectCallback());
  EXPECT_FALSE(t.hasRuleQueryCallback());
  EXPECT_FALSE(t.isLogOpen());
  // The blocks are their loader's: untouched.
  EXPECT_EQ(blocks.control[0], 1);
  // Nothing to register on until it is armed again; a second tear-down is
  // harmless.
  t.reports.clear();
  EXPECT_EQ(t.registerEvent(2, 0, &none, 0), 1);
  EXPECT_FALSE(t.reports.empty());
  t.deInit();

  ASSERT_EQ(t.init(4, 8, 256), 0);
  ASSERT_EQ(attach(t, blocks), 0);
  EXPECT_EQ(t.getNumSamples(), 2);
  EXPECT_EQ(t.registerEvent(2, 0, &none, 0), 0);
  EXPECT_EQ(t.getEventCount(2), 1);
}

TEST(OlderSpeechEngine, RemoveControlDataDetachesOnly) {
  TestTROV t;
  SpeechBlocks blocks;
  ASSERT_EQ(t.init(4, 8, 256), 0);
  ASSERT_EQ(attach(t, blocks), 0);
  t.setGameNumber(3);
  t.removeControlData();
  EXPECT_FALSE(t.isAttached());
  EXPECT_EQ(t.getNumSamples(), 0);
  EXPECT_EQ(t.getGameNumber(), 3u);  // the rest stays
  EXPECT_NE(t.getEventBuffer(), nullptr);
  EXPECT_EQ(t.sampleFlags(0), 0);
  EXPECT_EQ(t.fragmentsAvailableThisGame(0), 0);
}

// ---- the sound library ---------------------------------------------------

class OlderSndLibrary : public testing::Test {
 protected:
  void SetUp() override {
    si = audiotest::PortableInterface::make();
    ASSERT_EQ(si->initialize(), SNDLIB_ErrOK);
    SndInterface_Base::asyncParms().state = ASYNC_BANKLOAD_STATE_INACTIVE;
  }
  void TearDown() override {
    SndInterface_Base::asyncParms().state = ASYNC_BANKLOAD_STATE_INACTIVE;
    delete si;
  }
  audiotest::PortableInterface* si = nullptr;
};

TEST_F(OlderSndLibrary, LoadSndBankStartsWithTheNextHandleAndRefusesBusyFullAndLongPaths) {
  si->m_nextBankHandle = 40;
  const uint8_t bytes[16] = {};
  SndLibFileMemory file(bytes, 16);
  int handle = 0;
  ASSERT_EQ(si->loadSndBank(&handle, 4096, "level/dreskflr.bnk", 12, 3, &file), SNDLIB_ErrOK);
  EXPECT_EQ(handle, 41);
  EXPECT_EQ(si->m_nextBankHandle, 41);
  const _AsyncLoadParms& p = SndInterface_Base::asyncParms();
  EXPECT_EQ(p.state, 1u);
  EXPECT_STREQ(p.path, "level/dreskflr.bnk");
  EXPECT_EQ(p.pFile, &file);
  EXPECT_EQ(p.usingUsersFileInstance, 1);
  EXPECT_EQ(p.fileOffset, 12u);
  EXPECT_EQ(p.bufferSize, 4096);
  EXPECT_EQ(p.filePriority, 3);
  EXPECT_EQ(p.bankHandle, 41);

  // A second load while the first runs: busy, nothing changed.
  int second = -7;
  EXPECT_EQ(si->loadSndBank(&second, 2048, "other.bnk", 0, 0, nullptr), SNDLIB_ErrorLoadInProgress);
  EXPECT_EQ(second, -7);
  EXPECT_EQ(si->m_nextBankHandle, 41);
  EXPECT_STREQ(p.path, "level/dreskflr.bnk");
  EXPECT_TRUE(si->reports.empty());  // refused by its result, not a check

  // Every bank record used: full.
  SndInterface_Base::asyncParms().state = ASYNC_BANKLOAD_STATE_INACTIVE;
  for (int i = 0; i < si->getOptions()->maxBanks; ++i) si->m_bank[i].m_handle = 100 + i;
  EXPECT_EQ(si->loadSndBank(&second, 2048, "other.bnk", 0, 0, nullptr), SNDLIB_OperationFailed);
  EXPECT_EQ(p.state, 0u);
  for (int i = 0; i < si->getOptions()->maxBanks; ++i) si->m_bank[i].m_handle = 0;

  // The path field holds 255 characters: 256 or more start nothing.
  const std::string fits(255, 'a'), longer(256, 'a');
  EXPECT_EQ(si->loadSndBank(&second, 2048, longer.c_str(), 0, 0, nullptr), SNDLIB_OperationFailed);
  EXPECT_EQ(p.state, 0u);
  EXPECT_EQ(si->m_nextBankHandle, 41);
  EXPECT_EQ(second, -7);
  ASSERT_EQ(si->loadSndBank(&second, 2048, fits.c_str(), 0, 0, nullptr), SNDLIB_ErrOK);
  EXPECT_EQ(second, 42);
  EXPECT_EQ(p.usingUsersFileInstance, 0);
  EXPECT_EQ(p.pFile, nullptr);
}

// Every event taken from the free list and put on the active list with a
// timbre of the given priority, head first (the list's lowest).
std::vector<_SndEvent*> fillActive(SndInterface_Base& si, _TimbreData& headTimbre, _TimbreData& restTimbre) {
  std::vector<_SndEvent*> taken;
  _SndEvent* e = nullptr;
  while (si.m_freeEvents->m_numItems > 0 && si.m_freeEvents->removeFromHead(&e)) {
    e->m_timbre = taken.empty() ? &headTimbre : &restTimbre;
    e->m_handle = 500 + static_cast<int>(taken.size());
    e->m_platformHandle = 9;
    e->m_randomVolume = 5;
    si.m_events->insertItemAtTail(e);
    taken.push_back(e);
  }
  return taken;
}

TEST_F(OlderSndLibrary, GetFreeEventStealsOnlyFromAHeadAtOrBelowThePriority) {
  // A free event first, while there is one.
  ASSERT_GT(si->m_freeEvents->m_numItems, 0);
  const int freeBefore = si->m_freeEvents->m_numItems;
  _SndEvent* fromFree = si->getFreeEvent(0);
  ASSERT_NE(fromFree, nullptr);
  EXPECT_EQ(si->m_freeEvents->m_numItems, freeBefore - 1);
  si->m_freeEvents->insertItemAtTail(fromFree);

  struct Case {
    u8 headPriority;
    u8 asked;
    bool stolen;
  } cases[] = {{5, 6, true}, {5, 5, true}, {5, 4, false}, {0, 0, true}, {255, 254, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "head " << int(c.headPriority) << " asked " << int(c.asked));
    _TimbreData head{}, rest{};
    head.priority = c.headPriority;
    rest.priority = 255;
    std::vector<_SndEvent*> active = fillActive(*si, head, rest);
    ASSERT_FALSE(active.empty());
    si->calls.clear();
    _SndEvent* e = si->getFreeEvent(c.asked);
    if (c.stolen) {
      ASSERT_EQ(e, active[0]);
      ASSERT_EQ(si->calls.size(), 1u);
      EXPECT_EQ(si->calls[0], "kill 500");
      EXPECT_EQ(si->m_events->m_phead, active.size() > 1 ? active[1] : nullptr);
      EXPECT_EQ(e->m_pnext, nullptr);
      EXPECT_EQ(e->m_pprev, nullptr);
      EXPECT_EQ(e->m_handle, 0);
      EXPECT_EQ(e->m_timbre, nullptr);
      EXPECT_EQ(e->m_randomVolume, 0);
      EXPECT_EQ(e->m_status, SNDLIB_VOICE_STATUS_STOPPED);
      EXPECT_EQ(e->m_platformHandle, 9);  // this build leaves the platform's fields
      si->m_freeEvents->insertItemAtTail(e);
    } else {
      EXPECT_EQ(e, nullptr);
      EXPECT_TRUE(si->calls.empty());
      EXPECT_EQ(si->m_events->m_phead, active[0]);
    }
    // Back to the free list for the next case.
    for (_SndEvent* a : active)
      if (a != e && si->m_events->remove(a)) si->m_freeEvents->insertItemAtTail(a);
  }
}

}  // namespace
