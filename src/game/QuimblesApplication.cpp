#include "QuimblesApplication.h"

#include <cstdio>

#include "AsyncFileSystem.h"
#include "Base.h"
#include "CAIManager.h"
#include "EntityList.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "HostFatal.h"
#include "HUDHeldObject.h"
#include "HUDManager.h"
#include "MoviePlayer.h"
#include "QuimblesBonusPreGameScreen.h"
#include "QuimblesBonusResultsScreen.h"
#include "QuimblesDebugFrontEnd.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFrontEnd.h"
#if defined(QUIMBLES_OLDER)
#include "QuimblesFrontEndOlder.h"
#endif
#include "QuimblesGame.h"
#include "QuimblesGameSound.h"
#include "QuimblesIntroScreen.h"
#include "QuimblesLeakTracker.h"
#include "QuimblesLevels.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesSaveGameScreen.h"
#include "QuimblesTallyScreen.h"
#include "QuimblesTitleScreen.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "ZBuildVariant.h"
#include "ZCore.h"
#include "eeSysHeap.h"

int gCurrentMacroLevel = -1;
int gPreviousLevel = 0;
uint8_t go_to_credits_flag = 0;

int QuimblesApplication::s_heapAllocated = 0;
int QuimblesApplication::s_heapFromSystem = 0;
int QuimblesApplication::s_heapFree = 0;
int QuimblesApplication::s_heapFreeChunks = 0;
int QuimblesApplication::s_heapTopMost = 0;

namespace {

// Which of the two busted movies plays after the next failure.
int s_bustedToggle = 0;

// The intro movie played before a level starts, by level number.
struct IntroMovie {
  int level;
  const char* movie;
};
const IntroMovie kIntroMovies[] = {
    {1, "movies/dreskflr.pss"}, {3, "movies/meetzib.pss"},  {5, "movies/sushi.pss"},
    {8, "movies/torvoapt.pss"}, {11, "movies/plstlair.pss"}, {12, "movies/banish.pss"},
    {13, "movies/vault1.pss"},  {19, "movies/vault2.pss"},
};
// The level whose intro plays in widescreen between its own beginMovie and
// endMovie.
constexpr int kWidescreenIntroLevel = 13;
#if defined(QUIMBLES_OLDER)
// The level the old build's debug front end leaves to ask for the normal
// front end.
constexpr int kNormalFrontEndLevel = 100;
#endif

// The system heap's figures: what the console's runtime reports, from our
// stand-in (platform/ee/eeSysHeap.h). The heap grows by whole blocks; what
// it has not lent is one free stretch at its top.
struct HeapFigures {
  int allocated, fromSystem, free, freeChunks, topMost;
};
HeapFigures heapFigures() {
  const uint32_t used = ee::sysAllocatedBytes();
  const uint32_t capacity = ee::sysHeapCapacity();
  const uint32_t spare = capacity > used ? capacity - used : 0;
  return {static_cast<int>(used), static_cast<int>(capacity), static_cast<int>(spare), spare ? 1 : 0,
          static_cast<int>(spare)};
}

void printMemory(const char* format) {
  const HeapFigures h = heapFigures();
  ZCore::dprintf(format, h.allocated, h.free, h.topMost);
}

// A loading-screen line with the memory manager's two counts.
void memoryLine(const char* format) {
  char text[96];
  std::snprintf(text, sizeof text, format, static_cast<int>(SRBMemory::m_TotalAllocatedMemory),
                static_cast<int>(SRBMemory::m_NumberOfAllocations));
  QuimblesLoadingScreen::instance()->set_DebugingText(text);
}


}  // namespace

QuimblesApplication::QuimblesApplication()
    : m_pGame(nullptr), m_pFE(nullptr), m_pDebugFE(nullptr), m_pBonusHelp(nullptr) {}

QuimblesApplication::~QuimblesApplication() {}

void QuimblesApplication::releaseForTest() {
  endGame();
  if (m_pFE) {
    m_pFE->destroy();
    delete m_pFE;
    m_pFE = nullptr;
  }
  delete m_pBonusHelp;
  m_pBonusHelp = nullptr;
}

void QuimblesApplication::resetCycleForTest() {
  gCurrentMacroLevel = -1;
  gPreviousLevel = 0;
  go_to_credits_flag = 0;
  s_bustedToggle = 0;
  s_heapAllocated = s_heapFromSystem = s_heapFree = s_heapFreeChunks = s_heapTopMost = 0;
}

void QuimblesApplication::restartClock(GameTimer& clock) {
  clock.stop();
  clock.start();
  clock.tick();
}

bool QuimblesApplication::evolve(const GameTimer& timer) {
  const bool goOn = m_pGame ? m_pGame->mainloop(timer) : true;
  GameSound::instance()->gameFrame();
  return goOn;
}

bool QuimblesApplication::inGameFrame(GameTimer& clock) {
  VexResetTimers();
  VexStartTimer(0);
  const bool goOn = evolve(clock);
  clock.tick();
  VexStopTimer(0);
  VexConvertTimers();
  return goOn;
}

// ---- the program ---------------------------------------------------------------------------------

bool QuimblesApplication::run() {
  if constexpr (ZBuildVariant::kLate) resetMemorySlots();
  GameTimer clock(2);
  clock.reset();
  clock.stop();
  if (!initOperatingSystem(kTargetConsole)) return false;
  clock.start();
  startUp(clock);
  return cycle(clock);
}

bool QuimblesApplication::cycle(GameTimer& clock) {
  // The title at start-up; after a game only where the build shows it
  // again.
  bool showTitle = true;
  for (;;) {
    if (!titleStage(clock, showTitle) && !frontEndStage(clock)) return false;
    for (;;) {
      const eNext next = levelStage(clock);
      if (next == kNextFailed) return false;
      if (next == kNextTitle) break;
    }
    if constexpr (ZBuildVariant::kOld) showTitle = false;
  }
}

void QuimblesApplication::showLegalPicture() {
  QuimblesIntroScreen screen;
  screen.set_iTextDictionaryID(-1);
  screen.setBgrPicture("Davi");
  screen.set_fLifeTime(3.0f);
  screen.set_fFadeSpeed(2.0f);
  screen.set_iSoundID(-1);
  screen.set_bButtonTermination(true);
  screen.ShowScreen();
}

void QuimblesApplication::startUp(GameTimer&) {
  RWWrapper* rw = RWWrapper::instance();
  rw->setInGame(false);
  rw->set_ToKeep30fps(false);
  AsyncFileSystem::instance();
  // The modules, the music stream, the speech player, the front end's bank.
  QuimblesGameSound::startUp();
  QuimblesLoadingScreen::instance()->Finish();
  showLegalPicture();
  beginMovie(FULLSCREEN);
  PlayMovie("movies/VULogo.pss", false);
  PlayMovie("movies/ZLogo.pss", false);
  PlayMovie("movies/VLogo.pss", false);
  beginMovie(WIDESCREEN);
  PlayMovie("movies/teaser.pss", false);
  endMovie();
  rw->setTextureDictionary(2, "HUDtexts");
  HUDManager::instance();
#if defined(QUIMBLES_OLDER)
  BASE_UnLoadBase(3);
#endif
}

bool QuimblesApplication::titleStage(GameTimer& clock, bool showTitle) {
  RWWrapper* rw = RWWrapper::instance();
  if (showTitle) {
    QuimblesLoadingScreen::instance()->set_DebugingText("Splash screen loading");
    rw->setTextureDictionary(3, "Spltexts");
    QuimblesTitleScreen::instance();
    QuimblesLoadingScreen::instance()->Finish();
    restartClock(clock);
    QuimblesTitleScreen::instance()->doJob();
    QuimblesTitleScreen::kill_instance();
    rw->saveTextureDictionary(3, "Spltexts");
    rw->destroyTextureDictionary(3);
  }
  // The late build counts the blocks of its own operator new.
  if constexpr (ZBuildVariant::kLate)
    ZCore::dprintf("INFO: before FE allocced/num allocs: %d/%d\n", static_cast<int>(ee::sysAllocatedBytes()),
                   static_cast<int>(cBlocksAllocated));
  else
    ZCore::dprintf("INFO: before FE allocced/num allocs: %d/%d\n", static_cast<int>(ee::sysAllocatedBytes()),
                   static_cast<int>(SRBMemory::m_NumberOfAllocations));
  delete m_pBonusHelp;
  m_pBonusHelp = nullptr;
  ZCore::dprintf("freed_lists before FE = %d\n", 0);
  rw->CreateWorld(0, nullptr);
  if (gCurrentMacroLevel < 0) return false;
  // A level is set: on with the front-end stage's end as if the front end
  // had chosen it.
  FE_GameInterface.setLevelToLoad(gCurrentMacroLevel);
  endFrontEndStage();
  return true;
}

void QuimblesApplication::endFrontEndStage() {
  RWWrapper* rw = RWWrapper::instance();
  QuimblesFadingScreen::instance()->set_FadingStyle(0);
  printMemory("INFO: after FE allocced/unused/top memory: %d/%d/%d\n");
  if (m_pDebugFE) {
    m_pDebugFE->destroy();
    delete m_pDebugFE;
    m_pDebugFE = nullptr;
  }
  if (FE_GameInterface.getLevelToLoad() >= kFirstBonusLevel) {
    delete m_pBonusHelp;
    m_pBonusHelp = SRB_NEW QuimblesBonusPreGameScreen();
  }
  if (m_pFE) {
    m_pFE->destroy();
    delete m_pFE;
    m_pFE = nullptr;
  }
  rw->DestroyWorld(0, false);
  rw->destroyTextureDictionary(1);
  gCurrentMacroLevel = gPreviousLevel = FE_GameInterface.getLevelToLoad();
  if constexpr (ZBuildVariant::kLate) {
    // A level sequence starts: from the fifth cycle on its allocations are
    // numbered from 0 again (the first four run untracked).
    std::lock_guard<TestMemoryLock> hold(testMemoryLock);
    if (testMemoryCycle >= 4) {
      doTestMemorySlots = true;
      cBlocksAllocatedTotal = 0;
    }
  }
}

#if defined(QUIMBLES_OLDER)
// The older builds' pass: the old build's debug front end first, then, when
// it leaves level 100 to load (and always in the oldest build, which has no
// debug front end), the older normal front end; the level to load is then
// what the last of them left in the hand-over record. Both front ends live
// only for the pass. The start page is the reference front end's and has no
// meaning here.
bool QuimblesApplication::frontEndStage(GameTimer& clock, int) {
  printMemory("INFO: before FE allocced/unused/top memory: %d/%d/%d\n");
#if defined(QUIMBLES_VARIANT_EARLY)
  QuimblesLoadingScreen::instance()->Start();
#else
  QuimblesLoadingScreen::instance()->Start(false);
#endif
  if constexpr (!ZBuildVariant::kEarly) {
    if (!m_pDebugFE) m_pDebugFE = SRB_NEW QuimblesDebugFrontEnd();
    if (!m_pDebugFE) return false;
    if (!m_pDebugFE->initialize()) {
      m_pDebugFE->destroy();
      delete m_pDebugFE;
      m_pDebugFE = nullptr;
      return false;
    }
    restartClock(clock);
    QuimblesLoadingScreen::instance()->Finish();
    QuimblesFadingScreen::instance()->set_FadingStyle(0);
    m_pDebugFE->makeChoice(clock);
  }
  if (ZBuildVariant::kEarly || FE_GameInterface.getLevelToLoad() == kNormalFrontEndLevel) {
    older::QuimblesFrontEnd* fe = SRB_NEW older::QuimblesFrontEnd();
    if (!fe) return false;
    if (!fe->initialize()) {
      fe->destroy();
      delete fe;
      return false;
    }
    restartClock(clock);
    QuimblesLoadingScreen::instance()->Finish();
    fe->makeChoice(clock);
    fe->destroy();
    delete fe;
  }
  endFrontEndStage();
  return true;
}
#else
bool QuimblesApplication::frontEndStage(GameTimer& clock, int page) {
  if (!m_pFE) m_pFE = SRB_NEW QuimblesFrontEnd();
  if (!m_pFE) return false;
  int startPage = 0;
  if (go_to_credits_flag) {
    go_to_credits_flag = 0;
    startPage = 3;
  }
  if (page >= 0) startPage = page;
  FE_GameInterface.setLevelToLoad(-1);
  if (!m_pFE->initialize(startPage)) {
    m_pFE->destroy();
    delete m_pFE;
    m_pFE = nullptr;
    return false;
  }
  restartClock(clock);
  QuimblesLoadingScreen::instance()->Finish();
  const HeapFigures h = heapFigures();
  s_heapAllocated = h.allocated;
  s_heapFromSystem = h.fromSystem;
  s_heapFree = h.free;
  s_heapFreeChunks = h.freeChunks;
  s_heapTopMost = h.topMost;
  QuimblesFadingScreen::instance()->set_FadingStyle(0);
  m_pFE->makeChoice(clock);
  endFrontEndStage();
  return true;
}
#endif

QuimblesApplication::eNext QuimblesApplication::levelStage(GameTimer& clock) {
  RWWrapper* rw = RWWrapper::instance();
  const int level = gCurrentMacroLevel;
  if (level < 0 || level >= kLevelRows) {
    // Nothing of the game names such a level: the front end again.
    ZCore::dprintf("ERROR: there is no level %d to play; back to the front end\n", level);
    gCurrentMacroLevel = -1;
    FE_GameInterface.setEndGameType(eEndGameFrontEnd);
    return kNextTitle;
  }
  for (const IntroMovie& intro : kIntroMovies) {
    if (intro.level != level) continue;
    if (level == kWidescreenIntroLevel) {
      beginMovie(WIDESCREEN);
      PlayMovie(intro.movie, false);
      endMovie();
    } else {
      PlayMovie(intro.movie, false);
    }
  }
  printMemory("INFO: before GAME allocced/unused/top memory: %d/%d/%d\n");
  QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
#if defined(QUIMBLES_VARIANT_LATE2) || defined(QUIMBLES_VARIANT_EARLY)
  loading->Start();
#else
  loading->Start(false);
#endif
  loading->set_DebugingText("Game data loading");
  ZCore::dprintf("Before game is created\n");
  SRBMemory::incScope();
  if (!startGame()) {
    SRBMemory::decScope();
    return kNextFailed;
  }
  restartClock(clock);
  loading->Finish();
  if (m_pBonusHelp) m_pBonusHelp->makeChoice(clock);
  rw->set_ToKeep30fps(true);
#if !defined(QUIMBLES_VARIANT_EARLY)
  loading->setTexture(-1);
#endif
  memoryLine("Ingame memory: %d bytes, %d blocks");
  rw->setInGame(true);
  rw->setLevelNumber(static_cast<uint32_t>(level));
  EntityList::m_LevelNumber = level;
  if (HUDManager* hud = HUDManager::existingInstance()) {
    if (HUDHeldObject* held = hud->get_HUDHeld()) held->SetHeldObject(nullptr);
    SRBMemory::useStatic(true);
    hud->Reset();
  } else {
    SRBMemory::useStatic(true);
  }
  {
    host::RunningScreen running("QuimblesGame");
    while (inGameFrame(clock)) {
    }
  }
  SRBMemory::useStatic(false);
  printMemory("INFO: after GAME allocced/unused/top memory: %d/%d/%d\n");
  endGame();
  ZCore::dprintf("After game has been deleted\n");
  SRBMemory::decScope();
  SRBMemory::setTracking(true);
  endMovies();
  // The bonus results' choice 0 plays the bonus level again.
  bool replay = false;
  if (level >= kFirstBonusLevel) {
    QuimblesBonusResultsScreen* results = SRB_NEW QuimblesBonusResultsScreen();
    restartClock(clock);
    const int choice = results->makeChoice(clock);
    delete results;
#if defined(QUIMBLES_OLDER)
    // The older builds have no level-reset type: the replay is the stage's
    // own, and the type stays as the game left it.
    replay = choice == 0;
    if (!replay) FE_GameInterface.setEndGameType(eEndGameFrontEnd);
#else
    FE_GameInterface.setEndGameType(choice == 0 ? eEndGameLevelReset : eEndGameFrontEnd);
#endif
  }
  rw->setInGame(false);
  rw->set_ToKeep30fps(false);
  const eNext next = replay ? kNextLevel : dispatch(clock);
  if constexpr (ZBuildVariant::kLate) {
    if (next == kNextTitle) {
      // Back to the title: the cycle is over; what it left allocated is
      // listed.
      {
        std::lock_guard<TestMemoryLock> hold(testMemoryLock);
        ++testMemoryCycle;
        doTestMemorySlots = false;
      }
      PrintLeaks();
    }
  }
#if defined(QUIMBLES_VARIANT_LATE2) || defined(QUIMBLES_VARIANT_EARLY)
  loading->Start();
#else
  loading->Start(false);
#endif
  memoryLine("MEMORY: AFTER GAME= %d bytes, %d blocks");
  return next;
}

bool QuimblesApplication::startGame() {
  if (!m_pGame) m_pGame = SRB_NEW QuimblesGame();
  if (!m_pGame) return false;
  if (m_pGame->initialize()) return true;
  m_pGame->destroy();
  delete m_pGame;
  m_pGame = nullptr;
  return false;
}

void QuimblesApplication::endGame() {
  if (!m_pGame) return;
  m_pGame->destroy();
  delete m_pGame;
  m_pGame = nullptr;
}

void QuimblesApplication::endMovies() {
  const eEndGameType type = FE_GameInterface.getEndGameType();
  if (type == eEndGameNextLevel && gCurrentMacroLevel == kFinalLevel) {
    beginMovie(WIDESCREEN);
    PlayMovie("movies/ending.pss", false);
    beginMovie(ACTUALSIZE);
    PlayMovie("demos/congrats.pss", false);
    endMovie();
    go_to_credits_flag = 1;
  }
#if !defined(QUIMBLES_OLDER)
  // The busted movies follow the failed ends, which the older builds lack.
  else if ((type == eEndGameFrontEndFailed || type == eEndGameFrontEndFailed2) &&
           gCurrentMacroLevel < kFirstBonusLevel) {
    if (s_bustedToggle == 0) {
      PlayMovie("movies/showbust.pss", false);
      s_bustedToggle = 1;
    } else {
      PlayMovie("movies/carbbust.pss", false);
      s_bustedToggle = 0;
    }
  }
#endif
}

QuimblesApplication::eNext QuimblesApplication::dispatch(GameTimer& clock) {
  const eEndGameType type = FE_GameInterface.getEndGameType();
  switch (type) {
    case eEndGameFrontEnd:
#if !defined(QUIMBLES_OLDER)
    case eEndGameFrontEndFailed:
    case eEndGameFrontEndFailed2:
#endif
      gCurrentMacroLevel = -1;
      return kNextTitle;
#if !defined(QUIMBLES_OLDER)
    case eEndGameLevelReset:
      return kNextLevel;
#endif
    case eEndGameNextLevel:
      return completion(clock);
    case eEndGameSub1:
    case eEndGameSub2:
    case eEndGameSub3:
    case eEndGameSub4:
      // Their columns name no level of the game (values from 101 up).
      ZCore::dprintf("ERROR: end-game type %d names no level; back to the front end\n", static_cast<int>(type));
      FE_GameInterface.setEndGameType(eEndGameFrontEnd);
      gCurrentMacroLevel = -1;
      return kNextTitle;
    default: {
      const int previous = gPreviousLevel;
      const int next = previous >= 0 && previous < kLevelRows ? Levels[previous][0] : -1;
      FE_GameInterface.setLevelToLoad(next);
      gPreviousLevel = gCurrentMacroLevel;
      gCurrentMacroLevel = previous;
      return kNextLevel;
    }
  }
}

QuimblesApplication::eNext QuimblesApplication::completion(GameTimer& clock) {
  const int played = gCurrentMacroLevel;
  if (played != kFinalLevel) {
    QuimblesTallyScreen* tally = SRB_NEW QuimblesTallyScreen();
    restartClock(clock);
    tally->makeChoice(clock);
    delete tally;
  }
  // The AI's values stay after its end until the next level's start.
  const HUD_DATA& values = CAIManager::instance()->m_HUD;
  HUDManager* hud = HUDManager::existingInstance();
  // 30 minus the best scare time; a time above 30 stores 0.
  const int left = 30 - (hud ? hud->get_fBestScareTime() : 0);
  LevelStatistics stats;
  stats.level = played;
  stats.coins = static_cast<uint32_t>(static_cast<int>(values.Screams));
  stats.cans = static_cast<uint32_t>(static_cast<int>(values.Canisters));
  stats.mice = static_cast<uint32_t>(hud ? hud->get_iBestScares() : 0);
  stats.time = static_cast<uint32_t>(left < 0 ? 0 : left);
  stats.lives = static_cast<uint32_t>(static_cast<int>(values.Lives));
  m_lastStatistics = stats;
  SRBMemcard::instance()->updateLevelStatistics(played, true, stats.coins, stats.cans, stats.mice, stats.time,
                                                stats.lives);
  QuimblesSaveGameScreen* save = SRB_NEW QuimblesSaveGameScreen();
  int choice = QuimblesSaveGameScreen::kMainMenu;
  if (save->initialize(false)) {
    restartClock(clock);
    choice = save->makeChoice(clock);
  }
  delete save;
  return afterSaveChoice(played, choice);
}

QuimblesApplication::eNext QuimblesApplication::afterSaveChoice(int played, int choice) {
  if (played == kFinalLevel) choice = QuimblesSaveGameScreen::kMainMenu;
  if (choice == QuimblesSaveGameScreen::kMainMenu || played < 0 || played >= kLevelRows) {
    FE_GameInterface.setEndGameType(eEndGameFrontEnd);
    gCurrentMacroLevel = -1;
    return kNextTitle;
  }
  const bool bonus = choice == QuimblesSaveGameScreen::kBonusLevel;
  const int next = Levels[played][bonus ? 1 : 0];
  FE_GameInterface.setLevelToLoad(next);
  gCurrentMacroLevel = next;
  if (bonus) {
    delete m_pBonusHelp;
    m_pBonusHelp = SRB_NEW QuimblesBonusPreGameScreen();
  }
  // After the final level as the previous one, the next level goes through
  // the title screen, which passes the front end by.
  if (gPreviousLevel == kFinalLevel) {
    gPreviousLevel = gCurrentMacroLevel;
    return kNextTitle;
  }
  return kNextLevel;
}
