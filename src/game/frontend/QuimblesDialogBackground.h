// QuimblesDialogBackground: the background of the question dialogs: a wider
// framed panel (QuimblesFlexibleBackground at scale (1.3, 1.25)) without a
// title.
//
// Its own activity moves by 1 per step (set on every Show), clamped to
// 0..100 with the direction stopped at either end, so after a hide it keeps
// asking the panel to draw for about 80 steps after the panel has gone (the
// panel then draws nothing visible); it is on screen while the panel is.
//
// Owns the panel. Main thread only.
#pragma once
#include "FEBackground.h"

class QuimblesFlexibleBackground;

class QuimblesDialogBackground : public FEBackground {
 public:
  QuimblesDialogBackground();
  ~QuimblesDialogBackground() override;

  void Render() override;
  int Step(int& word) override;
  void Show(bool on) override;
  bool onScreen() override;

  QuimblesFlexibleBackground* get_Panel() const { return m_pBgr; }
  float get_ActivityDir() const { return m_ActivityDir; }

 private:
  float m_ActivityDir;
  QuimblesFlexibleBackground* m_pBgr;
};
