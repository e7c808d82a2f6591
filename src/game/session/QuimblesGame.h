// QuimblesGame: the running game session, as far as the level's entities
// need it: the session's fade.
//
// The fade mode (m_FadeMode) drives the program's fader
// (QuimblesFadingScreen), whose activity runs from 0 (clear) to 100 (black)
// by a step each update, and the HUD's game mode:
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
// doFade updates the fader, then makes the mode's transition. While the
// mode is 2 or 4 the frame moves nothing of the game but the AI's fade-out
// (the frame's order, QuimblesFrameSteps.h, and whoever runs it hold to
// this). Door triggers and the AI reach the session through the global
// g_pQuimblesGame.
//
// The HUD is built by the application at start-up and lives for the whole
// run; the session reaches it only where it exists (programs without one,
// such as tools and tests of the level alone, fade without it). The fader
// is the program's one, made on first use.
//
// The session owns the pause menu (QuimblesPauseMenu) for the level: made at
// the session's start, before the HUD is shown ("Pause stuff init"), and
// deleted at its end after the level. Whoever runs the frame resets it on
// each pause, steps and draws it while paused and acts on its result.
//
// The session's start and frame loop themselves come with the game
// session's issue. Main thread only.
#pragma once

class QuimblesPauseMenu;

class QuimblesGame {
 public:
  // Fade mode 3, no pause menu; the global points here.
  QuimblesGame();
  // The global no longer points here. The pause menu is given back by
  // deletePauseMenu at the session's end, not here.
  ~QuimblesGame();
  QuimblesGame(const QuimblesGame&) = delete;
  QuimblesGame& operator=(const QuimblesGame&) = delete;

  // Stores the mode and, for 0, 2 and 4, starts that fade and sets the
  // HUD's mode (above). Any other value is stored as well and printed as
  // "ERROR: wrong fade parameter for QuimblesGame::setFadeMode = %d\n".
  void setFadeMode(int mode);
  int getFadeMode() const { return m_FadeMode; }
  // One update of the fader, then the mode's transition (modes 0, 2 and 4;
  // the others are left alone).
  void doFade();

  // The fader's activity and step.
  float getFadeActivity() const;
  float getFadeRate() const;

  // The pause menu: made once (a second call keeps the one there is),
  // deleted and cleared; null before it is made and after.
  void createPauseMenu();
  void deletePauseMenu();
  QuimblesPauseMenu* getPauseMenu() const { return m_pPauseMenu; }

 private:
  QuimblesPauseMenu* m_pPauseMenu;
  int m_FadeMode;
};

// The current game session; null outside one.
extern QuimblesGame* g_pQuimblesGame;
