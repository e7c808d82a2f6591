// QuimblesBonusResultsScreen: the modal screen after a bonus game: the
// game's score (the AI manager's HUD value Screams) is entered into the
// bonus level's high-score table and the table is shown (FEBonusResultsMenu,
// mode 0) with "PLAY AGAIN" and "QUIT".
//
// The application makes it after the bonus game has been destroyed, calls
// makeChoice and deletes it: 0 means play the same bonus game again
// (eEndGameLevelReset), anything else back to the front end
// (eEndGameFrontEnd). No save screen follows; the entered score stays in the
// in-memory saved data until the next save.
//
// Built by the constructor (initialize) for the level to load in the
// hand-over record: the menu in display mode 1 with its items at (282, 170)
// 24 apart, scale (0.18, 0.29), its panel titled "SCORES", root;
// restart_game_id takes "PLAY AGAIN"'s return id ("QUIT" has the next). The
// score entered is Screams, a negative one counted as 0 (it enters nowhere);
// the name entered with it is the selected saved game's player name (at
// most 11 characters), "" without one. The card is not written.
//
// evolve: the debug menu's step (development build) and the menu's root
// step r; r > 0 (the menu has left) answers r - restart_game_id + 1 ("PLAY
// AGAIN" 1, "QUIT" 2, the back result 5 below 1); otherwise the camera
// manager is updated and 0 answered. A screen without its menu answers 2.
//
// makeChoice: the music stream's volume to full and "ZMusic/Score.zs"
// started at once; the menu reset and any full-screen fade stopped; then
// per frame the pads, the timer's tick, evolve, the sound frame and the
// frame drawn (FEModalLoop.h), while evolve answers 0; then the stream
// purged and drained and its volume back to full. It answers the last
// evolve value - 1: 0 "PLAY AGAIN", 1 "QUIT", negative for TRIANGLE.
//
// Main thread only.
#pragma once

class FEMenuMenu;
class GameTimer;

// The return id of the "PLAY AGAIN" item of the last results screen built.
extern int restart_game_id;

class QuimblesBonusResultsScreen {
 public:
  static constexpr const char* kMusicFile = "ZMusic/Score.zs";
  // The longest player name entered with a score.
  static constexpr int kNameMax = 11;

  QuimblesBonusResultsScreen();
  virtual ~QuimblesBonusResultsScreen();
  QuimblesBonusResultsScreen(const QuimblesBonusResultsScreen&) = delete;
  QuimblesBonusResultsScreen& operator=(const QuimblesBonusResultsScreen&) = delete;

  // Builds the menu and enters the score (see above); false, with the
  // assertion, when already initialised.
  bool initialize();
  // Deletes the menu; true. The screen stays initialised.
  bool destroy();
  int evolve(const GameTimer& timer);
  int makeChoice(GameTimer& timer);
  // The screen whose makeChoice runs now, or null.
  static QuimblesBonusResultsScreen* running() { return s_running; }

  bool get_bInitialized() const { return m_bInitialized; }
  FEMenuMenu* get_Menu() const { return m_MMenu; }

 private:
  static QuimblesBonusResultsScreen* s_running;
  bool m_bInitialized;
  FEMenuMenu* m_MMenu;
};
