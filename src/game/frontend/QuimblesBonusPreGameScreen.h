// QuimblesBonusPreGameScreen: the modal screen that shows a bonus game's
// rules (FEBonusPreGameMenu) after the bonus level has been loaded and
// before its game starts; any button starts the game.
//
// The application makes it when the level to load is a bonus level (20 or
// above), keeps it until it next enters the main front end, and calls
// makeChoice once the level is loaded and the loading screen has finished,
// again on every replay of the same bonus game: makeChoice may run any
// number of times on one object and shows the same level's rules each time.
//
// The screen is built by its constructor (initialize) for the level to load
// in the hand-over record: the menu in display mode 1 (no full-screen
// fader) at scale (0.18, 0.29), its panel titled "RULES", root.
//
// makeChoice: the music stream's volume to full (no file yet); the menu
// reset (fading in) and any full-screen fade stopped; then per frame the
// pads, the timer's tick, evolve, the music upkeep ("ZMusic/PreBonus.zs"
// queued whenever the stream's queue is empty, so it starts as soon as the
// stream is free and again whenever it ends), the sound frame and the frame
// drawn (FEModalLoop.h); once the menu has left, the stream is purged and
// drained; the volume is left where the fade-out put it. Its answer is
// false (the application ignores it).
//
// evolve: the debug menu's step (development build), the menu's root step;
// false once the menu has left, else the camera manager and the HUD are
// updated and true.
//
// Main thread only.
#pragma once

class FEMenuMenu;
class GameTimer;

class QuimblesBonusPreGameScreen {
 public:
  // The music file the screen keeps queued.
  static constexpr const char* kMusicFile = "ZMusic/PreBonus.zs";

  QuimblesBonusPreGameScreen();
  virtual ~QuimblesBonusPreGameScreen();
  QuimblesBonusPreGameScreen(const QuimblesBonusPreGameScreen&) = delete;
  QuimblesBonusPreGameScreen& operator=(const QuimblesBonusPreGameScreen&) = delete;

  // Builds the menu (see above); false, with the assertion, when already
  // initialised.
  bool initialize();
  // Deletes the menu; true. The screen stays initialised (and shows nothing).
  bool destroy();
  bool evolve(const GameTimer& timer);
  // Runs the screen to its end (see above); false.
  bool makeChoice(GameTimer& timer);

  bool get_bInitialized() const { return m_bInitialized; }
  FEMenuMenu* get_Menu() const { return m_MMenu; }

 private:
  bool m_bInitialized;
  FEMenuMenu* m_MMenu;
};
