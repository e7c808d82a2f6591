// The framework drawn by the rasterising device against golden images (each
// reviewed by eye): three volume sliders at 0, 50 and 100 (the mute icon, a
// 63.5-unit bar, the full bar and the maximum icon) with their speakers, a
// yes/no dialog fully shown, the pause panel half-way through its show,
// and a cross hint at (360, 45, 0.3).
#include <string>

#include "FEButton.h"
#include "FEDialog.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FrontEndFixture.h"
#include "GameTextBase.h"
#include "Golden.h"
#include "GoldenFrames.h"
#include "PauseMenuBackground.h"
#include "QuimblesDialogBackground.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "rwdevice.h"

namespace {

class FrontEndGoldens : public GoldenFrames<FrontEndTest> {
};

TEST_F(FrontEndGoldens, SlidersAtZeroFiftyAndHundred) {
  int music = 0, sfx = 50, speech = 100;
  FEMenuMenu menu;
  menu.set_PositionInfo(ZVec3(300.0f, 330.0f, 90.0f));
  menu.addItem("MUSIC", &music, 0, 100, 5, nullptr);
  menu.addItem("SFX", &sfx, 0, 100, 5, nullptr);
  menu.addItem("SPEECH", &speech, 0, 100, 5, nullptr);
  menu.set_IsActive(true);
  menu.set_IsRoot(true);
  int word = FE_PAD_DOWN;  // the second line selected
  menu.set_fadeValue(100.0f);
  menu.Step(word);
  for (int i = 0; i < 30; ++i) {
    int none = 0;
    menu.Step(none);
    frame([&] { menu.RenderChildren(); });
  }
  EXPECT_TRUE(lastFrameIs("sliders_0_50_100"));
}

TEST_F(FrontEndGoldens, TheDialogFullyShown) {
  FEDialog dialog;
  dialog.set_Text(" %  %DO YOU REALLY%WANT TO%QUIT THE GAME?");
  dialog.addItem(GameTextBase::instance()->get_Text(4));
  dialog.addItem(GameTextBase::instance()->get_Text(1));
  dialog.set_Bgr(SRB_NEW QuimblesDialogBackground);
  dialog.set_IsActive(true);
  dialog.set_IsRoot(true);
  for (int i = 0; i < 60; ++i) {
    dialog.Step();
    frame([&] { dialog.RenderChildren(); });
  }
  EXPECT_EQ(dialog.get_fadeValue(), 100.0f);
  EXPECT_TRUE(lastFrameIs("dialog_shown"));
}

TEST_F(FrontEndGoldens, ThePausePanelAtHalfShow) {
  PauseMenuBackground background;
  background.setTitle("PAUSE");
  background.Show(true);
  for (int i = 0; i < 10; ++i) {
    int word = 0;
    background.Step(word);
  }
  frame([&] { background.Render(); });
  EXPECT_EQ(background.get_Activity(), 50.0f);
  EXPECT_TRUE(lastFrameIs("pause_panel_half"));
}

TEST_F(FrontEndGoldens, ACrossHint) {
  FEButton hint;
  hint.set_iButonID(0);
  hint.setDescription("SELECT");
  hint.set_Position(ZVec3(360.0f, 45.0f, 0.3f));
  hint.initialize();
  frame([&] { hint.Render(); });
  EXPECT_TRUE(lastFrameIs("hint_cross"));
}

}  // namespace
