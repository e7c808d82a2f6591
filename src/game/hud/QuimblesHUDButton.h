// QuimblesHUDButton: a 3-D model of one of the pad's face buttons.
//
// The HUD slides the button in from the right edge to the row where the
// controller settings put that button's icon (or, in hint mode, to its place
// in the pad's diamond), fades its colour (material 0) and scale towards
// targets, holds it upright with the upright spring, and kicks it when the
// player presses the real pad button it stands for: one kick per press, none
// while the model is turned more than 72 degrees away.
//
// States: hidden (-1, out of the world, activity 0) -> ShowButton(true) ->
// shown (0, in world 2, activity 100) -> ShowButton(false) -> hiding (-1,
// still in the world, sliding to x 44) -> hidden on arrival within distance
// 1 of the target. A hiding button counts as hidden: ShowButton(true) turns
// it back at once.
//
// Main thread only.
#pragma once

#include "QuimblesHUDObject.h"

class QuimblesHUDButton : public QuimblesHUDObject {
 public:
  // Spring and push constants shared by all buttons; the last three are
  // offered in "HUD MENU" as "but_velrot_push", "but_vel_push" and
  // "but_velrot_accel".
  static float accel_koeff;   // 0.008
  static float accel_resist;  // 0.91
  static float velrot_push;   // 0.1
  static float vel_push;      // 0.1
  static float velrot_accel;  // 0.005

  static constexpr float kModelScale = 0.85f;
  static constexpr float kHighlightScale = 1.5f;
  static constexpr float kHiddenX = 44.0f;
  static constexpr int kColourStep = 5;
  static constexpr float kScaleStep = 0.05f;

  QuimblesHUDButton();
  ~QuimblesHUDButton() override;

  // Activity 100 when showing, 0 when hiding; then the base Show.
  void Show(bool to_show) override;
  // One frame: position spring, arrival when hiding, colour and scale
  // fades, upright spring and model update, then the pad check. True at
  // once while idle; false when pad 0 is not a PS2 pad (after the motion).
  bool Step() override;
  void Render() override;

  void set_ButtonID(int value) { m_ButtonID = value; }
  // Hint mode; read by the next ShowButton(true).
  void set_bControllerState(bool value) { m_bControllerState = value; }
  // Loads the model of the type (0 cross, 1 circle, 2 square, 3 triangle)
  // into world 2 (hidden) and parks it at (45, y, -30), y the settings' icon
  // row; scale 0.85. Another type loads no model.
  void set_Type(int type);
  // Starts the slide in (from hidden or hiding) or out (from shown); other
  // cases change nothing.
  void ShowButton(bool to_show);
  // Flashes the button: scale 1.5 and colour white, eased back by Step.
  void highlightButton();

  // Read-only views for the HUD manager and tests.
  int get_ButtonID() const { return m_ButtonID; }
  int get_Type() const { return m_Type; }
  int get_CurrentStatus() const { return m_CurrentStatus; }
  bool get_bPushed() const { return m_bPushed; }
  bool get_bControllerState() const { return m_bControllerState; }
  const ZVec3& get_TargetPosition() const { return m_TargetPosition; }
  const ZVec3& get_Vel() const { return m_Vel; }
  const ZVec3& get_VelRot() const { return m_VelRot; }
  const ZVec3& get_TargetScale() const { return m_TargetScale; }
  ZColor get_CurColor() const { return m_cCurColor; }
  ZColor get_TargetColor() const { return m_cTargetColor; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 protected:
  // The settings' icon row of the type (0 for another type).
  float iconRow() const;

  int m_ButtonID;
  bool m_bControllerState;
  bool m_bPushed;
  ZVec3 m_TargetPosition;
  ZVec3 m_Vel;
  ZVec3 m_VelRot;
  int m_CurrentStatus;
  int m_Type;
  ZColor m_cCurColor;
  ZColor m_cTargetColor;
  ZVec3 m_TargetScale;
};
