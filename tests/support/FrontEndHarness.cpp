/*
 * Drives the application's start-up screens and stages for tests, on top of a LevelHarness that
 * owns the application, the timer and the renderer. Much of the state touched here is process-wide
 * (singletons, statics, the hand-over record), so the constructor resets it explicitly and the
 * destructor puts much of it back before the next harness. The stage methods pass the level
 * harness's timer to the application and read results out of FE_GameInterface. Meanwhile a clock
 * listener runs the per-frame work at each vertical blank.
 */
#include "FrontEndHarness.h"

#include <cstdio>
#include <sstream>

#include "FESoundBank.h"
#include "GameTextBase.h"
#include "HostClock.h"
#include "HostFatal.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesApplication.h"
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
    // Files settle before the hook runs, so a hook sees the state after this frame's file
    // operations have finished.
    if (m_owner->m_options.sound) settleFiles();
    if (m_owner->m_hook) m_owner->m_hook(index - m_owner->m_firstBlank, host::runningScreen());
  }

 private:
  // Not owned: the harness owns this listener and unregisters it in its destructor.
  FrontEndHarness* m_owner;
};

FrontEndHarness::FrontEndHarness(const Options& options) : m_options(options) {
  m_level = std::make_unique<LevelHarness>(options);
  // Pad 0: a DualShock plugged in fresh, nothing held.
  eePadLoadScript("", nullptr);
  eePadSetButtons(0, 0);
  eePadSetSticks(0, 128, 128, 128, 128);
  eePadPlug(0, EePadKind::None);
  // This update runs while the pad is out. Without it, both plug calls would fall between two
  // updates and the manager would not notice the change.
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
  // The old text base goes first and the language is set next, so that instance() builds a new one
  // with language 0 already chosen.
  GameTextBase::destroyInstanceForTest();
  GameTextBase::set_curLanguage(0);
  GameTextBase::instance();
  // A fresh run of the program.
  QuimblesTitleScreen::resetRunsCounterForTest();
  QuimblesFrontEnd::m_bFirstLoad = true;
  QuimblesApplication::resetCycleForTest();
  FE_GameInterface.setLevelToLoad(1);
  FE_GameInterface.setCharacterToFollow("torvo");
  FE_GameInterface.setCameraCollisionFlag(true);
  // The screens run at 60 frames a second.
  RWWrapper* rw = m_level->renderer();
  rw->setInGame(false);
  rw->set_ToKeep30fps(false);
  rw->setTextureDictionary(2, "HUDtexts");
  // Taken before the listener is registered, because the listener subtracts it from the blank
  // index.
  m_firstBlank = host::clockVBlankCount();
  m_listener = std::make_unique<Listener>(this);
  host::clockAddListener(m_listener.get());
}

// The order matters: the application lets go of its objects while the level layer still stands,
// and the listener leaves the clock before it is freed, since the clock was given only a raw
// pointer. The level harness goes after the screens, text base and card are dealt with.
FrontEndHarness::~FrontEndHarness() {
  m_level->app().releaseForTest();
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

// Rewrites frame numbers from relative to absolute. With the clock at blank 500, a line starting
// with 12 is handed on starting with 512.
bool FrontEndHarness::loadPadScript(const std::string& script, std::string* error) {
  const uint64_t now = host::clockVBlankCount();
  std::istringstream in(script);
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') {
      // Blank and comment lines are copied too, so line numbers in the reader's errors still match
      // the caller's script.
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
    // The remainder keeps its leading space, so no separator is added after the new number. It is
    // empty when the line holds only a frame number.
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

void FrontEndHarness::intro() { QuimblesApplication::showLegalPicture(); }

bool FrontEndHarness::title() { return m_level->app().titleStage(m_level->timer()); }

int FrontEndHarness::frontEnd(int startMode) {
  // On failure the hand-over record is not read, as it could still hold the level set earlier.
  if (!m_level->app().frontEndStage(m_level->timer(), startMode)) return -1;
  return FE_GameInterface.getLevelToLoad();
}

int FrontEndHarness::levelStage() {
  if (m_level->app().levelStage(m_level->timer()) == QuimblesApplication::kNextFailed) return -1;
  return FE_GameInterface.getEndGameType();
}

void FrontEndHarness::dispatch() { m_level->app().dispatch(m_level->timer()); }

bool FrontEndHarness::cycle() { return m_level->app().cycle(m_level->timer()); }

int FrontEndHarness::currentLevel() const { return gCurrentMacroLevel; }
int FrontEndHarness::previousLevel() const { return gPreviousLevel; }
void FrontEndHarness::setLevels(int current, int previous) {
  gCurrentMacroLevel = current;
  gPreviousLevel = previous;
}
const FrontEndHarness::Statistics& FrontEndHarness::lastStatistics() const {
  return m_level->app().lastStatistics();
}
QuimblesFrontEnd* FrontEndHarness::frontEndScreen() const { return m_level->app().getFrontEnd(); }
QuimblesSaveGameScreen* FrontEndHarness::saveGameScreen() const { return QuimblesSaveGameScreen::running(); }
QuimblesTallyScreen* FrontEndHarness::tallyScreen() const { return QuimblesTallyScreen::running(); }
QuimblesBonusResultsScreen* FrontEndHarness::bonusResultsScreen() const { return QuimblesBonusResultsScreen::running(); }
QuimblesBonusPreGameScreen* FrontEndHarness::bonusPreGameScreen() const { return m_level->app().getBonusHelp(); }

// Bypasses the application's stages. The result stays -1 if initialize fails, and the screen is
// deleted either way.
int FrontEndHarness::saveScreen() {
  QuimblesSaveGameScreen* screen = SRB_NEW QuimblesSaveGameScreen();
  int result = -1;
  if (screen->initialize(false)) {
    restartClock();
    result = screen->makeChoice(m_level->timer());
  }
  delete screen;
  return result;
}

}  // namespace harness
