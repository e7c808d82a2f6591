// The game-options screens drawn by the rasterising device against golden
// images (each reviewed by eye): the audio options at music 80, effects 90
// and speech 100 with stereo on; the controller screen in preset 1 with its
// labels and lines; the centre screen with RIGHT held (its arrow lit).
#include <cstdlib>

#include "FEAudioOptionsMenu.h"
#include "FECenterScreenMenu.h"
#include "FEControllerMenu.h"
#include "FEMenuItem.h"
#include "Golden.h"
#include "OptionsScreensFixture.h"
#include "QuimblesApplicationSettings.h"
#include "RWWrapper.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

class OptionsGoldens : public OptionsScreens {
 protected:
  void SetUp() override {
    OptionsScreens::SetUp();
    m_device = &useRasterDevice(1);
    // The controller background's growth draws from the C library's
    // sequence: the same start for every run.
    std::srand(1);
  }
  // `frames` frames of the screen: step with no word, then drawn through
  // every phase.
  void show(FEMenu& menu, int frames) {
    for (int n = 0; n < frames; ++n) {
      frame(menu, 0);
      RWWrapper* rw = RWWrapper::instance();
      rw->beginRenderUpdate(true);
      rw->renderEntireWorld();
      rw->endRenderUpdate();
      rw->begin2dRenderUpdate(false);
      menu.RenderChildren();
      rw->render2d();
      rw->end2dRenderUpdate();
      rw->beginParallelRenderUpdate(false);
      rw->renderParallel();
      rw->endParallelRenderUpdate();
      rw->doRender();
      tick();
    }
  }
  testing::AssertionResult lastFrameIs(const char* name) {
    const rwraster::Frame shown = m_device->lastFrame();
    if (!shown.rgba) return testing::AssertionFailure() << "no frame shown";
    return rastertest::matchesGolden(name, shown.rgba, shown.width, shown.height);
  }
  rwraster::RasterDevice* m_device = nullptr;
};

TEST_F(OptionsGoldens, AudioOptionsAtEightyNinetyAndAHundred) {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  settings->setVolumeMusic(80);
  settings->setVolumeSFX(90);
  settings->setVolumeSpeech(100);
  settings->setAudioStereo(true);
  FEAudioOptionsMenu* menu = makeAudioMenu();
  menu->set_IsActive(true);
  menu->set_fadeDir(1);
  show(*menu, 40);
  EXPECT_EQ(menu->get_fadeValue(), 100.0f);
  EXPECT_TRUE(lastFrameIs("options_audio_80_90_100"));
  delete menu;
}

TEST_F(OptionsGoldens, ControllerScreenInPresetOneWithItsLines) {
  QuimblesApplicationSettings::instance()->setControllerSetup(1);
  QuimblesApplicationSettings::instance()->setControllerVibration(true);
  FEControllerMenu* menu = makeControllerMenu();
  menu->set_IsActive(true);
  menu->set_fadeDir(1);
  show(*menu, 40);
  EXPECT_EQ(menu->get_fadeValue(), 100.0f);
  EXPECT_TRUE(lastFrameIs("options_controller_preset1"));
  delete menu;
}

TEST_F(OptionsGoldens, CentreScreenWithTheRightArrowLit) {
  QuimblesApplicationSettings::instance()->setScreenOffset(0, 0);
  FECenterScreenMenu* menu = makeCenterScreenMenu();
  menu->set_IsActive(true);
  menu->set_fadeDir(1);
  show(*menu, 30);
  holdButtons(EE_PAD_RIGHT);
  show(*menu, 10);
  holdButtons(0);
  EXPECT_EQ(menu->get_fadeValue(), 100.0f);
  EXPECT_TRUE(lastFrameIs("options_centre_right_lit"));
  delete menu;
}

}  // namespace
