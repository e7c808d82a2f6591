// QuimblesGame: the running game session, as far as the level's entities
// need it: the session's fade.
//
// The fade mode (m_FadeMode) drives the full-screen fade, whose activity
// runs from 0 (clear) to 100 (black) by a rate each update (doFade):
//   0 fading in   rate -3; at activity 0 or less the mode becomes 1;
//   1 faded in, normal play;
//   2 end-of-level fade-out, rate +3; at 100 or more the mode becomes 3;
//   3 faded out, the session is over (the mode a session starts in);
//   4 fade-out for a door or an AI action, rate +5; at 100 or more the
//     mode becomes 5;
//   5 faded out for the door; the door (or the AI) sets 0 again.
// While the mode is 2 or 4 the frame moves nothing of the game but the
// AI's fade-out (the frame's order, QuimblesFrameSteps.h, and whoever runs
// it hold to this). Door triggers and the AI reach the session through the
// global g_pQuimblesGame.
//
// The session itself (start, frame loop, pause, the fading screen's
// drawing and the HUD's part of modes 0 and 2) comes with the game
// session's issue; this class is its fade, complete. Main thread only.
#pragma once

class QuimblesGame {
 public:
  // Fade mode 3, the screen black (activity 100); the global points here.
  QuimblesGame();
  // The global no longer points here.
  ~QuimblesGame();
  QuimblesGame(const QuimblesGame&) = delete;
  QuimblesGame& operator=(const QuimblesGame&) = delete;

  // Stores the mode and, for 0, 2 and 4, starts that fade (the rate above).
  // Any other value is stored as well and printed as
  // "ERROR: wrong fade parameter for QuimblesGame::setFadeMode = %d\n".
  void setFadeMode(int mode);
  int getFadeMode() const { return m_FadeMode; }
  // One update of the fading screen, then the mode's transition (modes 0,
  // 2 and 4; the others are left alone).
  void doFade();

  float getFadeActivity() const { return m_fadeActivity; }
  float getFadeRate() const { return m_fadeRate; }

 private:
  int m_FadeMode;
  float m_fadeActivity;  // 0 clear .. 100 black
  float m_fadeRate;      // added per update
};

// The current game session; null outside one.
extern QuimblesGame* g_pQuimblesGame;
