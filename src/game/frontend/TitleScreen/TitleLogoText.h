// TitleLogoText: the product's title line under the logo, "QUIMBLETON.",
// in the big 2-D font, black, fading in with its activity: centred on
// x = 340 at the height "logo_text_y" (160, a tuning value), scale 0.36,
// drawn 1.4 times as tall as wide, in front of the picture (depth 0.001).
//
// Main thread only.
#pragma once
#include "FE_InterfaceElement.h"

// Tuning value (debug menu "logo_text_y"): the line's height in screen
// units.
extern float logo_text_y;

class TitleLogoText : public FE_InterfaceElement {
 public:
  TitleLogoText();
  ~TitleLogoText() override;

  // The standard fade step.
  void update() override;
  void Render() override;
  // Activity 0, direction 0.
  void reset() override;

  const char* get_LogoText() const { return m_LogoText; }

 private:
  char m_LogoText[32];
};
