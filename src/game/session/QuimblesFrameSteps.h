// The steps of one in-game frame, in their order: the one place that order
// is written down.
//
// One in-game frame is QuimblesApplication::evolve, which runs the game
// session's QuimblesGame::mainloop and then the game sound's frame service;
// the application's in-game loop then ticks the frame clock. mainloop reads
// the input, decides on pausing, steps the debug menu, starts the
// end-of-level fade, runs the pause menu or the game logic
// (QuimblesGame::evolve) and renders the frame in fixed phases. Every one
// of those steps is an eFrameStep below, in frame order; kInGameFrame lists
// them.
//
// InGameFrame::run walks the list (or a stretch of it) and hands each step
// to its runStep. The game session (QuimblesGame) implements runStep with
// the conditions the frame puts on its steps (paused or not, the fade mode):
// its mainloop is the stretch from StoreFrameRate to DoRender. Whoever runs
// the application's in-game loop adds the last two steps. The order is taken
// from here only; a step added to the game goes into this list at its
// place.
//
// Main thread only.
#pragma once
#include <cstdint>

enum class eFrameStep : uint8_t {
  // QuimblesGame::mainloop
  StoreFrameRate,        // the clock's frame rate into the global tps
  InputUpdate,           // ZInputManager::update
  PauseChecks,           // not paused: pad 0 unplugged, idle time
#if defined(QUIMBLES_VARIANT_EARLY)
  CheckInteractStatus,   // the player's interaction check (a talk begins)
#endif
  RumbleOff,             // paused or speech on screen: pad 0's rumble off
  DebugMenuStep,         // the debug menu's root page
  EndGameFadeOut,        // an end-game type starts the end-of-level fade
  FadedOut,              // fade mode 3: the frame ends here
  PauseMenu,             // paused: the pause menu and its result
  HUDUpdate,             // not paused: the HUD, then the game's evolve:
  LevelResetUpdated,     //   Level::resetUpdated
  DoFade,                //   fade modes 0, 2 and 4
  AIEvolveFadeOut,       //   fade modes 2 and 4: only the AI's fade-out moves
  LevelEvolveCollision,  //   Level::evolveCollision
  AIEvolve,              //   CAIManager::Evolve
  CameraUpdate,          //   SorbelCameraManager::update
  LevelEvolve,           //   Level::evolve
  StartButtonPause,      //   START on pad 0 pauses
#if defined(QUIMBLES_VARIANT_OLD)
  CheckInteractStatus,   // not paused: the player's interaction check
#endif
  BeginRenderUpdate,     // RWWrapper::beginRenderUpdate(true)
  RenderEntireWorld,     // the level's BSP world
  LevelTempRender,       // Level::tempRender: its entities
  EndRenderUpdate,
  ParallelRender,        // the parallel scene's phase
  Render2d,              // the 2D phase: HUD, fading screen, pause menu
  DoRender,              // the raster swap (two vertical blanks a frame)
  // QuimblesApplication::evolve and its loop
  GameSoundFrame,        // GameSound::gameFrame
  ClockTick,             // the frame clock's tick
};

// The steps of one frame, in order.
extern const eFrameStep kInGameFrame[];
extern const int kInGameFrameSteps;

// The step's name as written above ("LevelEvolve").
const char* frameStepName(eFrameStep step);

class InGameFrame {
 public:
  virtual ~InGameFrame();
  // Runs the steps in order; a step that answers false ends the frame
  // there. Answers whether the frame ran to its end.
  bool run();
  // Runs the steps of the list from `first` to `last` (both included) in
  // order, as run() does.
  bool run(eFrameStep first, eFrameStep last);

 protected:
  // One step; false ends the frame.
  virtual bool runStep(eFrameStep step) = 0;
};
