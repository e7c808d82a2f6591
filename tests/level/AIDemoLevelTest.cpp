// The demo level's AI through the level harness, with the HUD: the objects
// the tables make, the AI log and the HUD's signs and alarm frame by frame,
// and the pad steering "torvo". Every expected line and value comes from
// the demo tables (tools/ai/DemoAIDatabase.cpp) worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "HUDGuy.h"
#include "HUDManager.h"
#include "Level.h"
#include "QuimblesGameAI.h"
#include "QuimblesHUDActionPlate.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "support/LevelHarness.h"

namespace {

// The lines of `out` that the AI log printed.
std::vector<std::string> logLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("AI LOG >> ", 0) == 0) lines.push_back(line);
  return lines;
}

class AIDemoLevel : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options;
    options.dataRoot = m_demo.dataRoot();
    options.writeRoot = m_demo.writeRoot();
    options.hud = true;
    eePadPlug(0, EePadKind::Digital);
    eePadSetButtons(0, 0);
    eePadSetSticks(0, 128, 128, 128, 128);
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    m_loadOutput = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ai = CAIManager::instance();
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    eePadSetSticks(0, 128, 128, 128, 128);
    m_harness.reset();
  }
  SceneEntity* find(const char* name) { return m_harness->level()->findSceneEntity(ZSizedString<32>(name)); }
  std::string frame() {
    testing::internal::CaptureStdout();
    m_harness->runFrames(1);
    return testing::internal::GetCapturedStdout();
  }
  int pickupSign() { return HUDManager::existingInstance()->getPlate(1)->get_CurrentStatus(); }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  std::string m_loadOutput;
  CAIManager* ai = nullptr;
};

TEST_F(AIDemoLevel, TheTablesMakeTheirObjects) {
  EXPECT_EQ(m_loadOutput.find("***"), std::string::npos) << m_loadOutput;
  SceneEntity* torvo = find("torvo");
  ASSERT_NE(torvo, nullptr);
  EXPECT_EQ(p_Torvey, torvo);
  ASSERT_NE(ai->objectOf(torvo), nullptr);
  EXPECT_EQ(torvo->IndexOfObjectBlock, 0u);  // the first row: slot 0
  // crate01 has no state rows: no object, its look-up entry only.
  SceneEntity* crate = find("crate01");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(ai->objectOf(crate), nullptr);
  EXPECT_EQ(EntityLookUp[3].sceneEntity, crate);
  // Types 4 and 5 made their holders, hidden and static, with objects.
  for (const char* holder : {"ambentity", "musicentity"}) {
    SceneEntity* e = find(holder);
    ASSERT_NE(e, nullptr) << holder;
    EXPECT_TRUE(e->getProperties() & SceneEntity::PROPERTY_HIDDEN) << holder;
    EXPECT_TRUE(e->getProperties() & SceneEntity::PROPERTY_STATIC) << holder;
    EXPECT_NE(ai->objectOf(e), nullptr) << holder;
  }
}

TEST_F(AIDemoLevel, TheLogOfTorvosFirstFrames) {
  // Frame 1: torvo's state-0 row fires on INITIALIZE; its action switches
  // the log on (mask 5) after the trigger line's turn, so only the state
  // change (level 1) is printed.
  EXPECT_EQ(logLines(frame()), std::vector<std::string>({"AI LOG >> State change 0 - start to 1 - torvo walk"}));
  // From frame 2 on: the every-pass row (level 4); the crate is 360 away
  // and no JUMP is pressed.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(logLines(frame()), std::vector<std::string>({"AI LOG >> Trigger Description every pass true"}));
  EXPECT_EQ(ai->objectOf(find("torvo"))->loginfo, 5u);
  EXPECT_EQ(ai->objectOf(find("torvo"))->CUR_STATE, 1);
}

TEST_F(AIDemoLevel, PickupShowsWithin200OfTheCrateAndDrops) {
  frame();
  frame();
  SceneEntity* torvo = find("torvo");
  SceneEntity* crate = find("crate01");
  EXPECT_EQ(pickupSign(), -1);
  // 200 from the crate exactly: within.
  torvo->setPosition(crate->getPosition() + ZVec3(0.0f, 0.0f, -200.0f));
  std::string out = frame();
  EXPECT_EQ(pickupSign(), 0);
  EXPECT_EQ(ai->m_HUD.HUDStatus, 0x0002);
  EXPECT_EQ(logLines(out), std::vector<std::string>({"AI LOG >> Trigger Description every pass true",
                                                     "AI LOG >> Trigger Description near crate true"}));
  frame();
  EXPECT_EQ(pickupSign(), 0);
  torvo->setPosition(crate->getPosition() + ZVec3(0.0f, 0.0f, -201.0f));
  frame();
  EXPECT_EQ(pickupSign(), -1);
}

TEST_F(AIDemoLevel, ANewJumpRumblesPadZero) {
  frame();
  frame();
  const int before = eePadMotorState(0).directCount;
  eePadSetButtons(0, EE_PAD_X);
  frame();
  EXPECT_EQ(eePadMotorState(0).directCount, before + 1);
  EXPECT_EQ(eePadMotorState(0).direct[1], 255);
  frame();  // held: not new, no request
  EXPECT_EQ(eePadMotorState(0).directCount, before + 1);
}

TEST_F(AIDemoLevel, WumpelRunsOnTheDemoLevelsTables) {
  testing::internal::CaptureStdout();
  QuimblesGameAI::startLevel("wumpel");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("***"), std::string::npos) << out;
  EXPECT_EQ(ai->m_EntityCount, 6);
  EXPECT_NE(ai->objectOf(find("torvo")), nullptr);
  EXPECT_EQ(logLines(frame()), std::vector<std::string>({"AI LOG >> State change 0 - start to 1 - torvo walk"}));
}

}  // namespace

namespace {

TEST_F(AIDemoLevel, TheClosingFadeRunsOnlyTheAIsFadeOut) {
  frame();
  const unsigned counter = VEXFrameCounter;
  for (int mode : {2, 4}) {
    m_harness->setFadeMode(mode);
    EXPECT_EQ(frame(), "") << mode;
    const std::vector<eFrameStep>& ran = m_harness->lastFrameSteps();
    auto has = [&ran](eFrameStep s) { return std::find(ran.begin(), ran.end(), s) != ran.end(); };
    EXPECT_TRUE(has(eFrameStep::AIEvolveFadeOut)) << mode;
    for (eFrameStep s : {eFrameStep::LevelEvolveCollision, eFrameStep::AIEvolve, eFrameStep::CameraUpdate,
                         eFrameStep::LevelEvolve})
      EXPECT_FALSE(has(s)) << mode << " " << frameStepName(s);
    EXPECT_EQ(VEXFrameCounter, counter) << mode;  // no object pass
  }
  m_harness->setFadeMode(0);
  frame();
  EXPECT_EQ(VEXFrameCounter, counter + 1);
}

}  // namespace
