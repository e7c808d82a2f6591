// HUDMouseTimer: the HUD's countdown timer of the timed scare game.
//
// What exists so far is what the AI's object pass needs at the start of a
// level: showing and hiding the timer, which is kept as its state. The
// timer's seconds, its drawing and its run-out report come with the HUD
// manager's own widgets and complete this class in place.
//
// Main thread only.
#pragma once

class HUDMouseTimer {
 public:
  HUDMouseTimer() : m_bShown(false) {}
  virtual ~HUDMouseTimer() {}
  HUDMouseTimer(const HUDMouseTimer&) = delete;
  HUDMouseTimer& operator=(const HUDMouseTimer&) = delete;

  // Shows or hides the timer.
  void Show(bool to_show) { m_bShown = to_show; }
  bool is_Shown() const { return m_bShown; }

 private:
  bool m_bShown;
};
