// PauseMenuTitle: the older builds' 3-D title of the pause panel, the model
// "FONTS/Xtra/PauseTtl.dff" in the parallel scene's world (scene 2), at
// (21, 27.5, -50) and scale 0.85. It stands still: its Step changes
// nothing. It is shown and hidden with its panel (the base's Show).
//
// Main thread only.
#pragma once
#include "QuimblesHUDObject.h"
#include "ZVec3.h"

class PauseMenuTitle : public QuimblesHUDObject {
 public:
  static const char kModelFile[];  // "FONTS/Xtra/PauseTtl.dff"

  PauseMenuTitle();
  ~PauseMenuTitle() override;
  // Nothing; true.
  bool Step() override;

 private:
  ZVec3 m_Vel;
  ZVec3 m_VelRot;
};
