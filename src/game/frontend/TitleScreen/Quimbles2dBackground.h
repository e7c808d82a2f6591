// Quimbles2dBackground: the title screen's background: the picture
// "full_bg" (splash dictionary) over the whole 2-D window, far back (depth
// fraction 0.99), tinted white at its activity; a legal-notice line in the
// small font under it, which does not fade; and the ten drifting lines
// (QuimblesFlyingText), which run from construction on and fade with the
// background.
//
// The picture's rectangle spans the window's box (bx, by, bw, bh); when the
// tuning value "logo_bgr_shrink" is edited, the rectangle loses that much
// at the top and the bottom (the value applied at first is 0.015, as the
// value starts, so nothing changes until it is edited).
//
// Owns its rectangle and lines; the picture belongs to the splash
// dictionary. Main thread only.
#pragma once
#include "FE_InterfaceElement.h"
#include "QuimblesFlyingText.h"

struct RwTexture;
struct Rt2dPath;

// Tuning value (debug menu "logo_bgr_shrink"): the picture's top and bottom
// margin in device units.
extern float logo_bgr_shrink;

class Quimbles2dBackground : public FE_InterfaceElement {
 public:
  static constexpr int kNumLines = 10;
  // The legal notice under the picture.
  static const char* const kLegalNotice;

  Quimbles2dBackground();
  ~Quimbles2dBackground() override;

  // The standard fade step, the margin, then each line's Step.
  void update() override;
  void Render() override;
  // Activity 0, direction 0 (the lines keep running).
  void reset() override;

  QuimblesFlyingText& get_Line(int index) { return m_FlyingText[index < 0 ? 0 : index >= kNumLines ? kNumLines - 1 : index]; }
  Rt2dPath* get_ScreenPath() const { return m_pScreenPath; }
  RwTexture* get_Texture() const { return m_pTexture; }

 private:
  Rt2dPath* m_pScreenPath;
  RwTexture* m_pTexture;
  QuimblesFlyingText m_FlyingText[kNumLines];
  float m_AppliedShrink;
  bool m_bOwnsTexture;
};
