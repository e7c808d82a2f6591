// The headless front-end harness: the application's start-up screens and
// front end, run in the application's order on the virtual clock.
//
//   harness::FrontEndHarness run(options);     // a fresh run of the program
//   run.intro();                               // the legal picture
//   run.title();                               // the title stage
//   int level = run.frontEnd(0);               // the front-end stage
//
// Start-up is the level harness's (LevelHarness::startUp: the graphics kit
// and its device, the game's sound with the front end's bank, the packed
// data base and the HUD with its dictionary, the program's fader, the
// seed), then what the application's console start-up gives the screens:
// pad 0 a DualShock plugged in fresh, the memory-card service with the
// game's directory prefix and title over the cards of the write root, the
// settings at their defaults, the English text base. The front end's
// statics start as in a fresh run of the program (no title screen shown
// yet, the profiles screen still to open by itself; the hand-over record
// at level 1, "torvo", camera collision on).
//
// The stages are the application's own (src/game/QuimblesApplication.h),
// run by the application the level harness holds, with the level harness's
// clock: the title, front-end and level stages with their end-game
// dispatch, or the whole loop over them (cycle). The level stage plays the
// level's intro movie, loads the level through the loading screen, runs the
// in-game loop and the screens after it; the harness's own level harness is
// the layer they run on. The save screen can also be run alone (save).
//
// Each frame the screens show (at each vertical blank) the harness lets the
// disc's file operations finish (with sound, as the level harness does, so
// runs sound the same) and then calls the frame hook with the blank's
// number since the harness started and the name of the screen whose loop
// runs (host::runningScreen): tests pull or insert cards there
// (eeMcSetPresent, eeMcInsertNewCard), press buttons (eePadSetButtons) or
// take pictures (lastFrame). An input script can also be loaded with frame
// numbers counted from now (loadPadScript).
//
// One harness at a time; it owns a LevelHarness, whose destructor takes the
// layer down.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelHarness.h"
#include "QuimblesApplication.h"

class QuimblesBonusPreGameScreen;
class QuimblesBonusResultsScreen;
class QuimblesFrontEnd;
class QuimblesSaveGameScreen;
class QuimblesTallyScreen;

namespace harness {

class FrontEndHarness {
 public:
  // Called at every vertical blank (see above).
  using FrameHook = std::function<void(uint64_t blank, const char* screen)>;

  // The product code's directory prefix and the title (Shift-JIS) the
  // application gives the memory card.
  static constexpr const char* kCardPrefix = "BASCUS-95286";
  static const char* const kCardTitle;

  // Options as the level harness takes them; sound and the HUD are on
  // whatever they say (the front end needs both).
  explicit FrontEndHarness(const Options& options);
  ~FrontEndHarness();
  FrontEndHarness(const FrontEndHarness&) = delete;
  FrontEndHarness& operator=(const FrontEndHarness&) = delete;

  void setFrameHook(FrameHook hook) { m_hook = std::move(hook); }
  // Loads an input script whose frame numbers count from the present blank.
  bool loadPadScript(const std::string& script, std::string* error);

  // The application's stages (src/game/QuimblesApplication.h), run with
  // the harness's clock: the legal picture of the start-up; the title stage
  // (true when a level is set and the front end is passed over); the
  // front-end stage (the level chosen, or -1 when the front end could not
  // be initialised; a start mode other than 0 names the front end's start
  // page); the level stage (the end-game type after the dispatch, or -1
  // when the level could not be loaded); the dispatch alone, for a test
  // that sets the current level, the hand-over record and the AI's values
  // as a level would have left them; the loop over the stages (false when
  // the application's run would return false).
  void intro();
  bool title();
  int frontEnd(int startMode);
  int levelStage();
  void dispatch();
  bool cycle();
  // The save screen alone: its result, or -1 when it could not be
  // initialised.
  int saveScreen();

  // The application's globals gCurrentMacroLevel and gPreviousLevel.
  int currentLevel() const;
  int previousLevel() const;
  // Sets both as a test wants them before a stage.
  void setLevels(int current, int previous);
  // The level the last completion stored in the card, and what it passed.
  using Statistics = QuimblesApplication::LevelStatistics;
  const Statistics& lastStatistics() const;

  // The front end while the front-end stage runs, else null.
  QuimblesFrontEnd* frontEndScreen() const;
  // The save screen whose makeChoice runs, else null.
  QuimblesSaveGameScreen* saveGameScreen() const;
  // The tally while its makeChoice runs, else null.
  QuimblesTallyScreen* tallyScreen() const;
  // The bonus results while their makeChoice runs, else null.
  QuimblesBonusResultsScreen* bonusResultsScreen() const;
  // The bonus pre-game screen while the application keeps one, else null.
  QuimblesBonusPreGameScreen* bonusPreGameScreen() const;
  // Blanks since the harness started.
  uint64_t blank() const;
  LevelHarness& level() { return *m_level; }
  RWWrapper* renderer() const { return m_level->renderer(); }
  bool soundStarted() const { return m_level->soundStarted(); }
  bool lastFrame(std::vector<uint8_t>* rgba, int* width, int* height) const {
    return m_level->lastFrame(rgba, width, height);
  }

 private:
  class Listener;
  void restartClock();

  Options m_options;
  std::unique_ptr<LevelHarness> m_level;
  std::unique_ptr<Listener> m_listener;
  FrameHook m_hook;
  uint64_t m_firstBlank = 0;
};

}  // namespace harness
