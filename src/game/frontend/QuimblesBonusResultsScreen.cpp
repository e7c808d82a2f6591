#include "QuimblesBonusResultsScreen.h"

#include <cstring>

#include "CAIManager.h"
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEBonusResultsMenu.h"
#include "FEModalLoop.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "HostFatal.h"
#include "PauseMenuBackground.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SorbelCameraManager.h"
#include "ZCore.h"
#include "ZInputManager.h"

int restart_game_id = 0;

namespace {

// What evolve answers for a screen without its menu: as "QUIT".
constexpr int kQuitEntry = 2;

}  // namespace

QuimblesBonusResultsScreen::QuimblesBonusResultsScreen() : m_bInitialized(false), m_MMenu(nullptr) { initialize(); }

QuimblesBonusResultsScreen::~QuimblesBonusResultsScreen() {
  if (m_bInitialized) destroy();
}

bool QuimblesBonusResultsScreen::initialize() {
  if (m_bInitialized) {
#if !defined(ZRELEASE)
    if (ZCore::failAssert("0", "QuimblesBonusResultsScreen class is already initialized\n",
                          "QuimblesBonusResultsScreen", __LINE__))
      ZCore::trap();
#endif
    return false;
  }
  const int level = FE_GameInterface.getLevelToLoad();
  FEBonusResultsMenu* menu = SRB_NEW FEBonusResultsMenu();
  menu->set_DisplayMode(1);
  menu->set_PositionInfo(ZVec3(282.0f, 170.0f, 24.0f));
  menu->set_Scale(ZVec2(0.18f, 0.29f));
  menu->set_iMode(0);
  menu->set_iLevelID(level);
  PauseMenuBackground* background = SRB_NEW PauseMenuBackground();
#if !defined(QUIMBLES_OLDER)  // the older builds' pause panel carries no text title
  background->setTitle("SCORES");
#endif
  menu->set_Bgr(background);
  // The back result must never read as an item's id: the front end has
  // always made many items before a game, but a counter still at its first
  // values is moved past it.
  if (FEMenu::m_CurUniqueID <= FEBonusResultsMenu::kBackResult + 1)
    FEMenu::m_CurUniqueID = FEBonusResultsMenu::kBackResult + 2;
  restart_game_id = menu->addItem("PLAY AGAIN");
  menu->addItem("QUIT");
  // A score below zero counts as none: entered unsigned, it would take the
  // top of the table.
  const int screams = CAIManager::instance()->m_HUD.Screams;
  const int score = screams > 0 ? screams : 0;
  menu->set_iCurResult(score);
  SRBMemcard* card = SRBMemcard::instance();
  char name[kNameMax + 1];
  const char* selected = card->getSelection() >= 0 ? card->getSelectionName() : "";
  size_t length = 0;
  while (length < sizeof name - 1 && selected[length] != 0) ++length;
  std::memcpy(name, selected, length);
  name[length] = 0;
  menu->set_iCurPlace(card->enterScore(level, name, static_cast<uint32_t>(score)));
  menu->set_IsRoot(true);
  m_MMenu = menu;
  m_bInitialized = true;
  return true;
}

bool QuimblesBonusResultsScreen::destroy() {
  delete m_MMenu;
  m_MMenu = nullptr;
  return true;
}

int QuimblesBonusResultsScreen::evolve(const GameTimer& timer) {
  if (!m_bInitialized || !m_MMenu) return kQuitEntry;
#if !defined(ZRELEASE)
  if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
  const int r = m_MMenu->Step();
  if (r > 0) return r - restart_game_id + 1;
  SorbelCameraManager::instance()->update(timer);
  return 0;
}

QuimblesBonusResultsScreen* QuimblesBonusResultsScreen::s_running = nullptr;

int QuimblesBonusResultsScreen::makeChoice(GameTimer& timer) {
  // Named the running screen while its loop runs (a screen never opens
  // another of its kind, but the outer one comes back all the same).
  struct Running {
    QuimblesBonusResultsScreen* outer;
    explicit Running(QuimblesBonusResultsScreen* self) : outer(s_running) { s_running = self; }
    ~Running() { s_running = outer; }
  } current(this);
  host::RunningScreen running("QuimblesBonusResultsScreen");
  femodal::setMusicVolume(127);
  femodal::playMusic(kMusicFile);
  if (m_MMenu) m_MMenu->Reset();
  QuimblesFadingScreen::instance()->reset();
  int choice = 0;
  while (choice == 0) {
    ZInputManager::instance()->update();
    timer.tick();
    choice = evolve(timer);
    GameSound::instance()->gameFrame();
    femodal::renderFrame([&] {
      if (m_MMenu) m_MMenu->RenderChildren();
    });
  }
  femodal::drainMusic();
  femodal::setMusicVolume(127);
  return choice - 1;
}
