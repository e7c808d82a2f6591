// ZTimer: a stub timer for the speech engine's profile line.
//
// It only remembers whether it runs; it does not measure time.
// getElapsedTime always answers one sixtieth of a second (one console frame),
// whether the timer was never started, runs or is stopped.
#pragma once

class ZTimer {
 public:
  ZTimer();
  ~ZTimer();

  void start();
  void stop();
  float getElapsedTime();

  bool isPaused() const { return m_bPaused; }

 private:
  bool m_bPaused;
};
