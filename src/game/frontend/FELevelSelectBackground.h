// FELevelSelectBackground: the background behind the level-select doors:
// one full-screen picture "full_background" at (0, 0, 0.9), 640 x 480,
// without mask. Step steps the picture and answers 0; Render draws it
// (whatever the activity); Show and onScreen are the base's.
//
// Owns its picture. Main thread only.
#pragma once
#include "FEBackground.h"

class FESprite;

class FELevelSelectBackground : public FEBackground {
 public:
  FELevelSelectBackground();
  ~FELevelSelectBackground() override;

  void Render() override;
  // Steps the picture; 0. The pad word is not used.
  int Step(int& word) override;

  FESprite* get_MainBGR() const { return m_MainBGR; }

 private:
  FESprite* m_MainBGR;
};
