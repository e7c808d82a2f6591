// FEControllerBackground: the background of the controller screen: the
// full-screen picture "cont_background", which slowly grows and shrinks
// about the screen's centre, and the picture of the pad "controller_art"
// (with its mask) at (61, 134, 0.88), 344 x 232, which shakes while pad 0
// rumbles.
//
// The growth (VelStep, once per step and once when made): the picture
// reaches out beyond each edge by a reach e of 0 to 60 units, in x and y on
// their own, so it stands at (-e, -e) with the size (640 + 2e, 480 + 2e)
// and always covers the screen. Each axis's reach moves by its speed; past
// 60 while growing it turns to shrink, below 0 while shrinking (or at 0
// standing still) it turns to grow, each turn with a new speed of
// (rand() % 50 + 20) / 100 units per step. At a turn the drawn reach is
// put back to 60 or 0 for that step (the running sum goes on unclamped), and
// it is never drawn below 0, so the screen shows no edge even in the steps
// just after a turn at 0, while the running sum is still negative.
//
// The shake: while pad 0 is a digital pad or a DualShock, the pad picture
// stands at x = 61 + s with s = 0 when the pad's vibration delay count is
// 0, +2 when it is odd, -2 when it is even; other pads leave it at rest.
//
// Owns its pictures. Draws both whatever its activity. Main thread only.
#pragma once
#include "FEBackground.h"
#include "ZVec2.h"

class FESprite;

class FEControllerBackground : public FEBackground {
 public:
  static constexpr float kMaxReach = 60.0f;
  static constexpr float kControllerX = 61.0f;
  static constexpr float kControllerY = 134.0f;

  // The growing picture (one VelStep), then the pad picture.
  FEControllerBackground();
  ~FEControllerBackground() override;

  // The main picture, then the pad picture.
  void Render() override;
  // Both pictures' steps, the shake, VelStep; 0. The pad word is not used.
  int Step(int& word) override;
  // One step of the growth (see above).
  void VelStep();

  FESprite* get_MainBGR() const { return m_MainBGR; }
  FESprite* get_ControllerPiece() const { return m_pControllerPiece; }
  const ZVec2& get_vBgrVel() const { return m_vBgrVel; }
  const ZVec2& get_vCurrentBgrPosition() const { return m_vCurrentBgrPosition; }

 private:
  FESprite* m_MainBGR;
  FESprite* m_pControllerPiece;
  ZVec2 m_vBgrVel;
  ZVec2 m_vCurrentBgrPosition;
};
