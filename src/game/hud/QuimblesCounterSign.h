// QuimblesCounterSign: the symbol model beside a counter's number plate.
//
// It slides between its type's shown and hidden x with the position spring
// and is held upright by the upright spring; a hiding sign leaves the world
// on arrival with activity 0.
//
// Main thread only.
#pragma once

#include "QuimblesHUDObject.h"

class QuimblesCounterSign : public QuimblesHUDObject {
 public:
  static float accel_koeff;   // 0.008
  static float accel_resist;  // 0.91
  static float velrot_accel;  // 0.005
  static constexpr float kModelScale = 1.35f;

  // The sign's set-up position and shown / hidden x of a type; false
  // outside 0 to 3.
  static bool placeOf(int type, ZVec3* setup, float* shownX, float* hiddenX);

  QuimblesCounterSign();
  ~QuimblesCounterSign() override;

  // Activity 100 showing (the base Show(true) too), 50 hiding; the target
  // becomes the position with the type's shown or hidden x.
  void Show(bool to_show) override;
  // Position spring, arrival when hiding, upright spring, model update;
  // true.
  bool Step() override;

  // Loads the type's model at its set-up position (scale 1.35), the target
  // there too; another type loads no model.
  void set_Type(int type);

  int get_Type() const { return m_Type; }
  const ZVec3& get_TargetPosition() const { return m_TargetPosition; }
  const ZVec3& get_Vel() const { return m_Vel; }
  const ZVec3& get_VelRot() const { return m_VelRot; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 protected:
  ZVec3 m_TargetPosition;
  ZVec3 m_Vel;
  ZVec3 m_VelRot;
  int m_Type;
};
