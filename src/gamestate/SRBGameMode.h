// SRBGameMode: the game's global pause mode.
//
// Two class-wide values and no instances: m_Mode (0 normal, 1 paused) and
// m_PriorPauseMode, the mode that a pause interrupted and that the end of
// the pause restores. The game session resets it when it starts, the frame's
// pause handling toggles it and the AI's dialogue stop sets it back to
// normal. The older builds know a third mode, 2: the story camera has taken
// over for a talk (set when a talk begins, back to normal when it ends); the
// pause toggle saves and restores it like any other. Main thread only.
#pragma once

class SRBGameMode {
 public:
  enum { eNormal = 0, ePaused = 1, eStoryCameraTakeover = 2 };

  // Paused: restores the prior mode and returns false. Otherwise: keeps the
  // mode as the prior mode, pauses and returns true.
  static bool togglePause();
  static void reset() { m_Mode = eNormal; }
  static void setToNormal() { m_Mode = eNormal; }
#if defined(QUIMBLES_OLDER)
  static void setToStoryCameraTakeover() { m_Mode = eStoryCameraTakeover; }
#endif

  static int m_Mode;
  static int m_PriorPauseMode;

 private:
  SRBGameMode() = delete;
};
