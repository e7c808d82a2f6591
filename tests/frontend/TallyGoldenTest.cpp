// The tally drawn by the rasterising device against a golden image
// (reviewed by eye): level 3 after a play of 60 coins, five mice (best time
// 12 s left) and four canisters, at frame 60 of the screen: the count at 40
// of 60 on the bar, the door still dim short of its threshold of 50 (the
// small coin over the bar at x 321), "5/5" and "TIME: 18.0" under the
// mouse, "4/5" under the canister, the left logo half fading in opaque and
// the right one towards half transparency, no total yet, no bonus-movie
// line, on the framed panel titled "INFO" over black.
#include "CAIManager.h"
#include "FETallyMenu.h"
#include "FEModalLoop.h"
#include "FrontEndFixture.h"
#include "Golden.h"
#include "HUDManager.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesTallyScreen.h"
#include "SRBMemcard.h"
#include "ZInputManager.h"
#include "rwdevice.h"

namespace {

class TallyGolden : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    m_level = FE_GameInterface.getLevelToLoad();
    SRBMemcard::instance()->reset();
    m_device = &useRasterDevice(1);
    placeParallelCamera();
  }
  void TearDown() override {
    FE_GameInterface.setLevelToLoad(m_level);
    SRBMemcard::instance()->reset();
    HUDManager::instance()->ResetValues();
    CAIManager::instance()->m_HUD = HUD_DATA{};
    FrontEndTest::TearDown();
  }
  rwraster::RasterDevice* m_device = nullptr;
  int m_level = 0;
};

TEST_F(TallyGolden, MidCount) {
  FE_GameInterface.setLevelToLoad(3);
  HUD_DATA& values = CAIManager::instance()->m_HUD;
  values.Screams = 60;
  values.Canisters = 4;
  HUDManager::instance()->ResetValues();
  HUDManager::instance()->updateBestMice(5, 12.0f);
  QuimblesTallyScreen screen;
  screen.get_Menu()->Reset();
  for (int n = 1; n <= 60; ++n) {
    holdButtons(0);
    ZInputManager::instance()->update();
    ASSERT_TRUE(screen.evolve(*g_GameTimer));
    femodal::renderFrame([&] { screen.Render(); });
    tick();
  }
  EXPECT_EQ(static_cast<FETallyMenu*>(screen.get_Menu())->get_iCurProgress(), 40);
  const rwraster::Frame shown = m_device->lastFrame();
  ASSERT_NE(shown.rgba, nullptr);
  EXPECT_TRUE(rastertest::matchesGolden("tally_mid_count", shown.rgba, shown.width, shown.height));
}

}  // namespace
