// HUDVXDTextEffect: the HUD's alarm.
//
// While on, it tints scene 2's ambient light (the light of the HUD's 3-D
// widgets) with a colour that pulses between a dim and a bright shade; in
// mode 3 it also flashes "SUSPECT CAPTURED" centred on (320, 400), pulsing
// in size and alpha. Modes: 0 off (grey light, activity falling by 3 a
// step), 1 warning (yellow, ping-pong), 2 alert (red, ping-pong), 3 alert
// with text (red, sawtooth). The activity rises by 3 a step while on and
// gates the text (drawn only at 100). The HUD manager owns one, steps it
// every frame (also while paused), draws it in the 2-D pass and switches
// modes 1 and 0 with the AI's alarm value.
//
// Main thread only.
#pragma once
#include "ZColor.h"
#include "ZVec3.h"

class HUDVXDTextEffect {
 public:
  static constexpr float kActivityStep = 3.0f;
  static constexpr int kRampSteps = 20;

  // Activity 0, size factor 1.0 (step 0.05), mode 0, both colours (150, 150,
  // 150, 255), no colour step; the light is left alone.
  HUDVXDTextEffect();
  virtual ~HUDVXDTextEffect();

  // A mode equal to the current one changes nothing.
  void setMode(int mode);
  void Step();
  // Mode 3 only: printAlarm.
  void Render();
  // Scene 2's ambient light takes the current tint (alpha 1).
  void setLight();
  // The text, only at activity 100.
  void printAlarm();

  float get_Activity() const { return m_fActivity; }
  float get_CurScale() const { return m_fCurScale; }
  int get_Mode() const { return m_iMode; }
  ZColor get_CurColor() const { return m_cCurColor; }
  ZColor get_TargetColor() const { return m_cTargetColor; }
  ZVec3 get_ColorDir() const { return m_vColorDir; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  void computeSteps();

  float m_fActivity;
  float m_fCurScale;
  float m_fScaleDir;
  int m_iMode;
  ZColor m_cCurColor;
  ZColor m_cTargetColor;
  ZVec3 m_vColorDir;
};
