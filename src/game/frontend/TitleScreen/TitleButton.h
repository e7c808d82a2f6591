// TitleButton: the title screen's invisible element between the title line
// and the loading bar; it only takes part in the timing of the fade-in
// chain. Its update moves the activity by 100 x the direction, whatever the
// frame time, then stops it at 0 or 100 as the standard fade step does, so
// a positive direction completes the fade in one update.
//
// Main thread only.
#pragma once
#include "FE_InterfaceElement.h"

class TitleButton : public FE_InterfaceElement {
 public:
  TitleButton();
  ~TitleButton() override;

  void update() override;
  // Nothing to draw.
  void Render() override;
  // Activity 0, direction 0.
  void reset() override;
};
