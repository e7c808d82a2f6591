// HUDMouseTimer: the countdown of the timed scare game, a two-digit number
// near the top middle of the screen with a dark drop shadow.
//
// Each whole second that passes restarts a "ghost": the previous number
// drawn again over the new one, growing from size 0.4 to 0.8 and fading
// (ghost + 6 per update, per frame). When the countdown reaches 0 the timer
// offers the HUD manager's best result the current scare count with no time
// left. The HUD manager owns the one timer; the AI shows it, sets its
// seconds and hides it.
//
// Main thread only.
#pragma once

class HUDMouseTimer {
 public:
  // No ghost is drawn at or above this many seconds.
  static constexpr float kGhostBelowSeconds = 30.0f;

  // Hidden, 0 seconds, ghost 100 (gone).
  HUDMouseTimer();
  virtual ~HUDMouseTimer();

  // Stores a changed state; switching on sets the seconds to -1.
  void Show(bool on);
  void setSeconds(float seconds);
  float getSeconds() const { return m_fCurSeconds; }
  // Shown and more than 0 seconds left.
  bool isTimerActive() const { return m_bActive && m_fCurSeconds > 0.0f; }
  void update();
  void Render();

  bool get_bActive() const { return m_bActive; }
  float get_GhostActivity() const { return m_fGhostActivity; }
  void set_GhostActivityForTest(float value) { m_fGhostActivity = value; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  bool m_bActive;
  float m_fCurSeconds;
  float m_fGhostActivity;
};
