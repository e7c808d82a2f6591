// The 2-D screens drawn by the rasterising device against golden images
// (each reviewed by eye): the loading screen plain (with the ring of
// reports, or without it in the release form) and over the level's
// picture with the bar at 50 %, the speech box typing over the HUD in play,
// and the fader in its logo style half-way through a fade.
#include <string>

#include "Golden.h"
#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "HudFixture.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"

namespace {

class ScreenGoldens : public HudTest {
 protected:
  // The last frame the device showed, against the golden `name`.
  testing::AssertionResult lastFrameIs(const char* name) {
    const rwraster::Frame frame = m_device->lastFrame();
    if (!frame.rgba) return testing::AssertionFailure() << "no frame shown";
    return rastertest::matchesGolden(name, frame.rgba, frame.width, frame.height);
  }
  // One game frame: the HUD's and the fader's updates, then every render
  // phase with the HUD and the fader last in the 2-D pass, and the show.
  void gameFrame(HUDManager* hud, QuimblesFadingScreen* fader) {
    if (hud) hud->update();
    if (fader) fader->update();
    RWWrapper* rw = RWWrapper::instance();
    rw->beginRenderUpdate(true);
    rw->renderEntireWorld();
    rw->endRenderUpdate();
    rw->beginParallelRenderUpdate(false);
    rw->renderParallel();
    rw->endParallelRenderUpdate();
    rw->begin2dRenderUpdate(false);
    rw->render2d();
    if (hud) hud->Render();
    if (fader) fader->Render();
    rw->end2dRenderUpdate();
    rw->doRender();
    tick();
  }
  void SetUp() override {
    HudTest::SetUp();
    m_device = &useRasterDevice(1);
  }
  rwraster::RasterDevice* m_device = nullptr;
};

TEST_F(ScreenGoldens, LoadingScreenPlainAndOverThePicture) {
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  // Start-up: the plain screen, the ring of report lines under
  // "LOADING..."; the release form shows "LOADING..." alone.
  screen->Start(true);
  for (const char* line : {"Memory card checked", "Fonts read", "Front end sounds read"})
    printed([&] { screen->set_DebugingText(line); });
#if !defined(ZRELEASE)
  EXPECT_TRUE(lastFrameIs("loading_plain"));
#else
  EXPECT_TRUE(lastFrameIs("loading_plain_release"));
#endif
  screen->Finish();
  // A level: its picture, then the bar half full with "STANDBY" lit over
  // what the picture left on the screen.
  screen->Start(false);
  printed([&] { screen->setTexture(1); });
  screen->set_ProgressValue(50.0f);
  screen->Step(false);
  EXPECT_TRUE(lastFrameIs("loading_picture_50"));
}

// The HUD in play with the speech box open on a text of three sentences
// (six lines of the box).
HUDManager* openSpeechBox() {
  HUDManager* hud = HUDManager::instance();
  hud->setGameMode(0);
  HUDSpeechSystem* box = hud->get_HUDSpeech();
  box->addText(
      "Welcome to the desk floor, little Quimble. Tonight you scare the staff. "
      "Everybody on this floor works late, so stay out of the watcher's sight. "
      "Canisters lie about the hall; five of them open the office at the end.");
  box->Show(true);
  return hud;
}

TEST_F(ScreenGoldens, TheSpeechBoxTypingOverTheHudInPlay) {
  HUDManager* hud = nullptr;
  printed([&] { hud = openSpeechBox(); });
  // 120 frames (each show waits for its vertical blank): the plate open,
  // two of the three sentences typed (four lines) and the third begun.
  for (int i = 0; i < 120; ++i) gameFrame(hud, nullptr);
  EXPECT_TRUE(hud->get_HUDSpeech()->is_OnScreen());
  EXPECT_FALSE(hud->get_HUDSpeech()->is_TextOnScreen());
  EXPECT_TRUE(lastFrameIs("speech_box"));
}

TEST_F(ScreenGoldens, TheFaderHalfWayInItsLogoStyle) {
  HUDManager* hud = nullptr;
  printed([&] { hud = openSpeechBox(); });
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  fader->set_FadingStyle(1);
  // Held at full cover until the logo units have appeared (alpha up by 3
  // to 255 in 85 updates), then a fade away by 3: 17 updates from 100
  // leave 49.
  fader->Fade(0.0f);
  for (int i = 0; i < 86; ++i) gameFrame(hud, fader);
  EXPECT_EQ(fader->get_Activity(), 100.0f);
  fader->Fade(-3.0f);
  for (int i = 0; i < 17; ++i) gameFrame(hud, fader);
  EXPECT_FLOAT_EQ(fader->get_Activity(), 49.0f);
  EXPECT_TRUE(lastFrameIs("fader_half"));
}

}  // namespace
