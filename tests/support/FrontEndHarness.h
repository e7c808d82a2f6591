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

class QuimblesFrontEnd;
class QuimblesSaveGameScreen;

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
  void title();
  // The level chosen, or -1 when the front end could not be initialised.
  int frontEnd(int startMode);
  // The save screen's result, or -1 when it could not be initialised.
  int saveScreen();

  // The front end while frontEnd runs, else null.
  QuimblesFrontEnd* frontEndScreen() const { return m_frontEnd; }
  // The save screen while saveScreen runs, else null.
  QuimblesSaveGameScreen* saveGameScreen() const { return m_saveScreen; }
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
  QuimblesFrontEnd* m_frontEnd = nullptr;
  QuimblesSaveGameScreen* m_saveScreen = nullptr;
};

}  // namespace harness
