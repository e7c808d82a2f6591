#include "QuimblesGame.h"

#include "HUDManager.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesPauseMenu.h"
#include "SRBMemory.h"
#include "ZCore.h"

QuimblesGame* g_pQuimblesGame = nullptr;

namespace {

constexpr float kFadeInStep = -3.0f;
constexpr float kFadeOutStep = 3.0f;
constexpr float kDoorFadeStep = 5.0f;

}  // namespace

QuimblesGame::QuimblesGame() : m_pPauseMenu(nullptr), m_FadeMode(3) { g_pQuimblesGame = this; }

QuimblesGame::~QuimblesGame() {
  if (g_pQuimblesGame == this) g_pQuimblesGame = nullptr;
}

void QuimblesGame::setFadeMode(int mode) {
  m_FadeMode = mode;
  HUDManager* hud = HUDManager::existingInstance();
  switch (mode) {
    case 0:
      QuimblesFadingScreen::instance()->Fade(kFadeInStep);
      if (hud) hud->setGameMode(HUD_GAME_MODE_PLAY);
      break;
    case 2:
      QuimblesFadingScreen::instance()->Fade(kFadeOutStep);
      if (hud) hud->setGameMode(HUD_GAME_MODE_FADING);
      break;
    case 4:
      QuimblesFadingScreen::instance()->Fade(kDoorFadeStep);
      break;
    default:
      ZCore::dprintf("ERROR: wrong fade parameter for QuimblesGame::setFadeMode = %d\n", mode);
      break;
  }
}

void QuimblesGame::doFade() {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  fader->update();
  const float activity = fader->get_Activity();
  switch (m_FadeMode) {
    case 0:
      if (activity <= 0.0f) m_FadeMode = 1;
      break;
    case 2: {
      HUDManager* hud = HUDManager::existingInstance();
      if (activity >= 100.0f && !(hud && hud->onScreen())) m_FadeMode = 3;
      break;
    }
    case 4:
      if (activity >= 100.0f) m_FadeMode = 5;
      break;
    default:
      break;
  }
}

float QuimblesGame::getFadeActivity() const { return QuimblesFadingScreen::instance()->get_Activity(); }

float QuimblesGame::getFadeRate() const { return QuimblesFadingScreen::instance()->get_ActivityDirection(); }

void QuimblesGame::createPauseMenu() {
  if (!m_pPauseMenu) m_pPauseMenu = SRB_NEW QuimblesPauseMenu();
}

void QuimblesGame::deletePauseMenu() {
  delete m_pPauseMenu;
  m_pPauseMenu = nullptr;
}
