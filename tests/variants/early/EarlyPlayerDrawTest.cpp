// How the oldest build draws its player and the other characters on the
// work floor. The character's set-up leaves every atomic's render flag off
// and its own render switches it on round its draw; the player's set-up
// flips it once more, so his flag stays on, the world's pass draws him and
// his own render's draw does nothing. Each is asked to draw exactly once a
// frame: never twice, never not at all.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "FreshPad.h"
#include "LevelHarness.h"
#include "Level.h"
#include "QuimblesFE_GameInterface.h"
#include "RWCharacterActorEntity.h"
#include "ZString.h"
#include "rwworld.h"

namespace {

std::map<RpAtomic*, RpAtomicCallBackRender>& inner() {
  static std::map<RpAtomic*, RpAtomicCallBackRender> callbacks;
  return callbacks;
}
std::map<RpAtomic*, int>& draws() {
  static std::map<RpAtomic*, int> counts;
  return counts;
}

RpAtomic* countingRender(RpAtomic* atomic) {
  ++draws()[atomic];
  return inner()[atomic](atomic);
}

RpAtomic* collect(RpAtomic* atomic, void* data) {
  static_cast<std::vector<RpAtomic*>*>(data)->push_back(atomic);
  return atomic;
}

class EarlyPlayerDraw : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    harness::plugFreshPad0();
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << out;
    run(30);
  }
  void TearDown() override {
    for (auto& entry : inner()) RpAtomicSetRenderCallBack(entry.first, entry.second);
    inner().clear();
    draws().clear();
    m_harness.reset();
    FE_GameInterface.setEndGameType(eEndGameNone);
  }
  void run(int frames) {
    testing::internal::CaptureStdout();
    m_harness->runFrames(frames);
    testing::internal::GetCapturedStdout();
  }
  std::vector<RpAtomic*> atomicsOf(const char* name) {
    std::vector<RpAtomic*> atomics;
    auto* character = static_cast<RWCharacterActorEntity*>(m_harness->level()->findSceneEntity(ZGString(name)));
    if (character && character->getClump()) RpClumpForAllAtomics(character->getClump(), collect, &atomics);
    return atomics;
  }
  void count(const std::vector<RpAtomic*>& atomics) {
    for (RpAtomic* atomic : atomics) {
      inner()[atomic] = RpAtomicGetRenderCallBack(atomic);
      RpAtomicSetRenderCallBack(atomic, countingRender);
    }
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
};

TEST_F(EarlyPlayerDraw, ThePlayersFlagStaysOnAndEveryCharacterIsDrawnOnceAFrame) {
  const std::vector<RpAtomic*> torvo = atomicsOf("torvo");
  const std::vector<RpAtomic*> male01 = atomicsOf("male01");
  ASSERT_FALSE(torvo.empty());
  ASSERT_FALSE(male01.empty());
  // Between frames: the player's flag on, another character's off.
  for (RpAtomic* atomic : torvo) EXPECT_NE(RpAtomicGetFlags(atomic) & rpATOMICRENDER, 0) << "torvo";
  for (RpAtomic* atomic : male01) EXPECT_EQ(RpAtomicGetFlags(atomic) & rpATOMICRENDER, 0) << "male01";
  count(torvo);
  count(male01);
  run(4);
  for (RpAtomic* atomic : torvo) EXPECT_EQ(draws()[atomic], 4) << "torvo";
  for (RpAtomic* atomic : male01) EXPECT_EQ(draws()[atomic], 4) << "male01";
  for (RpAtomic* atomic : torvo) EXPECT_NE(RpAtomicGetFlags(atomic) & rpATOMICRENDER, 0) << "torvo";
}

}  // namespace
