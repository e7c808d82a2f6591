// The headless level harness: a level of the data running in the game's
// frame order, without a window, on the virtual clock.
//
//   harness::Options options;
//   options.dataRoot = demo.dataRoot();      // a copy of data/demo
//   harness::LevelHarness level(options);
//   ASSERT_TRUE(level.load());               // package, three passes, initialize
//   level.runFrames(3);                      // whole frames in the game's order
//
// load() does what the game session's start does, as far as that code
// exists, in the session's order: the level's texture dictionary becomes
// current, the level package is read (RWWrapper::initializeWad), the
// game's loader and component factory load the level in three passes and
// the level is initialised; the dictionary is written back (under the write
// root), the default camera is given the hand-over record's character to
// follow and its camera-collision flag, shadows are set up and the mipmap
// settings applied. With the HUD the load draws through the loading screen
// as the game's does: started without text, the level's picture, each
// step's report and progress (the session's table), three lives, and the
// screen's end with its fade.
//
// The level's AI starts with the level (InitAI, then its database or the
// demo level's, as the game's initialize does) and is freed with the
// session; each frame reads the pads and runs the AI between the collision
// pass and the cameras.
//
// runFrames() runs whole in-game frames through InGameFrame (the game's
// frame order, src/game/session/QuimblesFrameSteps.h): each step whose code
// exists is run, the others are passed over; later issues add their steps
// to runStep, never a second order. The session's fade runs as the game's
// evolve runs it: doFade in modes 0, 2 and 4, and while the mode is 2 or 4
// the level neither collides nor evolves. An end-game type set in
// FE_GameInterface starts the end-of-level fade (mode 2; the HUD hidden and
// reset); in mode 3 the session is over and a frame ends at once. With the
// HUD, it is updated before the game's evolve, drawn after the 2-D scene,
// and the speech box on screen stops pad 0's rumble, and the program's
// fader is drawn last unless the mode is 1 (without the HUD, pictures show
// the level unfaded). The clock ticks at the end of each frame and the
// raster swap waits on the virtual clock, so frames are deterministic.
//
// The pause: START on pad 0 (a digital or DualShock pad) at the end of the
// game's evolve, or togglePause(), pauses the game: the game's pause mode,
// HUD mode 2 (the lives alone), the game sound paused and the session's
// pause menu reset. While paused the HUD's update and the game's evolve
// stand still; each frame runs the pause menu (QuimblesPauseMenu::evolve)
// and the HUD's paused widgets, and draws the menu after the HUD and the
// fader. A result of 1 or more ends the pause, and in that frame the game
// still stands: 1 HUD mode 0 and the sound resumed; 2 the HUD reset,
// end-game type eEndGameLevelReset and the end-of-level fade (mode 2); 3
// the same with the HUD hidden and eEndGameFrontEnd (the sound stays
// paused after 2 and 3); 4 the default camera into or out of its debug
// mode; 5 the entities' bounding volumes on or off; 6 the card in port 0
// unformatted (4 to 6 resume the sound). The session makes its pause menu
// at the load's "Pause stuff init" where the application's screens are
// (with `hud`: its icons are in the HUD's dictionary) and deletes it after
// the level; without the HUD there is no menu and a pause lasts until
// resume().
//
// The AI's frame steps (AIEvolve, or AIEvolveFadeOut in fade modes 2 and
// 4) run CAIManager::Evolve and EvolveFadeOut, and every frame ends with the
// game sound's frame (GameSound::gameFrame) before the clock's tick; the
// session's end frees the level's AI (CAIManager::FreeAI) before the level.
//
// Sound: with `sound` set the harness also starts the game's sound as the
// application does before its HUD and any level (QuimblesGameSound::startUp: the IOP
// modules, the music stream, the speech player, the front end's bank), reads
// the level's sound package at the session's "SWAD read" (between the
// dictionary and the level package) and shuts the sound down again with the
// harness. After each sound frame it lets every file operation of the
// asynchronous file system finish (a disc that is never late), so a run
// sounds the same every time; the audio module plays on the virtual clock
// the swap advances. Without `sound` the harness runs the game as after a
// failed start-up of sound: the sound interface is refused
// (Game_SndInterface::refuseInstance, undone with the harness), so every
// sound step finds none and does nothing.
//
// Pictures: with `rasterise` set the frames are drawn by the rasterising
// device (platform/raster), and with `framesFolder` each shown frame is also
// written there as frame-NNNNNN.png; lastFrame() gives the last one as
// RGBA8. Without `rasterise` the kit's recorder keeps the draw list.
//
// One harness at a time (the graphics layer and the level are singletons).
// Its destructor tears everything down again, including the kit, the
// device and the data and write roots. Construction and destruction both
// destroy the process-wide asynchronous file system (its worker stopped and
// joined) before they reset the kernel model, so no console thread outlives
// a session and the file system a later session makes has a semaphore of
// its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameTimer.h"
#include "QuimblesFrameSteps.h"
#include "ZVec3.h"

class Level;
class QuimblesGame;
class RWWrapper;
class SorbelCamera;

namespace rwraster {
class RasterDevice;
class PngFramePresenter;
}  // namespace rwraster

namespace harness {

// A copy of the bundled demo data (data/demo, with its level package) in a
// temporary folder, so that what a level writes back lands in the copy;
// removed with the object. available() says whether it could be made.
class DemoData {
 public:
  DemoData();
  ~DemoData();
  DemoData(const DemoData&) = delete;
  DemoData& operator=(const DemoData&) = delete;
  bool available() const { return m_ok; }
  // Why it is not available.
  const std::string& why() const { return m_why; }
  std::string dataRoot() const { return m_root + "/data"; }
  std::string writeRoot() const { return m_root + "/write"; }

 private:
  std::string m_root;
  bool m_ok = false;
  std::string m_why;
};

struct Options {
  std::string dataRoot;
  std::string writeRoot;
  uint32_t levelNumber = 1;
  // Draw through the rasterising device (else the recorder).
  bool rasterise = false;
  int rasterThreads = 1;
  // With rasterise: also write every shown frame here as PNG.
  std::string framesFolder;
  // The random sequence's seed (the host's --seed option), set when the
  // harness starts and again once the application's start-up screens (the
  // fader, the HUD) are made, so that the level draws from it.
  uint32_t seed = 1;
  // The application's HUD: the packed data base opened and the HUD manager
  // built (with its plates) before the level, after the sound's start-up,
  // as the application does at start-up.
  bool hud = false;
  // The game's sound (see above).
  bool sound = false;
};

// Options for a level of `demo`: its data and write roots, the rest as
// above.
inline Options demoOptions(const DemoData& demo) {
  Options options;
  options.dataRoot = demo.dataRoot();
  options.writeRoot = demo.writeRoot();
  return options;
}

// Waits (real time, bounded) until no file operation of the asynchronous
// file system is busy.
void settleFiles();

class LevelHarness : public InGameFrame {
 public:
  explicit LevelHarness(const Options& options);
  ~LevelHarness() override;
  LevelHarness(const LevelHarness&) = delete;
  LevelHarness& operator=(const LevelHarness&) = delete;

  // The application's start-up as far as the harness runs it, once (the
  // first readPackage runs it too): the graphics layer, the game's sound
  // (with `sound`), the packed data base and the HUD (with `hud`), the
  // program's fader, and the random sequence from the seed. The front-end
  // harness (FrontEndHarness.h) starts the application with it.
  void startUp();
  // The session's start as far as it exists (see above): the three steps
  // below. False when the package cannot be read, the first pass gives no
  // level or the level does not initialise.
  bool load() { return readPackage() && loadLevelFiles() && initializeLevel(); }
  // The level's dictionary and package.
  bool readPackage();
  // The game's loader and factory on the stack, three passes.
  bool loadLevelFiles();
  // Level::initialize, the dictionary written back, shadows, mipmapping.
  bool initializeLevel();
  // n whole frames.
  void runFrames(int n);
  // Pauses the game as START does (see above); while paused only sets HUD
  // mode 0. resume() ends the pause as the menu's result 1 does.
  void togglePause();
  void resume();
  bool paused() const { return m_paused; }

  Level* level() const { return m_level; }
  // The game session's fade (the harness's session: made with the harness,
  // fading in once the level is initialised).
  QuimblesGame* game() const { return m_game.get(); }
  RWWrapper* renderer() const { return m_rw; }
  const GameTimer& timer() const { return *m_timer; }
  GameTimer& timer() { return *m_timer; }
  // With `sound`: whether the sound's start-up succeeded (readPackage runs
  // it).
  bool soundStarted() const { return m_soundStarted; }
  // The steps the last frame ran, in order.
  const std::vector<eFrameStep>& lastFrameSteps() const { return m_ran; }

  // Places scene 0's camera at `eye` looking at `target` (world up +y), as
  // a fixed camera for pictures: a still camera of the harness standing
  // there becomes the manager's current camera in place of none or of one
  // following a subject, so no level camera moves the view (the level's
  // follow camera stays default); a still camera made current by the
  // caller stays current.
  void placeCamera(const ZVec3& eye, const ZVec3& target);
  // The last frame shown, RGBA8 (rasterise only); false when none.
  bool lastFrame(std::vector<uint8_t>* rgba, int* width, int* height) const;

 protected:
  bool runStep(eFrameStep step) override;

 private:
  // With the HUD: a loading step's text to the loading screen and, when
  // not negative, its progress in percent.
  void report(const char* text, float progress);
  // With the HUD: the loading screen's end (its fade when a picture shows).
  void finishLoading();
  // Ends the pause with the pause menu's result (see above).
  void endPause(int result);

  Options m_options;
  std::unique_ptr<GameTimer> m_timer;
  std::unique_ptr<SorbelCamera> m_placed;
  std::unique_ptr<QuimblesGame> m_game;
  std::unique_ptr<rwraster::RasterDevice> m_device;
  std::unique_ptr<rwraster::PngFramePresenter> m_png;
  RWWrapper* m_rw = nullptr;
  Level* m_level = nullptr;
  std::string m_levelName;
  std::vector<eFrameStep> m_ran;
  bool m_paused = false;
  // The current frame ran the pause menu: its game logic stands still.
  bool m_pauseFrame = false;
  // The pause menu's debug camera (result 4) is on.
  bool m_cameraDebug = false;
  // The bounding volumes' switch as the harness found it.
  bool m_boundingVolumes;
  bool m_soundStarted = false;
  bool m_started = false;
};

}  // namespace harness
