#include "FrontEndHarness.h"

#include <cstdio>
#include <sstream>

#include "FESoundBank.h"
#include "GameTextBase.h"
#include "HostClock.h"
#include "HostFatal.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesBonusPreGameScreen.h"
#include "QuimblesBonusResultsScreen.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFrontEnd.h"
#include "QuimblesIntroScreen.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesSaveGameScreen.h"
#include "QuimblesTallyScreen.h"
#include "QuimblesTitleScreen.h"
#include "RWWrapper.h"
#include "QuimblesLevels.h"
#include "CAIManager.h"
#include "EntityList.h"
#include "HUDHeldObject.h"
#include "HUDManager.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SavedGameData.h"
#include "ZInputManager.h"
#include "eemc.h"
#include "eepad.h"

namespace harness {

// "Ｑｕｉｍｂｌｅｔｏｎ" in full-width Shift-JIS.
const char* const FrontEndHarness::kCardTitle =
    "\x82\x70\x82\x95\x82\x89\x82\x8D\x82\x82\x82\x8C\x82\x85\x82\x94\x82\x8F\x82\x8E";

// The clock listener that runs the harness's per-frame work.
class FrontEndHarness::Listener : public host::ClockListener {
 public:
  explicit Listener(FrontEndHarness* owner) : m_owner(owner) {}
  void clockVBlank(uint64_t index, uint64_t) override {
    if (m_owner->m_options.sound) settleFiles();
    if (m_owner->m_hook) m_owner->m_hook(index - m_owner->m_firstBlank, host::runningScreen());
  }

 private:
  FrontEndHarness* m_owner;
};

FrontEndHarness::FrontEndHarness(const Options& options) : m_options(options) {
  m_level = std::make_unique<LevelHarness>(options);
  // Pad 0: a DualShock plugged in fresh, nothing held.
  eePadLoadScript("", nullptr);
  eePadSetButtons(0, 0);
  eePadSetSticks(0, 128, 128, 128, 128);
  eePadPlug(0, EePadKind::None);
  ZInputManager::instance()->update();
  eePadPlug(0, EePadKind::DualShock);
  for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
  // The memory card over the write root's cards.
  eeMcResetForTest();
  SRBMemcard* card = SRBMemcard::instance();
  // The card library as the service's start leaves it (the service is made
  // once per process; the card model was reset since).
  sceMcInit();
  card->setGameTitleInformation(kCardPrefix, kCardTitle);
  card->setSelection(0, -1);
  card->reset();
  m_level->startUp();
  // The settings and the text base of the console's start-up.
  QuimblesApplicationSettings::instance()->Reset();
  GameTextBase::destroyInstanceForTest();
  GameTextBase::set_curLanguage(0);
  GameTextBase::instance();
  // A fresh run of the program.
  QuimblesTitleScreen::resetRunsCounterForTest();
  QuimblesFrontEnd::m_bFirstLoad = true;
  FE_GameInterface.setLevelToLoad(1);
  FE_GameInterface.setCharacterToFollow("torvo");
  FE_GameInterface.setCameraCollisionFlag(true);
  // The screens run at 60 frames a second.
  RWWrapper* rw = m_level->renderer();
  rw->setInGame(false);
  rw->set_ToKeep30fps(false);
  rw->setTextureDictionary(2, "HUDtexts");
  m_firstBlank = host::clockVBlankCount();
  m_listener = std::make_unique<Listener>(this);
  host::clockAddListener(m_listener.get());
}

FrontEndHarness::~FrontEndHarness() {
  delete m_bonusPreGame;
  m_bonusPreGame = nullptr;
  host::clockRemoveListener(m_listener.get());
  m_listener.reset();
  host::setRunningScreen(nullptr);
  QuimblesTitleScreen::kill_instance();
  GameTextBase::destroyInstanceForTest();
  eePadLoadScript("", nullptr);
  eePadSetButtons(0, 0);
  SRBMemcard* card = SRBMemcard::instance();
  card->setSelection(0, -1);
  card->reset();
  QuimblesApplicationSettings::instance()->Reset();
  m_level.reset();
  eeMcResetForTest();
}

uint64_t FrontEndHarness::blank() const { return host::clockVBlankCount() - m_firstBlank; }

bool FrontEndHarness::loadPadScript(const std::string& script, std::string* error) {
  const uint64_t now = host::clockVBlankCount();
  std::istringstream in(script);
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') {
      out += line + "\n";
      continue;
    }
    // A frame that is not a plain decimal number below 10^15 goes through
    // as it stands, so that the script's reader refuses it with its line.
    if (first.size() > 15 || first.find_first_not_of("0123456789") != std::string::npos) {
      out += line + "\n";
      continue;
    }
    std::string rest;
    std::getline(words, rest);
    out += std::to_string(now + std::stoull(first)) + rest + "\n";
  }
  return eePadLoadScript(out.c_str(), error);
}

void FrontEndHarness::restartClock() {
  GameTimer& clock = m_level->timer();
  clock.stop();
  clock.start();
  clock.tick();
}

void FrontEndHarness::intro() {
  QuimblesIntroScreen screen;
  screen.set_iTextDictionaryID(-1);
  screen.setBgrPicture("Davi");
  screen.set_fLifeTime(3.0f);
  screen.set_fFadeSpeed(2.0f);
  screen.set_iSoundID(-1);
  screen.set_bButtonTermination(true);
  screen.ShowScreen();
}

bool FrontEndHarness::title() {
  RWWrapper* rw = m_level->renderer();
  QuimblesLoadingScreen::instance()->set_DebugingText("Splash screen loading");
  rw->setTextureDictionary(3, "Spltexts");
  QuimblesTitleScreen::instance();
  QuimblesLoadingScreen::instance()->Finish();
  restartClock();
  QuimblesTitleScreen::instance()->doJob();
  QuimblesTitleScreen::kill_instance();
  rw->saveTextureDictionary(3, "Spltexts");
  rw->destroyTextureDictionary(3);
  delete m_bonusPreGame;
  m_bonusPreGame = nullptr;
  rw->CreateWorld(0, nullptr);
  // A level set (after a completed level) passes the front end by: on with
  // the front-end stage's end as if it had chosen that level.
  if (m_currentLevel < 0) return false;
  FE_GameInterface.setLevelToLoad(m_currentLevel);
  QuimblesFadingScreen::instance()->set_FadingStyle(0);
  makeBonusRules();
  endFrontEndStage();
  return true;
}

void FrontEndHarness::makeBonusRules() {
  if (FE_GameInterface.getLevelToLoad() < kFirstBonusLevel) return;
  delete m_bonusPreGame;
  m_bonusPreGame = SRB_NEW QuimblesBonusPreGameScreen();
}

void FrontEndHarness::endFrontEndStage() {
  RWWrapper* rw = m_level->renderer();
  rw->DestroyWorld(0, false);
  rw->destroyTextureDictionary(1);
  m_currentLevel = m_previousLevel = FE_GameInterface.getLevelToLoad();
}

int FrontEndHarness::frontEnd(int startMode) {
  QuimblesFrontEnd* frontEnd = SRB_NEW QuimblesFrontEnd();
  FE_GameInterface.setLevelToLoad(-1);
  if (!frontEnd->initialize(startMode)) {
    frontEnd->destroy();
    delete frontEnd;
    return -1;
  }
  restartClock();
  QuimblesLoadingScreen::instance()->Finish();
  QuimblesFadingScreen::instance()->set_FadingStyle(0);
  m_frontEnd = frontEnd;
  frontEnd->makeChoice(m_level->timer());
  m_frontEnd = nullptr;
  QuimblesFadingScreen::instance()->set_FadingStyle(0);
  // A bonus level's rules are made now, for the level chosen.
  makeBonusRules();
  frontEnd->destroy();
  delete frontEnd;
  endFrontEndStage();
  return FE_GameInterface.getLevelToLoad();
}

int FrontEndHarness::saveScreen() {
  QuimblesSaveGameScreen* screen = SRB_NEW QuimblesSaveGameScreen();
  int result = -1;
  if (screen->initialize(false)) {
    restartClock();
    m_saveScreen = screen;
    result = screen->makeChoice(m_level->timer());
    m_saveScreen = nullptr;
  }
  delete screen;
  return result;
}

}  // namespace harness

namespace harness {

int FrontEndHarness::levelStage() {
  RWWrapper* rw = m_level->renderer();
  const int number = FE_GameInterface.getLevelToLoad();
  QuimblesLoadingScreen* loading = QuimblesLoadingScreen::instance();
  loading->Start(false);
  loading->set_DebugingText("Game data loading");
  // The session's start: no end yet.
  FE_GameInterface.setEndGameType(eEndGameNone);
  m_level->setLevelNumber(static_cast<uint32_t>(number < 0 ? 0 : number));
  if (number < 0 || number >= kLevelRows || !m_level->load()) {
    m_level->unload();
    rw->setInGame(false);
    rw->set_ToKeep30fps(false);
    return -1;
  }
  restartClock();
  loading->Finish();
  if (m_bonusPreGame) m_bonusPreGame->makeChoice(m_level->timer());
  rw->set_ToKeep30fps(true);
  loading->setTexture(-1);
  char text[96];
  std::snprintf(text, sizeof text, "Ingame memory: %d bytes, %d blocks",
                static_cast<int>(SRBMemory::m_TotalAllocatedMemory), static_cast<int>(SRBMemory::m_NumberOfAllocations));
  loading->set_DebugingText(text);
  rw->setInGame(true);
  rw->setLevelNumber(static_cast<uint32_t>(number));
  EntityList::m_LevelNumber = number;
  HUDManager* hud = HUDManager::existingInstance();
  if (hud) {
    if (HUDHeldObject* held = hud->get_HUDHeld()) held->SetHeldObject(nullptr);
    hud->Reset();
  }
  {
    // Whole in-game frames until one ends on the faded-out session.
    host::RunningScreen running("QuimblesGame");
    for (;;) {
      m_level->runFrames(1);
      if (!m_level->lastFrameWentOn()) break;
    }
  }
  m_level->unload();
  // A bonus game always ends through its results: play again or the front
  // end.
  if (m_currentLevel >= kFirstBonusLevel) {
    QuimblesBonusResultsScreen* results = SRB_NEW QuimblesBonusResultsScreen();
    restartClock();
    m_results = results;
    const int choice = results->makeChoice(m_level->timer());
    m_results = nullptr;
    delete results;
    FE_GameInterface.setEndGameType(choice == 0 ? eEndGameLevelReset : eEndGameFrontEnd);
  }
  rw->setInGame(false);
  rw->set_ToKeep30fps(false);
  dispatch();
  loading->Start(false);
  std::snprintf(text, sizeof text, "MEMORY: AFTER GAME= %d bytes, %d blocks",
                static_cast<int>(SRBMemory::m_TotalAllocatedMemory), static_cast<int>(SRBMemory::m_NumberOfAllocations));
  loading->set_DebugingText(text);
  return FE_GameInterface.getEndGameType();
}

void FrontEndHarness::dispatch() {
  const int row = m_currentLevel;
  switch (FE_GameInterface.getEndGameType()) {
    case eEndGameFrontEnd:
    case eEndGameFrontEndFailed:
    case eEndGameFrontEndFailed2:
      m_currentLevel = -1;
      break;
    case eEndGameLevelReset:
      break;
    case eEndGameNextLevel:
      completion();
      break;
    case eEndGameSub1:
    case eEndGameSub2:
    case eEndGameSub3:
    case eEndGameSub4:
      FE_GameInterface.setLevelToLoad(Levels[row][FE_GameInterface.getEndGameType() - eEndGameSub1 + 1]);
      break;
    default: {
      const int previous = m_previousLevel;
      FE_GameInterface.setLevelToLoad(Levels[previous][0]);
      m_previousLevel = m_currentLevel;
      m_currentLevel = previous;
      break;
    }
  }
}

void FrontEndHarness::completion() {
  const int played = m_currentLevel;
  if (played != kFinalLevel) {
    QuimblesTallyScreen* tally = SRB_NEW QuimblesTallyScreen();
    restartClock();
    m_tally = tally;
    tally->makeChoice(m_level->timer());
    m_tally = nullptr;
    delete tally;
  }
  // The AI's values stay after its end until the next level's start.
  const HUD_DATA& values = CAIManager::instance()->m_HUD;
  HUDManager* hud = HUDManager::existingInstance();
  Statistics stats;
  stats.level = played;
  stats.coins = static_cast<uint32_t>(static_cast<int>(values.Screams));
  stats.cans = static_cast<uint32_t>(static_cast<int>(values.Canisters));
  stats.mice = static_cast<uint32_t>(hud ? hud->get_iBestScares() : 0);
  // 30 minus the best scare time; a time above 30 stores 0.
  const int left = 30 - (hud ? hud->get_fBestScareTime() : 0);
  stats.time = static_cast<uint32_t>(left < 0 ? 0 : left);
  stats.lives = static_cast<uint32_t>(static_cast<int>(values.Lives));
  m_statistics = stats;
  SRBMemcard::instance()->updateLevelStatistics(played, true, stats.coins, stats.cans, stats.mice, stats.time,
                                                stats.lives);
  int choice = saveScreen();
  if (played == kFinalLevel) choice = QuimblesSaveGameScreen::kMainMenu;
  if (choice == QuimblesSaveGameScreen::kMainMenu) {
    FE_GameInterface.setEndGameType(eEndGameFrontEnd);
    m_currentLevel = -1;
    return;
  }
  const bool bonus = choice == QuimblesSaveGameScreen::kBonusLevel;
  const int next = Levels[played][bonus ? 1 : 0];
  FE_GameInterface.setLevelToLoad(next);
  m_currentLevel = next;
  if (bonus) {
    delete m_bonusPreGame;
    m_bonusPreGame = SRB_NEW QuimblesBonusPreGameScreen();
  }
  // After the final level as the previous one, the next level goes through
  // the title screen (which passes the front end by).
  if (m_previousLevel == kFinalLevel) m_previousLevel = m_currentLevel;
}

}  // namespace harness
