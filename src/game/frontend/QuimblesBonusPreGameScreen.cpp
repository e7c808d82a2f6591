/*
 * Runs the rules menu as a modal loop until it reports that it has left. The constructor builds
 * the menu through initialize, makeChoice resets it and repeats the frame, and evolve advances it
 * and says whether to go on. The menu pointer and m_bInitialized are the state they share, and
 * both are checked before the menu is stepped.
 */
#include "QuimblesBonusPreGameScreen.h"

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEBonusPreGameMenu.h"
#include "FEModalLoop.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "HUDManager.h"
#include "HostFatal.h"
#include "PauseMenuBackground.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "SRBMemory.h"
#include "SorbelCameraManager.h"
#include "ZCore.h"
#include "ZInputManager.h"

QuimblesBonusPreGameScreen::QuimblesBonusPreGameScreen() : m_bInitialized(false), m_MMenu(nullptr) { initialize(); }

QuimblesBonusPreGameScreen::~QuimblesBonusPreGameScreen() {
  if (m_bInitialized) destroy();
}

bool QuimblesBonusPreGameScreen::initialize() {
  if (m_bInitialized) {
#if !defined(ZRELEASE)
    if (ZCore::failAssert("0", "QuimblesBonusPreGameScreen class is already initialized\n", "QuimblesBonusPreGameScreen",
                          __LINE__))
      ZCore::trap();
#endif
    return false;
  }
  FEBonusPreGameMenu* menu = SRB_NEW FEBonusPreGameMenu();
  menu->set_DisplayMode(1);
  menu->set_Scale(ZVec2(0.18f, 0.29f));
  menu->set_iLevelID(FE_GameInterface.getLevelToLoad());
  PauseMenuBackground* background = SRB_NEW PauseMenuBackground();
#if !defined(QUIMBLES_OLDER)  // the older builds' pause panel carries no text title
  background->setTitle("RULES");
#endif
  menu->set_Bgr(background);
  menu->initialize();
  menu->set_IsRoot(true);
  m_MMenu = menu;
  m_bInitialized = true;
  return true;
}

// m_bInitialized stays true, so a later initialize refuses to build a second menu, and evolve
// answers false because the pointer is null.
bool QuimblesBonusPreGameScreen::destroy() {
  delete m_MMenu;
  m_MMenu = nullptr;
  return true;
}

bool QuimblesBonusPreGameScreen::evolve(const GameTimer& timer) {
  if (!m_bInitialized || !m_MMenu) return false;
#if !defined(ZRELEASE)
  if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
  // A positive result means the menu has left, so the camera and the HUD are not updated on that
  // last frame.
  if (m_MMenu->Step() > 0) return false;
  SorbelCameraManager::instance()->update(timer);
  if (HUDManager* hud = HUDManager::existingInstance()) hud->update();
  return true;
}

bool QuimblesBonusPreGameScreen::makeChoice(GameTimer& timer) {
  host::RunningScreen running("QuimblesBonusPreGameScreen");
  femodal::setMusicVolume(127);
  if (m_MMenu) m_MMenu->Reset();
  QuimblesFadingScreen::instance()->reset();
  bool finished = false;
  while (!finished) {
    ZInputManager::instance()->update();
    timer.tick();
    // The flag is tested only at the top of the loop, so the frame on which the menu leaves still
    // gets its sound update and is drawn.
    finished = !evolve(timer);
    femodal::queueMusicWhenIdle(kMusicFile);
    GameSound::instance()->gameFrame();
    femodal::renderFrame([&] {
      if (m_MMenu) m_MMenu->RenderChildren();
    });
  }
  femodal::drainMusic();
  return false;
}
