// FECenterScreenMenu: the centre-screen screen: the player moves the whole
// television picture with the direction buttons until it sits centred on
// the set. Four arrows (lit while their direction is held), the hints
// DEFAULT (SQUARE), CONTINUE (X) and CANCEL (TRIANGLE), over a background
// larger than the screen. A plain menu without items.
//
// The frame (Step), while active: the fader, the hint, the arrows and the
// background step; fading out, the menu ends once nothing of it is on
// screen (inactive, the fader clearing, result 1); fading in, it takes the
// offsets in force as the opening ones in every frame and reads no keys, so
// the stored offsets are those of the opening. Shown:
//   UP, DOWN, LEFT, RIGHT  move the picture by (0, -2), (0, +2), (-4, 0),
//                          (+4, 0) through the settings, each with sound 0
//                          and then sound 0 again, or sound 1 when the
//                          move reached a limit (x -60..60, y -30..30);
//                          all four in this order when held together;
//   X         keeps the position (sound 3);
//   TRIANGLE  puts the opening offsets back (sound 1);
//   SQUARE    (also on a root, without leaving) centres it (sound 3).
// X and TRIANGLE fade the screen out (background hidden, fader toward
// black). The direction bits come with the key repeat, so a held direction
// keeps moving the picture.
//
// Drawing: nothing at all unless pad 0 is a digital pad or a DualShock;
// then the hint, the arrows (white while pad 0 holds their direction, grey
// (100, 100, 100) otherwise), the background, the back and enter hints and
// the fader.
//
// Owns the hint and the arrows (and, through FEMenu, the background and the
// other hints). Main thread only.
#pragma once
#include "FEMenu.h"

class FEButton;
class FESprite;

class FECenterScreenMenu : public FEMenu {
 public:
  // Nothing stored; the DEFAULT hint at (258, 79, 0.3) and the arrows up,
  // down, left, right made.
  FECenterScreenMenu();
  // Deletes the hint and the arrows, then the menu's parts.
  ~FECenterScreenMenu() override;

  using FEMenu::Step;
  // One frame of the screen (see above): 0 while it stays, 1 in the frame
  // its fade-out ends.
  int Step(int& word) override;
  void Render() override;
  // Does nothing: the screen opens through set_IsActive only.
  void Reset() override;

  FEButton* get_ButtonReset() const { return m_pButtonReset; }
  FESprite* get_ArrowUp() const { return m_pArrowUp; }
  FESprite* get_ArrowDown() const { return m_pArrowDown; }
  FESprite* get_ArrowLeft() const { return m_pArrowLeft; }
  FESprite* get_ArrowRight() const { return m_pArrowRight; }
  int get_iStoredOffset_X() const { return m_iStoredOffset_X; }
  int get_iStoredOffset_Y() const { return m_iStoredOffset_Y; }

 private:
  // Background hidden, fading out.
  void close();
  // One move of the picture with its sounds.
  void move(int dx, int dy);

  FEButton* m_pButtonReset;
  FESprite* m_pArrowUp;
  FESprite* m_pArrowDown;
  FESprite* m_pArrowLeft;
  FESprite* m_pArrowRight;
  int m_iStoredOffset_X;
  int m_iStoredOffset_Y;
};
