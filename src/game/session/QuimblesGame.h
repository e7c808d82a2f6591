// QuimblesGame: one game session on one level.
//
// The application makes a session for each level it plays (inside a memory
// scope), calls initialize, runs the in-game frame (mainloop) until it
// answers false, then calls destroy and deletes the session. The level to
// load, the entity the camera follows and the camera-collision switch come
// from the hand-over record FE_GameInterface; the session writes the way it
// ended back into the same record.
//
// initialize loads everything in a fixed order and reports each step to the
// loading screen:
//   "Pause stuff init" 2.66       the pause menu
//   "HUD stuff init" 2.8          the HUD shown; debug lines "FPS" and
//                                 "FPS MAIN LOOP" when no line of that text
//                                 exists yet
//   (no text)                     dictionary slot 0 = the level's name
//   "SWAD read" 10.42             the level's sound package
//   "WAD read" 20.42              the level package
//   "Level loading" 43.68         the game's loader and factory on the
//   "Level Part 2 loading" 44.56  stack, three passes (.lvl, .lv2, .lv3),
//   "Level Part 3 loading" 47.67  then Level::initialize
//   (no text)                     end-game type none, not paused, the
//                                 dictionary written back, the default
//                                 camera given the character to follow and
//                                 the collision switch, the player "torvo"
//   "input init" 70.73            the input manager
//   "Scripts init", "AI Init"     the AI reset and its database (the
//   "Speech Init" 98.22           level's, else level 1's), the dialogue
//                                 database the same way
//   "Shadows init" 100            shadows; fade mode 0; the mipmap settings
//                                 over the level's dictionary; the HUD's
//                                 lives from the saved game
// A missing level, character to follow, default camera or player ends
// initialize with false after the assertion's report, and a failed
// initialize gives back what it made (the application then calls destroy,
// which refuses, and deletes the session: nothing is left behind).
//
// destroy: pad 0's rumble off (also when it then refuses), the cameras'
// subjects cleared (the default camera back to its default values), the AI
// freed (with the level's sound), the level killed, the pause menu deleted,
// the level package and dictionary slot 0 destroyed, the debug lines
// "pos.x", "pos.y", "pos.z" and "scale" that parts of the level added
// removed.
//
// The frame (mainloop) is the steps of kInGameFrame (QuimblesFrameSteps.h)
// from StoreFrameRate to DoRender, each run by runStep under the frame's
// conditions:
//   - the frame rate into tps, the pads read;
//   - not paused: pad 0 pulled out pauses; otherwise any button or a stick
//     axis more than 0.1 off centre keeps the idle clock at the frame's
//     time, and more than 300 s without either pauses;
//   - paused, or the speech box on screen: pad 0's rumble off;
//   - the debug menu's step;
//   - an end-game type set (and fade mode neither 2 nor 3): the HUD hidden
//     and reset, fade mode 2;
//   - fade mode 3: the session is over, mainloop answers false at once and
//     nothing is drawn;
//   - paused: the idle clock restarts, the pause menu's frame, the HUD's
//     paused widgets; a result of 1 or more ends the pause (1 resume, 2
//     restart, 3 quit, 4 camera debug, 5 bounding volumes, 6 the card in
//     port 0 unformatted; the sound resumes except after 2 and 3). In a
//     paused frame, also the one whose result ends the pause, the game
//     stands still;
//   - not paused: the HUD's update and the game's evolve: Level::
//     resetUpdated, the fade (modes 0, 2, 4), then either the AI's
//     fade-out alone (modes 2 and 4) or collision, AI, cameras and the
//     level's evolve; START on a digital or DualShock pad 0 pauses;
//   - the frame drawn in its phases: the world and the level's entities,
//     the parallel scene, the 2-D scene with the HUD, the AI's debug
//     overlay, the fader (unless the mode is 1) and the pause menu while
//     paused, then the raster swap (two vertical blanks a frame in game).
// The application's evolve follows mainloop with the game sound's frame and
// its loop ticks the clock; the session takes no time step of its own (the
// clock clamps it).
//
// Fade modes (m_FadeMode), each entered through setFadeMode:
//   0 fading in   Fade(-3) (from black), HUD mode 0; at activity 0 or less
//                 the mode becomes 1;
//   1 faded in, normal play;
//   2 end-of-level fade-out, Fade(3) (from clear), HUD mode 3; at activity
//     100 or more, once the HUD shows no action plate or pad button any
//     more, the mode becomes 3;
//   3 faded out, the session is over (the mode a session starts in);
//   4 fade-out for a door or an AI action, Fade(5), the HUD's mode
//     unchanged; at 100 or more the mode becomes 5;
//   5 faded out for the door; the door (or the AI) sets 0 again.
// Door triggers and the AI reach the session through g_pQuimblesGame.
//
// The HUD, the loading screen and the pads are the application's: the
// session reaches them only where the application made them (programs
// without them, such as tools and tests of the level alone, play without).
// The fader is the program's one, made on first use.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "QuimblesFrameSteps.h"

class GameTimer;
class QuimblesPauseMenu;
class QuimblesPlayerCharacterActorEntity;

// The clock's frames per second, stored by every in-game frame (the debug
// line "FPS").
extern float tps;

class QuimblesGame : public InGameFrame {
 public:
  // The frame profiler's slots (VexStartTimer, GameTimer.h) of the frame's
  // phases; slot 0, the whole frame, is the application's loop's.
  enum ProfilerSlot : unsigned {
    kSlotCollision = 3,
    kSlotRender = 6,  // the 3-D phase's start and the level's entities
    kSlotWorld = 7,
    kSlotAI = 10,
    kSlot2d = 11,
    kSlotParallel = 12,
    kSlotSwap = 13,
    kSlotHUD = 14,
    kSlotEvolve = 15,
    kSlotCamera = 17,
    kSlotLevel = 19,
  };

  // Not initialised, no pause menu, fade mode 3, idle clock 0; the loading
  // screen (where there is one) takes the picture of the level about to
  // load; the global points here.
  QuimblesGame();
  // The global no longer points here; releases nothing else (destroy does).
  ~QuimblesGame() override;
  QuimblesGame(const QuimblesGame&) = delete;
  QuimblesGame& operator=(const QuimblesGame&) = delete;

  // The level's start (above). False when the session is already
  // initialised (nothing changes), or when the level, the character to
  // follow, the default camera or the player is missing (what was made is
  // given back).
  bool initialize();
  // The level's end (above). False, after stopping pad 0's rumble, when the
  // session is not initialised.
  bool destroy();

  // One in-game frame (above); false once the session has faded out.
#if defined(QUIMBLES_VARIANT_OLD)
  // The old build's end of a game ended from the pause menu
  // (QuimblesGameFadeOut.cpp): the HUD's buttons and plate signs sent away
  // and the screen covered by the fader (3 per frame) over the frozen level,
  // drawn frame by frame until the cover is opaque and the pieces are gone
  // (34 frames at least, kMaxFadeOutFrames at most); the fader then stops,
  // covered.
  static constexpr int kMaxFadeOutFrames = 150;
  void FadeOut();
#endif
  bool mainloop(const GameTimer& timer);
  // One step of the game logic (the steps from Level::resetUpdated to the
  // START check); its answer (true) is not used.
  bool evolve(const GameTimer& timer);
  // Pauses the game (the game mode, HUD mode 2, the sound paused, the pause
  // menu reset); while paused only sets HUD mode 0. True.
  bool togglePause();
  // Ends the pause as the pause menu's result does (above): what the frame
  // does with a result of 1 or more.
  void endPause(int result);

  // Stores a mode from 0 to 5 and, for 0, 2 and 4, starts that fade and
  // sets the HUD's mode (above). 1, 3 and 5 are stored and printed as
  // "ERROR: wrong fade parameter for QuimblesGame::setFadeMode = %d\n";
  // a value outside 0 to 5 is printed and not stored.
  void setFadeMode(int mode);
  int getFadeMode() const { return m_FadeMode; }
  // One update of the fader, then the mode's transition (modes 0, 2 and 4;
  // the others are left alone).
  void doFade();

  // The fader's activity and step.
  float getFadeActivity() const;
  float getFadeRate() const;

  bool isInitialized() const { return m_bInitialized != 0; }
  bool isPaused() const { return m_PauseMenu_Mode != 0; }
  // The pause menu between initialize and destroy, else null.
  QuimblesPauseMenu* getPauseMenu() const { return m_pPauseMenu; }
  // The player character "torvo" between initialize and destroy, else null.
  QuimblesPlayerCharacterActorEntity* getPlayer() const { return m_pPlayer; }
  // The clock's seconds at the last input seen (0: none yet).
  float getAutoPauseTime() const { return m_fAutoPauseTime; }
  // The steps the last mainloop ran, in order (a step passed over by its
  // condition is not listed).
  int lastFrameStepCount() const { return m_numRan; }
  eFrameStep lastFrameStep(int index) const { return m_ran[index]; }

  // Test support: the pause menu's camera debug switch (kept for the whole
  // run) off again, the cameras out of their debug mode.
  static void resetCameraDebugForTest();

 protected:
  bool runStep(eFrameStep step) override;

 private:
  // One loading step's text (and progress, when not negative) to the
  // loading screen, where there is one.
  static void report(const char* text, float progress);
  // Gives back what a failed initialize made.
  void undoInitialize();

  QuimblesPlayerCharacterActorEntity* m_pPlayer;
  uint8_t m_bInitialized;
  QuimblesPauseMenu* m_pPauseMenu;
  int m_FadeMode;
  uint8_t m_PauseMenu_Mode;
  float m_fAutoPauseTime;
  // The running frame: its clock, whether it ran the pause menu (its game
  // then stands still), the steps it ran.
  const GameTimer* m_pTimer;
  bool m_bPauseFrame;
  eFrameStep m_ran[32];
  int m_numRan;
#if defined(QUIMBLES_VARIANT_OLD)
  // The pause menu ended the game (RESET or the second RESUME): faded out,
  // the frame step answers false.
  bool m_bEndedFromPause = false;
#endif
};

// The current game session; null outside one.
extern QuimblesGame* g_pQuimblesGame;
