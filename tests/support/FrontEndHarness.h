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
// The stages are the application cycle's (src/game, QuimblesApplication):
//   intro     the legal picture "Davi" from "xtext/": 3 s, fade speed 2,
//             ended early by any button;
//   title     "Splash screen loading", the splash dictionary in slot 3, the
//             title screen made, the loading screen finished, the clock
//             restarted, doJob, the screen killed, slot 3 written back and
//             destroyed, an empty world for scene 0;
//   frontEnd  the level to load set to -1, a QuimblesFrontEnd made and
//             initialised with the start mode, the clock restarted, the
//             loading screen finished, the fader's plain style, makeChoice,
//             destroy and delete, scene 0's world and slot 1 destroyed; the
//             answer is the level chosen (the hand-over record holds the
//             character and the camera flag);
//   save      the save screen after a finished level (the level to load
//             as the game left it in the hand-over record): made,
//             initialised, the clock restarted, makeChoice, deleted; the
//             answer is its result (0 next level, 1 main menu, 2 bonus).
//   levelStage the level stage: the level to load read through the loading
//             screen ("Game data loading") by the level harness, the clock
//             restarted, the bonus pre-game screen's makeChoice when one is
//             kept, the game at 30 frames a second with the HUD's
//             held object emptied and the HUD reset, whole in-game frames
//             (the running screen "QuimblesGame") until the session has
//             faded out on its end-game type, the session's end
//             (LevelHarness::unload); after a bonus level (20 and up) the
//             bonus results screen (made, the clock restarted, makeChoice,
//             deleted), whose 0 (PLAY AGAIN) makes the end-game type a
//             level reset and anything else the front end; the screens at
//             60 frames a second again, then the end-game dispatch below;
//             the answer is the
//             end-game type the dispatch left (a type that goes to the
//             front end means the title stage comes next, any other the
//             level stage again, with the level to load set).
//
// The application's globals: the level being played (-1 when the front end
// is to be shown; currentLevel) and the level last chosen (previousLevel).
// The title stage deletes a kept bonus pre-game screen and passes to the
// level without the front end when a level is set (title() answers true),
// ending the front-end stage as if the front end had chosen that level.
// The front end's choice sets both; a bonus level chosen (20 and up) makes
// the bonus pre-game screen, kept until the next title stage and shown
// after each load of the level.
//
// The end-game dispatch (the hand-over record's end-game type, row = the
// Levels row of the level played):
//   front end, failed, failed 2   the current level -1 (title, front end);
//   level reset                   nothing changes (the same level again);
//   next level                    the completion: the tally (made, the
//                                 clock restarted, makeChoice, deleted; not
//                                 after the final level), the card's
//                                 statistics for
//                                 the level (completed, the AI's Screams
//                                 and Canisters, the HUD's best scares and
//                                 30 minus its best scare time, not below
//                                 0, the AI's Lives), the save screen; its
//                                 result 1 (always after the final level)
//                                 is the front end, 2 column 1 of the row
//                                 (with a bonus pre-game screen made for
//                                 it), any other column 0, which becomes
//                                 the level to load and the current level;
//   sub 1 to sub 4                level to load = column 1 to 4 of the row;
//   any other                     level to load = column 0 of the previous
//                                 level's row, the previous and the current
//                                 level swapped.
// The level stage's intro and end movies are not played here.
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

  void intro();
  // True when a level is set and the front end is passed over.
  bool title();
  // The level chosen, or -1 when the front end could not be initialised.
  int frontEnd(int startMode);
  // The save screen's result, or -1 when it could not be initialised.
  int saveScreen();
  // The level stage (above): the end-game type after the dispatch, or -1
  // when the level could not be loaded (the session ended again).
  int levelStage();
  // The end-game dispatch alone, the level stage's last step (above), for a
  // test that sets the current level, the hand-over record and the AI's
  // values as a level would have left them.
  void dispatch();

  int currentLevel() const { return m_currentLevel; }
  int previousLevel() const { return m_previousLevel; }
  // Sets both as a test wants them before a stage.
  void setLevels(int current, int previous) {
    m_currentLevel = current;
    m_previousLevel = previous;
  }
  // The level the last completion stored in the card, and what it passed.
  struct Statistics {
    int level = -1;
    uint32_t coins = 0, cans = 0, mice = 0, time = 0, lives = 0;
  };
  const Statistics& lastStatistics() const { return m_statistics; }

  // The front end while frontEnd runs, else null.
  QuimblesFrontEnd* frontEndScreen() const { return m_frontEnd; }
  // The save screen while saveScreen runs, else null.
  QuimblesSaveGameScreen* saveGameScreen() const { return m_saveScreen; }
  // The tally while its makeChoice runs, else null.
  QuimblesTallyScreen* tallyScreen() const { return m_tally; }
  // The bonus results while their makeChoice runs, else null.
  QuimblesBonusResultsScreen* bonusResultsScreen() const { return m_results; }
  // The bonus pre-game screen while one is kept (see above), else null.
  QuimblesBonusPreGameScreen* bonusPreGameScreen() const { return m_bonusPreGame; }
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
  // The front-end stage after the choice (also when the title passes the
  // front end by): the bonus rules for a bonus level, scene 0's world and
  // slot 1 destroyed, the current and previous level set to the choice.
  void makeBonusRules();
  void endFrontEndStage();
  // The end-game dispatch's completion sequence (above).
  void completion();

  Options m_options;
  std::unique_ptr<LevelHarness> m_level;
  std::unique_ptr<Listener> m_listener;
  FrameHook m_hook;
  uint64_t m_firstBlank = 0;
  // The bonus pre-game screen, from a bonus choice to the next title stage.
  QuimblesBonusPreGameScreen* m_bonusPreGame = nullptr;
  int m_currentLevel = -1;
  int m_previousLevel = 0;
  Statistics m_statistics;
  QuimblesFrontEnd* m_frontEnd = nullptr;
  QuimblesSaveGameScreen* m_saveScreen = nullptr;
  QuimblesBonusResultsScreen* m_results = nullptr;
  QuimblesTallyScreen* m_tally = nullptr;
};

}  // namespace harness
