// The function codes that reach the HUD: coins and canisters with their
// awards, the scare challenge's timer, scares and awards, the pad buttons.
// The AI runs the demo level's database with no level loaded (objects
// exist, none has an entity); expected values are the codes' rules worked
// by hand.
#include <cstring>

#include "CAIManager.h"
#include "Game_SndInterface.h"
#include "HUDAwardEffect.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HudFixture.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesGame.h"
#include "QuimblesHUDButton.h"

namespace {

// A state row firing no action.
struct Row {
  uint8_t bytes[STATE_TABLE::kSize] = {};
  STATE_TABLE view() const { return STATE_TABLE{bytes}; }
};

}  // namespace

class AIFunctionHudTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The AI runs as after a failed start-up of sound: no interface is made.
    Game_SndInterface::refuseInstance();
    testing::internal::CaptureStdout();
    CAIManager::destroyInstanceForTest();
    hud = HUDManager::instance();
    ai = CAIManager::instance();
    ai->InitAI();
    const char loaded = ai->LoadStates("levels/dreskflr/dreskflr.ai");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 0);
    ASSERT_NE(ai->m_ObjectList, nullptr);
    FE_GameInterface.setLevelToLoad(3);
  }
  void TearDown() override {
    FE_GameInterface.setLevelToLoad(1);
    printed([] { CAIManager::destroyInstanceForTest(); });
    HUDManager::destroyInstanceForTest();
    Game_SndInterface::allowInstanceForTest();
    HudTest::TearDown();
  }
  void function(int code, int parameter) {
    printed([&] { ai->DoFunction(static_cast<short>(code), static_cast<short>(parameter), Row().view()); });
  }
  // The award texts waiting in the effect's queue, in order.
  std::vector<std::string> awards() {
    std::vector<std::string> texts;
    for (int i = 0; const char* t = hud->get_HUDAward()->get_AwardText(i); ++i)
      if (t[0]) texts.push_back(t);
    return texts;
  }
  static std::string award(int kind) { return HUDAwardEffect::awardText(kind); }

  HUDManager* hud = nullptr;
  CAIManager* ai = nullptr;
};

TEST_F(AIFunctionHudTest, CoinsToOneHundredGiveAwardThreeBelowLevelTwenty) {
  ai->m_HUD.Screams = 99;
  function(24, 1);
  EXPECT_EQ(ai->m_HUD.Screams, 100);
  EXPECT_EQ(awards(), std::vector<std::string>({award(3)}));
  // Every later addition tests again.
  function(24, 1);
  EXPECT_EQ(awards(), std::vector<std::string>({award(3), award(3)}));

  HUDManager::destroyInstanceForTest();
  hud = HUDManager::instance();
  FE_GameInterface.setLevelToLoad(20);
  ai->m_HUD.Screams = 99;
  function(24, 1);
  EXPECT_EQ(ai->m_HUD.Screams, 100);
  EXPECT_TRUE(awards().empty());
}

TEST_F(AIFunctionHudTest, CanistersToFiveGiveAwardOneAndShowFive) {
  ai->m_HUD.Canisters = 4;
  function(75, 3);
  // Award kind 1 sets the count to 5 before the counter shows it.
  EXPECT_EQ(ai->m_HUD.Canisters, 5);
  EXPECT_EQ(awards(), std::vector<std::string>({award(1)}));
}

TEST_F(AIFunctionHudTest, TheScareChallengesTimerScaresAndAwards) {
  HUDMouseTimer* timer = hud->get_HUDTimer();
  ai->m_HUD.FastestTime = 10;
  function(76, 30);
  EXPECT_TRUE(timer->get_bActive());
  EXPECT_EQ(timer->getSeconds(), 30.5f);
  for (int i = 0; i < 5; ++i) function(73, 1);
  // The first time in the level: award 0; 30 seconds left beat the best 10:
  // award 4.
  EXPECT_EQ(awards(), std::vector<std::string>({award(0), award(4)}));
  EXPECT_EQ(ai->m_HUD.Scares, 5);
  EXPECT_EQ(ai->m_HUD.FastestTime, 30);
  EXPECT_EQ(ai->m_TopScareFlg, 1);
  // Another scare: no award 0 again, and 30 does not beat 30.
  function(73, 1);
  EXPECT_EQ(awards().size(), 2u);

  function(78, -20);
  EXPECT_EQ(timer->getSeconds(), 10.0f);
  EXPECT_TRUE(timer->get_bActive());
  function(78, -11);
  EXPECT_FALSE(timer->get_bActive());
  EXPECT_EQ(ai->m_HUD.Scares, 0);
  function(76, 5);
  function(77, 0);
  EXPECT_FALSE(timer->get_bActive());
  EXPECT_EQ(ai->m_HUD.Timer, -1);
}

// Code 82 lights the pad button of its index, 0 to 3: white at once (the
// buttons start grey); other parameters light none.
TEST_F(AIFunctionHudTest, PadButtonsLitByIndex) {
  for (int parameter : {-1, 4, 1, 3}) function(82, parameter);
  struct Case {
    int button;
    bool lit;
  };
  const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
  const uint32_t white = ZColor(255, 255, 255, 255).m_rgba.asU32;
  for (const Case& c : cases) {
    QuimblesHUDButton* button = hud->getButton(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    EXPECT_EQ(button->get_CurColor().m_rgba.asU32 == white, c.lit) << c.button;
  }
}

// Codes 58 and 59: fade mode 4, the screen to black at step 5 while the HUD
// stays as it is; fade mode 0, in from black at step -3, the HUD back to
// its play mode.
TEST_F(AIFunctionHudTest, ScreenFadesWhilePlayGoesOn) {
  QuimblesGame game;
  hud->setGameMode(HUD_GAME_MODE_SPEECH);
  struct Case {
    int code, fadeMode;
    float step;
    int hudMode;
  };
  const Case cases[] = {{58, 4, 5.0f, HUD_GAME_MODE_SPEECH}, {59, 0, -3.0f, HUD_GAME_MODE_PLAY}};
  for (const Case& c : cases) {
    function(c.code, 0);
    EXPECT_EQ(game.getFadeMode(), c.fadeMode) << c.code;
    EXPECT_EQ(QuimblesFadingScreen::instance()->get_ActivityDirection(), c.step) << c.code;
    EXPECT_EQ(hud->get_iGameMode(), c.hudMode) << c.code;
  }
}
