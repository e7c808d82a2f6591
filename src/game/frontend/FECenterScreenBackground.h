// FECenterScreenBackground: the background of the centre-screen screen: the
// picture "center_full_bg" at (-38, -36), 712 x 552, larger than the screen
// so that no edge shows however the picture is moved, with two twinkling
// stars ("upper_star_", 14 frames, and "lower_star_", 30 frames, each at 30
// frames per second, holding the last frame and restarting at random, one
// in 15) and a looping reflection ("reflection_", 31 frames at 15 per
// second).
//
// Its sprites step and draw in this order: picture, upper star, lower star,
// reflection, whatever the background's activity (the menu decides when it
// is drawn). Show and onScreen are the base's.
//
// Owns its sprites. Main thread only.
#pragma once
#include "FEBackground.h"

class FESprite;
class FEAnimatedSprite;

class FECenterScreenBackground : public FEBackground {
 public:
  FECenterScreenBackground();
  ~FECenterScreenBackground() override;

  void Render() override;
  // Steps every sprite; 0. The pad word is not used.
  int Step(int& word) override;

  FESprite* get_MainBGR() const { return m_MainBGR; }
  FEAnimatedSprite* get_UpperStar() const { return m_pUpperStar; }
  FEAnimatedSprite* get_LowerStar() const { return m_pLowerStar; }
  FEAnimatedSprite* get_Reflection() const { return m_pReflection; }

 private:
  FESprite* m_MainBGR;
  FEAnimatedSprite* m_pUpperStar;
  FEAnimatedSprite* m_pLowerStar;
  FEAnimatedSprite* m_pReflection;
};
