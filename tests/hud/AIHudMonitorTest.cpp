// The AI's HUD monitor over the HUD manager's action plates and health
// figure: signs turned on and off from the frame's sign bits, in the
// table's order, and the alarm from the siren.
#include "CAIManager.h"
#include "HUDGuy.h"
#include "HUDManager.h"
#include "HudFixture.h"
#include "QuimblesHUDActionPlate.h"

class AIHudMonitorTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    testing::internal::CaptureStdout();
    hud = HUDManager::instance();
    testing::internal::GetCapturedStdout();
    ai = CAIManager::instance();
    ai->m_HUD = HUD_DATA{};
    ai->m_DialogState = 0;
  }
  void TearDown() override {
    HUDManager::destroyInstanceForTest();
    HudTest::TearDown();
  }
  // One monitor step with this frame's bits (the previous frame's become
  // the old ones, as Evolve does).
  void monitor(uint16_t bits) {
    ai->m_HUD.HUDStatusOld = m_last;
    ai->m_HUD.HUDStatus = bits;
    ai->MonitorHUD();
    m_last = ai->m_HUD.HUDStatus;
  }
  int sign(int plate) { return hud->getPlate(plate)->get_CurrentStatus(); }

  HUDManager* hud = nullptr;
  CAIManager* ai = nullptr;
  uint16_t m_last = 0;
};

TEST_F(AIHudMonitorTest, ThePlatesAreBuiltWithTheirButtonsAndTypes) {
  const int buttons[HUDManager::kNumPlates] = {2, 2, 3, 0, 2, 2, 3, 1, 0, 3, 2};
  for (int i = 0; i < HUDManager::kNumPlates; ++i) {
    ASSERT_NE(hud->getPlate(i), nullptr);
    EXPECT_EQ(hud->getPlate(i)->get_ButtonID(), buttons[i]) << i;
    EXPECT_EQ(hud->getPlate(i)->get_Type(), i);
    EXPECT_EQ(sign(i), -1);
  }
  EXPECT_NE(hud->get_HUDGuy(), nullptr);
  EXPECT_NE(hud->get_HUDTimer(), nullptr);
}

TEST_F(AIHudMonitorTest, EachBitDrivesItsPlatesSign) {
  struct Case {
    uint16_t bit;
    int plate;
    int sign;
  };
  const Case cases[] = {{0x0001, 0, 0}, {0x0002, 1, 0}, {0x0100, 8, 0}, {0x0200, 9, 0}, {0x0400, 10, 0},
                        {0x0008, 4, 0}, {0x0800, 0, 1}, {0x0020, 4, 1}, {0x1000, 6, 0}, {0x0010, 5, 0},
                        {0x2000, 5, 1}, {0x4000, 2, 0}, {0x8000, 2, 1}, {0x0004, 7, 0}};
  for (const Case& c : cases) {
    monitor(c.bit);
    EXPECT_EQ(sign(c.plate), c.sign) << std::hex << c.bit;
    monitor(c.bit);  // set again: stays
    EXPECT_EQ(sign(c.plate), c.sign) << std::hex << c.bit;
    monitor(0);      // not set: down
    EXPECT_EQ(sign(c.plate), -1) << std::hex << c.bit;
  }
  // The two bits without a plate change nothing.
  monitor(0x00C0);
  for (int i = 0; i < HUDManager::kNumPlates; ++i) EXPECT_EQ(sign(i), -1);
}

TEST_F(AIHudMonitorTest, TwoBitsOfPlateZeroChangingTogetherFollowTheTableOrder) {
  monitor(0x0001);
  EXPECT_EQ(sign(0), 0);
  monitor(0x0800);  // TALK falls, HINT rises: HINT stays
  EXPECT_EQ(sign(0), 1);
  monitor(0x0001);  // TALK rises, HINT falls afterwards: no sign
  EXPECT_EQ(sign(0), -1);
}

TEST_F(AIHudMonitorTest, AConversationTakesEverySignDown) {
  monitor(0x0002 | 0x0004);
  EXPECT_EQ(sign(1), 0);
  EXPECT_EQ(sign(7), 0);
  ai->m_DialogState = 1;
  monitor(0x0002 | 0x0004);
  EXPECT_EQ(sign(1), -1);
  EXPECT_EQ(sign(7), -1);
  EXPECT_EQ(ai->m_HUD.HUDStatus, 0);
  ai->m_DialogState = 0;
  monitor(0x0002);
  EXPECT_EQ(sign(1), 0);
}

TEST_F(AIHudMonitorTest, TheAlarmMustBeAskedForInEveryFrame) {
  hud->get_HUDGuy()->Show(true);
  ai->m_HUD.Siren = 1;
  monitor(0);
  EXPECT_EQ(hud->get_HUDGuy()->get_ShowAlarm(), 1);
  EXPECT_EQ(ai->m_HUD.Siren, 0);
  ai->m_HUD.Siren = 4;
  monitor(0);
  EXPECT_EQ(hud->get_HUDGuy()->get_ShowAlarm(), 1);
  monitor(0);
  EXPECT_EQ(hud->get_HUDGuy()->get_ShowAlarm(), 0);
}
