#include "QuimblesTallyScreen.h"

#include "FEModalScreen.h"
#include "FETallyMenu.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "HostFatal.h"
#include "PauseMenuBackground.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "SRBMemory.h"
#include "SorbelCameraManager.h"
#include "ZCore.h"
#include "ZInputManager.h"

QuimblesTallyScreen::QuimblesTallyScreen() : m_bInitialized(false), m_MMenu(nullptr) { initialize(); }

QuimblesTallyScreen::~QuimblesTallyScreen() {
  if (m_bInitialized) destroy();
}

bool QuimblesTallyScreen::initialize() {
  if (m_bInitialized) {
#if !defined(ZRELEASE)
    if (ZCore::failAssert("0", "QuimblesTallyScreen class is already initialized\n", "QuimblesTallyScreen", __LINE__))
      ZCore::trap();
#endif
    return false;
  }
  FETallyMenu* menu = SRB_NEW FETallyMenu();
  menu->set_Scale(ZVec2(0.18f, 0.29f));
  menu->set_iMode(0);
  menu->set_iLevelID(FE_GameInterface.getLevelToLoad());
  menu->initialize();
  PauseMenuBackground* background = SRB_NEW PauseMenuBackground();
  background->setTitle("INFO");
  menu->set_Bgr(background);
  menu->set_IsRoot(true);
  m_MMenu = menu;
  m_bInitialized = true;
  return true;
}

bool QuimblesTallyScreen::destroy() {
  delete m_MMenu;
  m_MMenu = nullptr;
  return true;
}

bool QuimblesTallyScreen::evolve(const GameTimer& timer) {
  if (!m_bInitialized || !m_MMenu) return false;
  femodal::stepDebugMenu();
  if (m_MMenu->Step() > 0) return false;
  SorbelCameraManager::instance()->update(timer);
  return true;
}

void QuimblesTallyScreen::Render() {
  if (m_MMenu) m_MMenu->RenderChildren();
}

bool QuimblesTallyScreen::makeChoice(GameTimer& timer) {
  host::RunningScreen running("QuimblesTallyScreen");
  if (femodal::hasAudio()) {
    femodal::setMusicVolume(127);
    femodal::queueMusic(kMusicFile);
  }
  if (m_MMenu) m_MMenu->Reset();
  // The menu's fade-in would start the full-screen fader; the tally shows
  // over a clear screen.
  QuimblesFadingScreen::instance()->reset();
  bool finished = false;
  while (!finished) {
    ZInputManager::instance()->update();
    timer.tick();
    finished = !evolve(timer);
    GameSound::instance()->gameFrame();
    femodal::drawFrame([&] { Render(); });
  }
  if (femodal::hasAudio()) {
    femodal::purgeAndDrainMusic();
    femodal::setMusicVolume(127);
  }
  return false;
}
