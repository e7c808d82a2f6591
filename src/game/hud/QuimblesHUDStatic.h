// QuimblesHUDStatic: a HUD model that moves only when its owner moves it.
// The health figure (HUDGuy) is built from nine of them.
//
// Main thread only.
#pragma once

#include "QuimblesHUDObject.h"

class QuimblesHUDStatic : public QuimblesHUDObject {
 public:
  // The base construction; makes the debug menu's "HUD MENU" (it offers no
  // items of its own).
  QuimblesHUDStatic();
  ~QuimblesHUDStatic() override;

  // Activity 100 when showing, 0 when hiding; then the base Show.
  void Show(bool to_show) override;
  // Nothing while the activity is 0 or less; else the morph values advance
  // and the model is updated. True.
  bool Step() override;
  void Render() override;

  // setWorldID(2), then the model from the file.
  void LoadObject(SRBFilename* file_name);
  // Position (x, y, z) and a uniform scale.
  void SetPos_Scale(float x, float y, float z, float scale);
  // Turns the axes about y by `angle` degrees.
  void rotateObjectY(float angle);
};
