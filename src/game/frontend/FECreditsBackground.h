// FECreditsBackground: the still picture behind the scrolling credits,
// "credtis_bg" without a mask over the whole screen (640 x 480 at depth
// 0.9). Step steps the picture and answers 0 (the pad word plays no part);
// Show and onScreen are the base's.
//
// Owns its picture. Main thread only.
#pragma once
#include "FEBackground.h"

class FESprite;

class FECreditsBackground : public FEBackground {
 public:
  FECreditsBackground();
  ~FECreditsBackground() override;

  void Render() override;
  int Step(int& word) override;

  FESprite* get_MainBGR() const { return m_MainBGR; }

 private:
  FESprite* m_MainBGR;
};
