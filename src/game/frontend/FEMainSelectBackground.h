// FEMainSelectBackground: the background behind the level-select menu: the
// control room "lev_mov_bon_full_bg" over the whole screen, the flashing
// panel (5 frames at 10 per second, holding its last frame and restarting
// at random, 1 in 10), the siren (5 frames at 15, looping) and the star
// burst (5 frames at 10, holding its last frame and restarting at once).
//
// Its sprites step and draw in this order: room, panel, siren, burst. A
// missing sprite is passed over. Show and onScreen are the base's.
//
// Owns its sprites. Main thread only.
#pragma once
#include "FEBackground.h"

class FESprite;
class FEAnimatedSprite;

class FEMainSelectBackground : public FEBackground {
 public:
  FEMainSelectBackground();
  ~FEMainSelectBackground() override;

  void Render() override;
  // Steps every sprite; 0. The pad word is not used.
  int Step(int& word) override;

  FESprite* get_MainBGR() const { return m_MainBGR; }
  FEAnimatedSprite* get_FlashPanelAnim() const { return m_pFlashPanelAnim; }
  FEAnimatedSprite* get_SirenAnim() const { return m_pSirenAnim; }
  FEAnimatedSprite* get_StarBurstAnim() const { return m_pStarBurstAnim; }

 private:
  FESprite* m_MainBGR;
  FEAnimatedSprite* m_pFlashPanelAnim;
  FEAnimatedSprite* m_pSirenAnim;
  FEAnimatedSprite* m_pStarBurstAnim;
};
