// HUDLogoAwardObject: one half of the level's logo, flying into place with a
// springy motion and a tumble that rights itself, or fading in on the spot.
//
// ShowAward(true, type): 0 drops from y 42 to 32 after a second's wait with
// a random tumble; 1 fades in at y 32 after a second; 2 fades in at y 20; 3
// fades in at y 20 to half alpha. After a wait (types 0 and 1) the half
// stays for 10 s of game time, then leaves by itself: from up high it flies
// off to z -100, from below y 30 it fades out. Leaving ends (hidden,
// activity 0) once it is within distance 1 of its target.
//
// Main thread only.
#pragma once

#include "QuimblesHUDObject.h"

class HUDLogoAwardObject : public QuimblesHUDObject {
 public:
  static float accel_koeff;   // 0.015
  static float accel_resist;  // 0.88
  static float velrot_accel;  // 0.005
  static constexpr float kModelScale = 0.6f;
  static constexpr float kWaitSeconds = 1.0f;
  static constexpr float kStaySeconds = 10.0f;
  static constexpr int kColourStep = 5;

  // Velocities and target (0, 0, 0), both colours opaque white, no wait,
  // no time on screen; scale 0.6.
  HUDLogoAwardObject();
  ~HUDLogoAwardObject() override;

  // One frame of waiting, motion, righting and colour, then the model
  // update; true.
  bool Step() override;
  void Render() override;
  // Starts an appearance of the type (0 to 3), or starts leaving.
  virtual void ShowAward(bool to_show, int show_type);

  const ZVec3& get_Vel() const { return m_Vel; }
  const ZVec3& get_VelRot() const { return m_VelRot; }
  const ZVec3& get_TargetPosition() const { return m_TargetPosition; }
  ZColor get_CurColor() const { return m_cCurColor; }
  ZColor get_TargetColor() const { return m_cTargetColor; }
  float get_TimeActionDelay() const { return m_fTimeActionDelay; }
  float get_TimeOnScreen() const { return m_fTimeOnScreen; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 protected:
  ZVec3 m_Vel;
  ZVec3 m_VelRot;
  ZVec3 m_TargetPosition;
  ZColor m_cCurColor;
  ZColor m_cTargetColor;
  float m_fTimeActionDelay;
  float m_fTimeOnScreen;
};
