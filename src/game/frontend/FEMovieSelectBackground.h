// FEMovieSelectBackground: the background behind the two movie galleries:
// the screening room "movie_bg" over the whole screen, the projector lamp
// (frames "mov_light0".."mov_light20", 15 per second, looping), the mouth
// of the speaker grille (frames "mov_teeth_0".."mov_teeth_4", 15 per second,
// holding its last frame and restarting at random, 1 in 15) and the two
// browsing arrows beside the still, each with its mask.
//
// A sign animation has a place among the sprites but is never made; every
// operation passes over it, as over any missing sprite. Sprites step and
// draw in this order: room, lamp, mouth, sign, left arrow, right arrow.
// Show and onScreen are the base's.
//
// Owns its sprites. Main thread only.
#pragma once
#include "FEBackground.h"

class FESprite;

class FEMovieSelectBackground : public FEBackground {
 public:
  FEMovieSelectBackground();
  ~FEMovieSelectBackground() override;

  void Render() override;
  // Steps every sprite; 0. The pad word is not used.
  int Step(int& word) override;

  FESprite* get_MainBGR() const { return m_MainBGR; }
  FESprite* get_LampAnim() const { return m_pLampAnim; }
  FESprite* get_MouthAnim() const { return m_pMouthAnim; }
  FESprite* get_SignAnim() const { return m_pSignAnim; }
  FESprite* get_ArrowLeft() const { return m_pArrowLeft; }
  FESprite* get_ArrowRight() const { return m_pArrowRight; }

 private:
  FESprite* m_MainBGR;
  FESprite* m_pLampAnim;
  FESprite* m_pMouthAnim;
  FESprite* m_pSignAnim;
  FESprite* m_pArrowLeft;
  FESprite* m_pArrowRight;
};
