// FEConceptArtMenu: the extras menu's concept-art gallery: 24 full-screen
// pictures ("c_art01".."c_art24", read from the folder "c_art/"), one at a
// time, with pulsing arrows at the sides and the picture's number near the
// bottom edge. A menu of its own (FEMenu), not a menu of items.
//
// The frame (Step with the pad word):
//   - the fade moves by 4 x direction; an inactive gallery stops there;
//   - the full-screen fader updates, the arrows' grey pulses (colorStep),
//     the arrows and the picture step;
//   - fading out, it waits until nothing of it is on screen; then either
//     the picture changes (newImage) and the gallery fades in again, the
//     arrows pulsing once more, or, when it was leaving, it turns inactive,
//     the fader clears at 5 an update and the kept result (1) is returned;
//   - fading in, the picture asked for is loaded (the first one on the
//     first visit; a later visit shows the last picture viewed without
//     reading it again) and the fade stops at 100;
//   - only at fade 100 (above 99) the pad counts: DOWN or RIGHT the next
//     picture, UP or LEFT the previous one (sound 0, the pressed arrow
//     white, the gallery fading out; sound 1 at either end); TRIANGLE
//     (sound 1) or X (sound 3) leaves, unless the gallery is the root.
//
// Drawing: the picture (0.95 deep), the left arrow at (38, 235) while a
// picture before this one exists, the right arrow at (576, 235) while one
// after it exists, the number ("%02d", big font at 0.27 x 0.351) centred on
// x = 316 at y = 80 in (180, 100, 50) with alpha 2.55 x fade, then the
// base's background, hints and fader.
//
// Owns its arrows and the picture shown. Main thread only.
#pragma once
#include "FEMenu.h"
#include "ZColor.h"

class FESprite;

class FEConceptArtMenu : public FEMenu {
 public:
  static constexpr int kNumImages = 24;
  // The arrows' grey levels while they pulse, and their step.
  static constexpr int kGreyHigh = 150;
  static constexpr int kGreyLow = 80;
  static constexpr int kGreyStep = 2;

  // The base menu, the two arrows; no picture yet (index -1, the first one
  // asked for), arrows grey 150 going darker.
  FEConceptArtMenu();
  // Deletes both arrows and the picture.
  ~FEConceptArtMenu() override;

  using FEMenu::Step;
  // One frame (see above): 1 once the gallery has been left and faded out,
  // else 0.
  int Step(int& word) override;
  void Render() override;

  // The picture shown becomes the one asked for (the old one deleted).
  void newImage();
  // The picture's number, while one is shown.
  void printIndex();
  // One step of both arrows' pulse.
  void colorStep();

  int get_iCurImageIndex() const { return m_iCurImageIndex; }
  int get_iNewImageIndex() const { return m_iNewImageIndex; }
  FESprite* get_CurrentImage() const { return m_pCurrentImage; }
  FESprite* get_ArrowLeft() const { return m_pArrowLeft; }
  FESprite* get_ArrowRight() const { return m_pArrowRight; }
  const ZColor& get_LeftColor() const { return m_cLeftColor; }
  const ZColor& get_RightColor() const { return m_cRightColor; }
  int get_iLeftColorDir() const { return m_iLeftColorDir; }
  int get_iRightColorDir() const { return m_iRightColorDir; }

 private:
  FESprite* m_pArrowLeft;
  FESprite* m_pArrowRight;
  FESprite* m_pCurrentImage;
  int m_iCurImageIndex;
  int m_iNewImageIndex;
  ZColor m_cLeftColor;
  ZColor m_cRightColor;
  int m_iLeftColorDir;
  int m_iRightColorDir;
};
