// PauseMenuBackground: the background of the pause menu and the in-game
// menus: a framed panel (QuimblesFlexibleBackground) with a title.
//
// Its own activity moves by its own step (+5 showing, -5 hiding, set on
// every Show even when unchanged) after the panel has stepped, clamped to
// 0..100 with the direction stopped at either end, so it reaches the end
// together with the panel (20 steps). It draws the panel while its own
// activity is above 0; it is on screen while the panel is.
//
// Owns the panel. Main thread only.
#pragma once
#include "FEBackground.h"

class QuimblesFlexibleBackground;

class PauseMenuBackground : public FEBackground {
 public:
  PauseMenuBackground();
  ~PauseMenuBackground() override;

  void Render() override;
  int Step(int& word) override;
  void Show(bool on) override;
  bool onScreen() override;

  void setTitle(const char* text);
  QuimblesFlexibleBackground* get_Panel() const { return m_pBgr; }
  float get_ActivityDir() const { return m_ActivityDir; }

 private:
  float m_ActivityDir;
  QuimblesFlexibleBackground* m_pBgr;
};
