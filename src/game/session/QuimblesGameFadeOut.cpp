// The old build's end-of-game fade-out (QuimblesGame::FadeOut): a blocking
// frame loop of its own that sends the HUD's pad buttons and plate signs
// away, covers the screen with the fader at 3 per frame and keeps drawing
// the frozen level until the cover is opaque and those pieces are gone.
//
// The loop runs no AI, level evolve, camera update, pad polling or sound
// frame. It is bounded: a piece that never reaches zero activity (one that
// other code keeps showing) ends it after kMaxFadeOutFrames frames with a
// line, the screen covered.
#include "QuimblesGame.h"

#include "GameTimer.h"
#include "HUDManager.h"
#include "Level.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"
#include "RWWrapper.h"
#include "ZCore.h"

namespace {

// The fader's step per frame: the cover is opaque after 34 frames.
constexpr float kFadeStep = 3.0f;

// The pad buttons and the action plates sent away, in their order.
constexpr int kButtons[] = {0, 1, 2};
constexpr int kPlates[] = {1, 0, 2};

bool piecesStillShowing(HUDManager* hud) {
  for (int i : kButtons)
    if (QuimblesHUDButton* button = hud->getButton(i))
      if (button->get_Activity() > 0.0f) return true;
  for (int i : kPlates)
    if (QuimblesHUDActionPlate* plate = hud->getPlate(i))
      if (plate->get_Activity() > 0.0f) return true;
  return false;
}

}  // namespace

void QuimblesGame::FadeOut() {
  HUDManager* hud = HUDManager::instance();
  for (int i : kButtons)
    if (QuimblesHUDButton* button = hud->getButton(i)) button->ShowButton(false);
  for (int i : kPlates)
    if (QuimblesHUDActionPlate* plate = hud->getPlate(i)) plate->ShowSign(-1);
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  fader->Fade(kFadeStep);
  RWWrapper* rw = RWWrapper::instance();
  for (int frame = 1;; ++frame) {
    if (g_GameTimer) g_GameTimer->tick();
    hud->update();
    fader->update();
    rw->beginRenderUpdate(true);
    Level::instance()->tempRender();
    rw->renderEntireWorld();
    rw->endRenderUpdate();
    rw->begin2dRenderUpdate(false);
    rw->render2d();
    hud->Render();
    fader->Render();
    rw->end2dRenderUpdate();
    rw->beginParallelRenderUpdate(false);
    rw->renderParallel();
    rw->endParallelRenderUpdate();
    rw->doRender();
    if (fader->get_Activity() >= 100.0f && !piecesStillShowing(hud)) break;
    if (frame >= kMaxFadeOutFrames) {
      ZCore::dprintf("WARNING: FadeOut: a HUD piece still shows after %d frames; the fade ends covered\n", frame);
      break;
    }
  }
  fader->reset();
}
