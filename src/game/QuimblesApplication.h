// QuimblesApplication: the game program's top level.
//
// The console entry (QuimblesMain.cpp) builds one application on its stack
// and calls run, which never returns unless the front end or a game session
// cannot be made or started. run is, in this order:
//
//   start-up     the frame clock (a GameTimer of type 2 on run's stack,
//                reset and stopped); initOperatingSystem (the console's
//                services, QuimblesStartUp.cpp); the clock started; the
//                renderer out of game at 60 frames a second; the
//                asynchronous file system, the game's sound (its IOP
//                modules, the music stream, the speech player and the
//                front end's bank: QuimblesGameSound::startUp); the loading
//                screen's end; the legal picture "Davi" (3 s, fade speed
//                2, any button ends it); the logo movies (VULogo, ZLogo,
//                VLogo full screen, the teaser wide); the HUD's dictionary
//                "HUDtexts" in slot 2 and the HUD, for the whole run.
//   then for ever, three stages:
//   title        "Splash screen loading", the splash dictionary in slot 3,
//                the title screen made, the loading screen ended, the clock
//                restarted, doJob, the screen killed, slot 3 written back
//                and destroyed; the memory line; a kept bonus pre-game
//                screen deleted; an empty world for scene 0. A level set
//                (gCurrentMacroLevel, after a completed level) passes the
//                front end by.
//   front end    a QuimblesFrontEnd made and initialised at the main menu
//                (or at the credits after the final level), the clock
//                restarted, makeChoice until a level is chosen (written
//                into FE_GameInterface), a bonus level's pre-game screen
//                made, the front end destroyed, scene 0's world and slot 1
//                destroyed; the level chosen becomes gCurrentMacroLevel and
//                gPreviousLevel.
//   level        the level's intro movie; "Game data loading"; a memory
//                scope; a QuimblesGame made and initialised (U1); the clock
//                restarted, the loading screen ended, a kept bonus pre-game
//                screen's makeChoice; the renderer in game at 30 frames a
//                second; the in-game loop (inGameFrame) until the session
//                has faded out; the session destroyed and deleted; the end
//                movies (the final level's, the failures' alternating
//                ones); after a bonus level the results screen (0 plays it
//                again, anything else goes to the front end); the end-game
//                dispatch (below); then the title stage or the level stage
//                again.
//
// The end-game dispatch, by the end-game type in FE_GameInterface ("row"
// is the Levels row of gCurrentMacroLevel):
//   front end, failed, failed 2   gCurrentMacroLevel -1 (title, front end);
//   level reset                   the same level again, intro included;
//   next level                    the completion: the tally (not after the
//                                 final level), the level's statistics in
//                                 the saved game, the save screen, whose
//                                 choice 1 (always after the final level)
//                                 goes to the front end, 2 to column 1 of
//                                 the row with a bonus pre-game screen,
//                                 anything else to column 0; after the
//                                 final level as the previous one the next
//                                 level goes through the title stage;
//   sub 1 to sub 4                refused with a line: the front end (their
//                                 columns name no level of the game);
//   any other                     column 0 of gPreviousLevel's row, the two
//                                 globals swapped.
// A level to load outside 0 to 24 goes to the front end with a line too.
//
// The stages are public so that a test can run them one at a time with its
// own clock (tests/support/FrontEndHarness): run is nothing but the start-up
// and the loop over them.
//
// Main thread only.
#pragma once
#include <cstdint>

class GameTimer;
class QuimblesBonusPreGameScreen;
class QuimblesDebugFrontEnd;
class QuimblesFrontEnd;
class QuimblesGame;

// The application's base: what a program of the engine runs.
class SorbelApplication {
 public:
  virtual bool run() = 0;
  virtual bool evolve(const GameTimer& timer) = 0;

 protected:
  SorbelApplication() {}
  ~SorbelApplication() {}
};

// initOperatingSystem's target; start-up passes 1 and nothing is chosen by
// it.
enum EnumTarget { kTargetConsole = 1 };

// The level being played or about to be (-1: the front end is to be shown),
// and the level last chosen in the front end.
extern int gCurrentMacroLevel;
extern int gPreviousLevel;
// Set after the final level's movies: the next front end opens at the
// credits.
extern uint8_t go_to_credits_flag;

class QuimblesApplication : public SorbelApplication {
 public:
  // What a level stage leads to.
  enum eNext { kNextTitle, kNextLevel, kNextFailed };

  QuimblesApplication();
  ~QuimblesApplication();
  QuimblesApplication(const QuimblesApplication&) = delete;
  QuimblesApplication& operator=(const QuimblesApplication&) = delete;

  // The whole program (above); false when the front end or a game session
  // could not be made or started.
  bool run() override;
  // One in-game frame: the session's mainloop (true without a session),
  // then the game sound's frame; mainloop's answer.
  bool evolve(const GameTimer& timer) override;

  // The console's services in their order (QuimblesStartUp.cpp); false
  // when a module start-up needs could not be loaded.
  bool initOperatingSystem(EnumTarget target);

  // The stages of run (above), each with run's clock.
  // start-up after initOperatingSystem and the clock's start.
  void startUp(GameTimer& clock);
  // The legal picture of the start-up.
  static void showLegalPicture();
  // The loop of run over the three stages (above); returns only false, when
  // the front end or a game session could not be made or started.
  bool cycle(GameTimer& clock);
  // True when a level is set and the front end is passed over. Without
  // `showTitle` (the old build after a game: each of its front-end passes
  // opens with the debug front end) the title screen itself is left out.
  bool titleStage(GameTimer& clock, bool showTitle = true);
  // False when the front end could not be made or initialised. It opens at
  // the main menu, or at the credits after the final level; a test may name
  // the start page (QuimblesFrontEnd::initialize's) instead.
  bool frontEndStage(GameTimer& clock, int startPage = -1);
  eNext levelStage(GameTimer& clock);
  // The end-game dispatch of the level stage (above), on the end-game type
  // in FE_GameInterface.
  eNext dispatch(GameTimer& clock);
  // The completion's last steps, after the save screen answered `choice`
  // for the level `played` (above).
  eNext afterSaveChoice(int played, int choice);
  // The level stage's end movies, by the end-game type and the level just
  // played (gCurrentMacroLevel): the final level's two, or after a failure
  // on a story level one of the two busted movies in turn.
  void endMovies();

  // What the last completion stored in the saved game for its level.
  struct LevelStatistics {
    int level = -1;
    uint32_t coins = 0, cans = 0, mice = 0, time = 0, lives = 0;
  };
  const LevelStatistics& lastStatistics() const { return m_lastStatistics; }
  // The in-game loop's body: the profiler's frame (slot 0) around evolve
  // and the clock's tick; evolve's answer.
  bool inGameFrame(GameTimer& clock);

  // The level stage's session: made (unless there is one) and initialised,
  // or destroyed and deleted again when initialize fails (false); and at
  // the stage's end destroyed and deleted.
  bool startGame();
  void endGame();

  QuimblesGame* getGame() const { return m_pGame; }
  QuimblesFrontEnd* getFrontEnd() const { return m_pFE; }
  QuimblesBonusPreGameScreen* getBonusHelp() const { return m_pBonusHelp; }

  // The system heap's figures the debug menu's "MEMORY USAGE" page shows,
  // taken once the front end has started (0 until then).
  static int s_heapAllocated, s_heapFromSystem, s_heapFree, s_heapFreeChunks, s_heapTopMost;

  // Test support: the globals and the busted-movie toggle as at the
  // program's start; and the screens an application keeps between stages
  // deleted (the program's own application lives as long as the program).
  static void resetCycleForTest();
  void releaseForTest();

 private:
  // Restarts the clock (stop, start, tick) before a modal screen's loop.
  static void restartClock(GameTimer& clock);
  // The front-end stage's end (also when the title passes it by): the
  // fader's plain style, a bonus level's pre-game screen, the front end
  // destroyed, scene 0's world and slot 1 destroyed, the two globals set to
  // the level chosen.
  void endFrontEndStage();
  eNext completion(GameTimer& clock);

  QuimblesGame* m_pGame;
  QuimblesFrontEnd* m_pFE;
  QuimblesDebugFrontEnd* m_pDebugFE;
  QuimblesBonusPreGameScreen* m_pBonusHelp;
  LevelStatistics m_lastStatistics;
};
