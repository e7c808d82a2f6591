#include "QuimblesGame.h"

#include <cctype>
#include <string>

#include <cmath>

#include "CAIManager.h"
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#if defined(QUIMBLES_VARIANT_EARLY)
#include "InlineScriptManager.h"
#include "InlineScripts.h"
#endif
#include "Level.h"
#include "QuimblesDebugSwitches.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesGameAI.h"
#include "QuimblesLevelLoader.h"
#include "ZBuildVariant.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesPauseMenu.h"
#include "QuimblesPlayerCharacterActorEntity.h"
#include "RWTextureRead.h"
#include "RWWrapper.h"
#include "SRBGameMode.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "Shadow.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "SubSystemCameraAdapter.h"
#include "StoryCamera.h"
#include "ZController.h"
#include "ZBuildVariant.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "rwtexture.h"

QuimblesGame* g_pQuimblesGame = nullptr;
float tps = 0.0f;

namespace {

constexpr float kFadeInStep = -3.0f;
constexpr float kFadeOutStep = 3.0f;
constexpr float kDoorFadeStep = 5.0f;

// Seconds without input after which the game pauses, and how far off its
// centre (0.5) a stick axis counts as input.
constexpr double kIdleSeconds = 300.0;
constexpr float kStickDeadZone = 0.1f;

// The pause menu's camera debug switch (result 4), for the whole run.
bool s_cameraDebug = false;

// A failed assertion of the session's start or end: its report where
// assertions are built (printed; the session answers false instead of
// stopping the program, as it must not go on without what is missing).
void reportFailure(const char* expression, const char* message, int line) {
#if !defined(ZRELEASE)
  ZCore::failAssert(expression, message, "QuimblesGame", line);
  ZCore::dprintf("%s\n", ZCore::lastAssertReport());
#else
  (void)expression;
  (void)message;
  (void)line;
#endif
}

// Pad 0 of the application's input manager, or null.
ZController* pad0() {
  ZInputManager* input = ZInputManager::existingInstance();
  return input ? input->getController(0) : nullptr;
}

void stopRumble() {
  if (ZController* pad = pad0()) pad->setRumble(0.0f);
}

// Adds a line bound to `value` directly under "MAIN MENU" unless a line of
// that text exists anywhere in the debug menu.
void addRateLine(const char* text, float* value) {
#if !defined(ZRELEASE)
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  DebugMenuMenu* main = root ? root->findMenu("MAIN MENU") : nullptr;
  if (main && !root->findItem(text)) main->addItem(text, value, 0.0f, 0.0f, 0.0f);
#else
  (void)text;
  (void)value;
#endif
}

// Deletes the first line of that text anywhere in the debug menu.
void removeLine(const char* text) {
  DebugMenu* menu = DebugMenu::existingInstance();
  DebugMenuMenu* root = menu ? menu->get_pMenu() : nullptr;
  if (!root) return;
  if (DebugMenuItem* line = root->findItem(text)) delete line;
}

// The level's name for a level number, as the session keeps it.
ZSizedString<16> levelNameOf(int level) { return ZSizedString<16>(QuimblesLevelLoader::getLevelName(level).getAsChar()); }

}  // namespace

QuimblesGame::QuimblesGame()
    : m_pPlayer(nullptr),
      m_bInitialized(0),
      m_pPauseMenu(nullptr),
      m_FadeMode(3),
      m_PauseMenu_Mode(0),
      m_fAutoPauseTime(0.0f),
      m_pTimer(nullptr),
      m_bPauseFrame(false),
      m_ran{},
      m_numRan(0) {
#if !defined(QUIMBLES_VARIANT_EARLY)
  // The level's picture (the oldest build's screen has none).
  if (QuimblesLoadingScreen* screen = QuimblesLoadingScreen::existingInstance())
    screen->setTexture(FE_GameInterface.getLevelToLoad());
#endif
  g_pQuimblesGame = this;
}

QuimblesGame::~QuimblesGame() {
  if (g_pQuimblesGame == this) g_pQuimblesGame = nullptr;
}

void QuimblesGame::report(const char* text, float progress) {
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::existingInstance();
  if (!screen) return;
  screen->set_DebugingText(text);
  if (progress >= 0.0f) screen->set_ProgressValue(progress);
}

// ---- the level's start and end ----------------------------------------------------------------

bool QuimblesGame::initialize() {
  // A second start fails before it changes anything (the game mode and the
  // HUD's values of the running level included).
  if (m_bInitialized) {
    reportFailure("0", "QuimblesGame class is already initialized\n", __LINE__);
    return false;
  }
  SRBGameMode::reset();
  HUDManager* hud = HUDManager::existingInstance();
  if (hud) hud->ResetValues();
  report("Pause stuff init", 2.66f);
  m_pPauseMenu = SRB_NEW QuimblesPauseMenu();
  report("HUD stuff init", 2.8f);
  if (hud) hud->Show(true);
  addRateLine("FPS", &tps);
  addRateLine("FPS MAIN LOOP", &VexTimer[0].TimerInFPS);

  const int levelNumber = FE_GameInterface.getLevelToLoad();
  const ZSizedString<16> levelName = levelNameOf(levelNumber);
  RWWrapper* rw = RWWrapper::instance();
  rw->setTextureDictionary(0, levelName.getAsChar());
  report("SWAD read", 10.42f);
  GameSound::instance()->loadLevelWad(levelName.getAsChar());
  report("WAD read", 20.42f);
  // The package's result is not looked at: a level without one loads what
  // its files give (its models are then missing).
  rw->initializeWad(levelName);

  Level* level = nullptr;
  {
    QuimblesLevelLoader loader;
    QuimblesLevelLoaderComponentFactory factory;
    report("Level loading", 43.68f);
    level = loader.loadLevel(static_cast<uint32_t>(levelNumber), factory, nullptr);
    if (!level) {
      reportFailure("0", "Failed to allocate the Level class\n", __LINE__);
      undoInitialize();
      return false;
    }
    report("Level Part 2 loading", 44.56f);
    loader.loadLevel(static_cast<uint32_t>(levelNumber), factory, level);
    report("Level Part 3 loading", 47.67f);
    // The older builds' loader chooses at most two files: a third pass
    // would read the .lv2 again.
    if constexpr (!ZBuildVariant::kOlder) loader.loadLevel(static_cast<uint32_t>(levelNumber), factory, level);
  }
  level->initialize();
  FE_GameInterface.setEndGameType(eEndGameNone);
  m_PauseMenu_Mode = 0;
  rw->saveTextureDictionary(0, levelName.getAsChar());

  SceneEntity* follow = level->findSceneEntity(FE_GameInterface.getCharacterToFollow());
  if constexpr (ZBuildVariant::kOlder) {
    // The older front ends hand over "Torvo"; the levels name him in lower
    // case, so the name is also looked up that way.
    if (!follow) {
      std::string lower = FE_GameInterface.getCharacterToFollow().getAsChar();
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      follow = level->findSceneEntity(ZGString(lower.c_str()));
    }
  }
  if (!follow) {
    reportFailure("bum", "\nCharacter to follow (Probably 'torvo') not found\n", __LINE__);
    undoInitialize();
    return false;
  }
  SorbelCamera* defaultCamera = SorbelCameraManager::instance()->getpDefaultCamera();
  if (!defaultCamera) {
    reportFailure("defaultCamera", "\nNo camera found\n", __LINE__);
    undoInitialize();
    return false;
  }
  defaultCamera->setSubject(follow);
  defaultCamera->setDoCollisionDetection(FE_GameInterface.getCameraCollisionFlag());
  m_pPlayer = dynamic_cast<QuimblesPlayerCharacterActorEntity*>(level->findSceneEntity(ZSizedString<16>("torvo")));
  if (!m_pPlayer) {
    reportFailure("0", "Could not find the main character in the level data\n", __LINE__);
    undoInitialize();
    return false;
  }

  report("input init", 70.73f);
  ZInputManager::instance();
  report("Scripts init", -1.0f);
#if defined(QUIMBLES_VARIANT_EARLY)
  InstallInlineScripts(FE_GameInterface.getLevelToLoad());
#endif
  // The AI reset and its two databases: the level's, else level 1's.
  report("AI Init", -1.0f);
  CAIManager* ai = CAIManager::instance();
  ai->InitAI();
  ai->LoadStates(QuimblesGameAI::databasePath(levelName.getAsChar(), ".ai").getAsChar());
  report("Speech Init", 98.22f);
  ai->LoadSpeechStates(QuimblesGameAI::databasePath(levelName.getAsChar(), ".dlg").getAsChar());
  report("Shadows init", 100.0f);
  Shadow::InitShadows();
  setFadeMode(0);
  m_bInitialized = 1;
  setKValue();
  RwTexDictionaryForAllTextures(RwTexDictionaryGetCurrent(), RWWrapper::mipmapDictionaryCallback, nullptr);
  if (hud)
    if (SRBMemcard* card = SRBMemcard::existingInstance()) hud->updateLives(static_cast<int>(card->getNumLives()));
  return true;
}

void QuimblesGame::undoInitialize() {
  if (SorbelCameraManager* cameras = SorbelCameraManager::existingInstance())
    if (SorbelCamera* camera = cameras->getpDefaultCamera()) camera->setSubject(nullptr);
  m_pPlayer = nullptr;
  CAIManager::instance()->FreeAI();
  Level::killInstance();
  delete m_pPauseMenu;
  m_pPauseMenu = nullptr;
  if (RWWrapper* rw = RWWrapper::existingInstance()) {
    rw->destroyWad();
    rw->destroyTextureDictionary(0);
  }
}

bool QuimblesGame::destroy() {
  stopRumble();
  if (!m_bInitialized) {
    reportFailure("0", "Failed to destroy as class has not yet been initialized\n", __LINE__);
    return false;
  }
#if defined(QUIMBLES_VARIANT_EARLY)
  // The talk scripts go first, while their characters still stand; no
  // entity is evolved between this and the level's end.
  InlineScriptManager::instance()->deleteAllScripts();
  InlineScriptManager::killInstance();
#endif
  SorbelCameraManager* cameras = SorbelCameraManager::instance();
  if (SorbelCamera* camera = cameras->getpDefaultCamera()) {
    camera->setSubject(nullptr);
    camera->ResetToDefaultValues();
  }
  if (SorbelCamera* camera = cameras->getpCurrentCamera()) camera->setSubject(nullptr);
  if (SorbelCamera* camera = cameras->getStoryCamera()) camera->setSubject(nullptr);
  CAIManager::instance()->FreeAI();
  Level::killInstance();
  m_pPlayer = nullptr;
  delete m_pPauseMenu;
  m_pPauseMenu = nullptr;
  RWWrapper* rw = RWWrapper::instance();
  rw->destroyWad();
  rw->destroyTextureDictionary(0);
  for (const char* text : {"pos.x", "pos.y", "pos.z", "scale"}) removeLine(text);
  m_bInitialized = 0;
  return true;
}

// ---- the fade ---------------------------------------------------------------------------------------

void QuimblesGame::setFadeMode(int mode) {
  if (mode < 0 || mode > 5) {
    ZCore::dprintf("ERROR: wrong fade parameter for QuimblesGame::setFadeMode = %d\n", mode);
    return;
  }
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

// ---- the pause --------------------------------------------------------------------------------------

bool QuimblesGame::togglePause() {
  HUDManager* hud = HUDManager::existingInstance();
  if (m_PauseMenu_Mode) {
    if (hud) hud->setGameMode(HUD_GAME_MODE_PLAY);
    return true;
  }
  SRBGameMode::togglePause();
  m_PauseMenu_Mode = 1;
  if (hud) hud->setGameMode(HUD_GAME_MODE_PAUSED);
  GameSound::instance()->pause();
  if (m_pPauseMenu) m_pPauseMenu->Reset();
  return true;
}

void QuimblesGame::endPause(int result) {
  SRBGameMode::togglePause();
  m_PauseMenu_Mode = 0;
  HUDManager* hud = HUDManager::existingInstance();
#if defined(QUIMBLES_VARIANT_OLD)
  // The old build's reports: 1 resume, 2 reset (back to the front end), 3
  // the debug camera, 4 the bounding volumes, 5 resume as the level's end
  // (on to the next level). A game ended here fades out in FadeOut's own
  // loop and ends at once. The HUD goes into its fading mode as for any
  // level's fade-out: FadeOut itself sends away only the first three pad
  // buttons and three plate signs, and the health figure and the fourth
  // button would otherwise stay in the parallel world, which the next
  // front end draws.
  switch (result) {
    case 2:
    case 5:
      if (hud) {
        hud->Reset();
        hud->setGameMode(HUD_GAME_MODE_FADING);
      }
      FE_GameInterface.setEndGameType(result == 2 ? eEndGameFrontEnd : eEndGameNextLevel);
      FadeOut();
      m_bEndedFromPause = true;
      return;
    case 3:
      result = 4;
      break;
    case 4:
      result = 5;
      break;
    default:
      break;
  }
#endif
  switch (result) {
    case 1:
      if (hud) hud->setGameMode(HUD_GAME_MODE_PLAY);
      GameSound::instance()->unpause();
      break;
    case 2:
#if defined(QUIMBLES_OLDER)
      // The older builds have no level reset: RESTART fades out to the front
      // end, as QUIT does; the sound stays paused.
      if (hud) {
        hud->Reset();
        hud->Show(false);
      }
      FE_GameInterface.setEndGameType(eEndGameFrontEnd);
#else
      // The level fades out and starts again; the sound stays paused.
      if (hud) hud->Reset();
      FE_GameInterface.setEndGameType(eEndGameLevelReset);
#endif
      setFadeMode(2);
      break;
    case 3:
      // The level fades out to the front end; the sound stays paused.
      if (hud) {
        hud->Reset();
        hud->Show(false);
      }
      FE_GameInterface.setEndGameType(eEndGameFrontEnd);
      setFadeMode(2);
      break;
    case 4:
      s_cameraDebug = !s_cameraDebug;
      if (SorbelCamera* camera = SorbelCameraManager::instance()->getpDefaultCamera()) {
        if (s_cameraDebug)
          camera->enterDebugMode();
        else
          camera->exitDebugMode();
      }
      GameSound::instance()->unpause();
      break;
    case 5:
      g_showEntityBoundingVolume = !g_showEntityBoundingVolume;
      GameSound::instance()->unpause();
      break;
    case 6:
      SRBMemcard::instance()->unformatCard(0);
      GameSound::instance()->unpause();
      break;
    default:
      GameSound::instance()->unpause();
      break;
  }
}

void QuimblesGame::resetCameraDebugForTest() {
  if (s_cameraDebug) SorbelCamera::exitDebugMode();
  s_cameraDebug = false;
}

// ---- the frame --------------------------------------------------------------------------------------

bool QuimblesGame::mainloop(const GameTimer& timer) {
  m_pTimer = &timer;
  m_numRan = 0;
  m_bPauseFrame = false;
  return run(eFrameStep::StoreFrameRate, eFrameStep::DoRender);
}

bool QuimblesGame::evolve(const GameTimer& timer) {
  m_pTimer = &timer;
  run(eFrameStep::LevelResetUpdated, eFrameStep::StartButtonPause);
  return true;
}

bool QuimblesGame::runStep(eFrameStep step) {
  const GameTimer& timer = *m_pTimer;
  Level* level = Level::existingInstance();
  HUDManager* hud = HUDManager::existingInstance();
  RWWrapper* rw = RWWrapper::existingInstance();
  // In a paused frame the HUD's update and the game's evolve stand still,
  // also in the frame whose pause menu result ends the pause.
  if ((m_PauseMenu_Mode || m_bPauseFrame) && step >= eFrameStep::HUDUpdate && step <= eFrameStep::StartButtonPause)
    return true;
  bool ran = true;
  bool goOn = true;
  switch (step) {
    case eFrameStep::StoreFrameRate:
      tps = timer.getTicksPerSecond();
      break;
    case eFrameStep::InputUpdate:
      if (ZInputManager* input = ZInputManager::existingInstance())
        input->update();
      else
        ran = false;
      break;
    case eFrameStep::PauseChecks: {
      ZController* pad = pad0();
      ran = !m_PauseMenu_Mode && pad;
      if (!ran) break;
      if (!pad->isAttached()) {
        togglePause();
        break;
      }
      // Each axis's distance from its centre in double, against the
      // single-precision limit.
      bool input = m_fAutoPauseTime == 0.0f || pad->isAnyButtonPressed();
      for (e_axis axis : {AXIS_Y1, AXIS_X1, AXIS_Y2, AXIS_X2})
        if (std::fabs(static_cast<double>(pad->getAxisValue(axis)) - 0.5) > static_cast<double>(kStickDeadZone))
          input = true;
      if (input)
        m_fAutoPauseTime = timer.getSeconds();
      else if (static_cast<double>(timer.getSeconds()) - m_fAutoPauseTime > kIdleSeconds)
        togglePause();
      break;
    }
#if defined(QUIMBLES_OLDER)
    case eFrameStep::CheckInteractStatus:
      // Once a frame with a player; not under the pause menu, so that the
      // menu's buttons start no talk.
      ran = m_pPlayer && !m_PauseMenu_Mode && !m_bPauseFrame;
      if (ran) {
        if constexpr (ZBuildVariant::kOld) VexStartTimer(kSlotHUD);
        m_pPlayer->checkInteractStatus();
        if constexpr (ZBuildVariant::kOld) VexStopTimer(kSlotHUD);
      }
      break;
#endif
    case eFrameStep::RumbleOff:
      ran = m_PauseMenu_Mode || (hud && hud->get_HUDSpeech() && hud->get_HUDSpeech()->is_OnScreen());
      if (ran) stopRumble();
      break;
    case eFrameStep::DebugMenuStep:
      if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
      break;
    case eFrameStep::EndGameFadeOut:
      ran = FE_GameInterface.getEndGameType() != eEndGameNone && m_FadeMode != 2 && m_FadeMode != 3;
      if (ran) {
        if (hud) {
          hud->Show(false);
          hud->Reset();
        }
        setFadeMode(2);
      }
      break;
    case eFrameStep::FadedOut:
      // The session is over: the frame ends here, nothing drawn.
      ran = m_FadeMode == 3;
      goOn = !ran;
      break;
    case eFrameStep::PauseMenu:
      ran = m_PauseMenu_Mode != 0;
      if (ran) {
        m_bPauseFrame = true;
        m_fAutoPauseTime = timer.getSeconds();
        const int result = m_pPauseMenu ? m_pPauseMenu->evolve() : 0;
        if (hud) hud->updatePause();
        if (result > 0) endPause(result);
#if defined(QUIMBLES_VARIANT_OLD)
        // A game ended from the pause menu has faded out: the frame step
        // ends the game.
        if (m_bEndedFromPause) goOn = false;
#endif
      }
      break;
    case eFrameStep::HUDUpdate:
      ran = hud != nullptr;
      if (ran) {
        VexStartTimer(kSlotHUD);
        hud->update();
        VexStopTimer(kSlotHUD);
      }
      VexStartTimer(kSlotEvolve);
      break;
    case eFrameStep::LevelResetUpdated:
#if defined(QUIMBLES_OLDER)
      if (level) level->resetUpdated();
#else
      if (level) level->resetUpdated(timer);
#endif
      break;
    case eFrameStep::DoFade:
      ran = m_FadeMode == 0 || m_FadeMode == 2 || m_FadeMode == 4;
      if (ran) doFade();
      break;
    case eFrameStep::AIEvolveFadeOut:
      // The fade just run decides: modes 2 and 4 hold the rest.
      ran = m_FadeMode == 2 || m_FadeMode == 4;
      if (ran) CAIManager::instance()->EvolveFadeOut();
      break;
    case eFrameStep::LevelEvolveCollision:
      ran = !(m_FadeMode == 2 || m_FadeMode == 4);
      if (ran && level) {
        VexStartTimer(kSlotCollision);
        level->evolveCollision(timer);
        VexStopTimer(kSlotCollision);
      }
      break;
    case eFrameStep::AIEvolve:
      ran = !(m_FadeMode == 2 || m_FadeMode == 4);
      if (ran) {
        VexStartTimer(kSlotAI);
        CAIManager::instance()->Evolve();
        VexStopTimer(kSlotAI);
      }
      break;
    case eFrameStep::CameraUpdate:
      ran = !(m_FadeMode == 2 || m_FadeMode == 4);
      if (ran) {
        VexStartTimer(kSlotCamera);
        SorbelCameraManager::instance()->update(timer);
#if defined(QUIMBLES_VARIANT_OLD)
        // The debug page's camera test switches.
        test_StepMenu();
#endif
        VexStopTimer(kSlotCamera);
      }
      break;
    case eFrameStep::LevelEvolve:
      ran = !(m_FadeMode == 2 || m_FadeMode == 4);
      if (ran && level) {
        VexStartTimer(kSlotLevel);
        level->evolve(timer);
        VexStopTimer(kSlotLevel);
      }
      break;
    case eFrameStep::StartButtonPause: {
      ZController* pad = pad0();
      const e_type kind = pad ? pad->getType() : TYPE_UNKNOWNCONTROLLER;
      ran = (kind == TYPE_PS2_DIGITAL || kind == TYPE_PS2_DUALSHOCK) && pad->getButton(BUTTON_START) != 0;
      if (ran) togglePause();
      VexStopTimer(kSlotEvolve);
      break;
    }
    case eFrameStep::BeginRenderUpdate:
      VexStartTimer(kSlotRender);
      rw->beginRenderUpdate(true);
      VexStopTimer(kSlotRender);
      break;
    case eFrameStep::RenderEntireWorld:
      VexStartTimer(kSlotWorld);
      rw->renderEntireWorld();
      VexStopTimer(kSlotWorld);
      break;
    case eFrameStep::LevelTempRender:
      VexStartTimer(kSlotRender);
      if (level) level->tempRender();
      VexStopTimer(kSlotRender);
      break;
    case eFrameStep::EndRenderUpdate:
      rw->endRenderUpdate();
      break;
    case eFrameStep::ParallelRender:
      VexStartTimer(kSlotParallel);
      rw->beginParallelRenderUpdate(false);
      rw->renderParallel();
      rw->endParallelRenderUpdate();
      VexStopTimer(kSlotParallel);
      break;
    case eFrameStep::Render2d:
      VexStartTimer(kSlot2d);
      rw->begin2dRenderUpdate(false);
      rw->render2d();
      if (hud) hud->Render();
      // The AI's debug overlay (drawn only while it is switched on).
      CAIManager::instance()->RenderDebug();
      if (m_FadeMode != 1) QuimblesFadingScreen::instance()->Render();
      if (m_PauseMenu_Mode && m_pPauseMenu) m_pPauseMenu->Render();
      rw->end2dRenderUpdate();
      VexStopTimer(kSlot2d);
      break;
    case eFrameStep::DoRender:
      VexStartTimer(kSlotSwap);
      rw->doRender();
      VexStopTimer(kSlotSwap);
      break;
    default:
      // The application's steps (the game sound's frame, the clock's tick)
      // are not the session's.
      ran = false;
      break;
  }
  if (ran && m_numRan < static_cast<int>(sizeof m_ran / sizeof m_ran[0])) m_ran[m_numRan++] = step;
  return goOn;
}
