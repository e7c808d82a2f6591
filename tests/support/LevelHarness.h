// The headless level harness: a level of the data played by the game's own
// session (QuimblesGame, src/game/session) without a window, on the virtual
// clock.
//
//   harness::Options options;
//   options.dataRoot = demo.dataRoot();      // a copy of data/demo
//   harness::LevelHarness level(options);
//   ASSERT_TRUE(level.load());               // QuimblesGame::initialize
//   level.runFrames(3);                      // the application's in-game loop
//
// The harness is the application around the session, as far as a test of a
// level needs it: the start-up (startUp: the graphics layer, the game's
// sound with `sound`, the packed data base and the HUD with `hud`, the
// program's fader, the random sequence from the seed), pad 0 (a DualShock
// plugged in unless the test plugged something itself), and around each
// session:
//   load()       the level number into the hand-over record and the entity
//                lists, the renderer in game at 30 frames a second; with the
//                HUD the loading screen started without text; a QuimblesGame
//                made and initialised (its loading steps report to the
//                loading screen where the HUD made one); with the HUD the
//                loading screen's end. A failed initialize is followed by
//                destroy and the session's delete, as the application does.
//   runFrames()  whole in-game frames as the application's loop runs them:
//                the profiler reset and slot 0 started, QuimblesGame::
//                mainloop, the game sound's frame (then, with sound, every
//                file operation let finish: a disc that is never late), the
//                clock's tick, slot 0 stopped and the timers converted.
//   unload()     QuimblesGame::destroy and the session deleted (then the
//                level's files let finish).
// The frame's steps, their conditions, the pause and the fades are the
// session's (QuimblesGame.h); lastFrameSteps() lists what the last frame ran,
// the application's two steps (GameSoundFrame, ClockTick) at its end.
//
// Sound: with `sound` set the harness also starts the game's sound as the
// application does before its HUD and any level (QuimblesGameSound::startUp:
// the IOP modules, the music stream, the speech player, the front end's
// bank) and shuts it down again with the harness; the audio module plays on
// the virtual clock the swap advances. Without `sound` the harness runs the
// game as after a failed start-up of sound: the sound interface is refused
// (Game_SndInterface::refuseInstance, undone with the harness), so every
// sound step finds none and does nothing.
//
// Pictures: with `rasterise` set the frames are drawn by the rasterising
// device (platform/raster), and with `framesFolder` each shown frame is also
// written there as frame-NNNNNN.png; lastFrame() gives the last one as
// RGBA8. Without `rasterise` the kit's recorder keeps the draw list.
// Without `hud` (no application screens) pictures show the level unfaded:
// the fader runs but draws nothing.
//
// One harness at a time (the graphics layer and the level are singletons).
// Its destructor ends a session still running and tears everything down
// again, including the kit, the device and the data and write roots.
// Construction and destruction both destroy the process-wide asynchronous
// file system (its worker stopped and joined) before they reset the kernel
// model, so no console thread outlives a session and the file system a later
// session makes has a semaphore of its own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameTimer.h"
#include "QuimblesFrameSteps.h"
#include "ZVec3.h"

class Level;
class QuimblesApplication;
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

class LevelHarness {
 public:
  explicit LevelHarness(const Options& options);
  ~LevelHarness();
  LevelHarness(const LevelHarness&) = delete;
  LevelHarness& operator=(const LevelHarness&) = delete;

  // The application's start-up as far as the harness runs it, once (load
  // runs it too). The front-end harness (FrontEndHarness.h) starts the
  // application with it.
  void startUp();
  // A session on the level (see above): false when its initialize failed
  // (the session is then gone again).
  bool load();
  // n whole frames; frames after the session's end (or with none) run the
  // application's steps only.
  void runFrames(int n);
  // Whether the last frame's mainloop answered true (the session goes on).
  bool lastFrameWentOn() const { return m_wentOn; }
  // Pauses the game as START does (QuimblesGame::togglePause); resume()
  // ends the pause as the menu's result 1 does.
  void togglePause();
  void resume();
  bool paused() const;

  // The current level while a session runs, else null.
  Level* level() const;
  // The session between load and unload, else null.
  QuimblesGame* game() const;
  // The application whose session the harness plays (the front-end harness
  // runs its stages).
  QuimblesApplication& app() { return *m_app; }
  RWWrapper* renderer() const { return m_rw; }
  const GameTimer& timer() const { return *m_timer; }
  GameTimer& timer() { return *m_timer; }
  // With `sound`: whether the sound's start-up succeeded (startUp runs it).
  bool soundStarted() const { return m_soundStarted; }
  // The steps the last frame ran, in order.
  const std::vector<eFrameStep>& lastFrameSteps() const { return m_ran; }
  // The session's end (see above), so that another level (or the same
  // again) can be loaded with this harness. The AI's HUD values stay until
  // the next level's start.
  void unload();
  // The level the next load reads (the application's choice of level).
  void setLevelNumber(uint32_t level) { m_options.levelNumber = level; }
  uint32_t levelNumber() const { return m_options.levelNumber; }

  // Places scene 0's camera at `eye` looking at `target` (world up +y), as
  // a fixed camera for pictures: a still camera of the harness standing
  // there becomes the manager's current camera in place of none or of one
  // following a subject, so no level camera moves the view (the level's
  // follow camera stays default); a still camera made current by the
  // caller stays current.
  void placeCamera(const ZVec3& eye, const ZVec3& target);
  // The last frame shown, RGBA8 (rasterise only); false when none.
  bool lastFrame(std::vector<uint8_t>* rgba, int* width, int* height) const;

 private:
  Options m_options;
  std::unique_ptr<GameTimer> m_timer;
  std::unique_ptr<SorbelCamera> m_placed;
  std::unique_ptr<QuimblesApplication> m_app;
  std::unique_ptr<rwraster::RasterDevice> m_device;
  std::unique_ptr<rwraster::PngFramePresenter> m_png;
  RWWrapper* m_rw = nullptr;
  std::vector<eFrameStep> m_ran;
  bool m_wentOn = true;
  // The bounding volumes' switch as the harness found it.
  bool m_boundingVolumes;
  bool m_soundStarted = false;
  bool m_started = false;
};

}  // namespace harness
