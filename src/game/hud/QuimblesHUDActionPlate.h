// QuimblesHUDActionPlate: a flat plate in the row of a pad button that tells
// the player what the button does here ("TALK", "PICKUP", "NEXT", ...).
//
// The plate model ("plateact.dff") carries a rendered word on each face:
// material 1 (front) shows sign 0, material 2 (back) sign 1, each from a
// text renderer of 128 x 32 over the backgrounds "CoinText_FB" and
// "CoinText_BB". Showing a sign unfolds the plate sideways from width 0 to
// 0.7 (the x and z scale; y stays 0.7) while it slides towards smaller x
// (floored at 34.2); switching to the other sign flips it over about x (the
// upright spring turns its up axis to (0, -1, 0) for the back face);
// hiding waits 0.25 s of game time, then folds it back to width 0 towards x
// 40, where it leaves the world. A press of its pad button wobbles it.
//
// m_CurrentStatus: -1 no sign (hidden, or folding away), 0 front, 1 back.
//
// Main thread only. ShowSign, ResetPosition and set_Type render into
// textures, so they are called outside the render passes.
#pragma once

#include "QuimblesHUDObject.h"

class RWTextureRender;

class QuimblesHUDActionPlate : public QuimblesHUDObject {
 public:
  // Shared by all plates; offered in "HUD MENU" as "accel_koeff",
  // "accel_resist", "velrot_push", "velrot_accel", "scale step" and
  // "scale move".
  static float accel_koeff;       // 0.008
  static float accel_resist;      // 0.91
  static float velrot_push;       // 0.15
  static float velrot_accel;      // 0.005
  static float plate_scale_step;  // 0.04
  static float plate_scale_move;  // 8.2

  static constexpr int kNumTypes = 11;
  static constexpr float kFullScale = 0.7f;
  static constexpr float kMinX = 34.2f;
  static constexpr float kRestX = 40.0f;
  static constexpr float kFoldDelay = 0.25f;
  static constexpr int kTextureWidth = 128;
  static constexpr int kTextureHeight = 32;

  // The sign texts of a type (null: none; both null outside 0 to 10).
  static const char* signText(int type, int side);

  QuimblesHUDActionPlate();
  // Destroys both text renderers, then the base destruction.
  ~QuimblesHUDActionPlate() override;

  // Activity 100 when showing, 0 when hiding; the base Show; no wait.
  void Show(bool to_show) override;
  // One frame (see the file comment); true at once while idle; false when
  // pad 0 is not a PS2 pad (after the motion).
  bool Step() override;
  void Render() override;

  // The row follows at the next ResetPosition.
  void set_ButtonID(int value) { m_ButtonID = value; }
  // Builds the model and both faces; a new plate is 0 wide. Called once.
  void set_Type(int type);
  // 0 or 1 shows that sign (unfolding, or flipping from the other one), -1
  // folds the plate away; the sign already shown does nothing.
  void ShowSign(int side);
  // Puts the plate at x 40 of its pad button's icon row (z 48) and renders
  // both faces anew.
  void ResetPosition();
  bool get_bPushed() const { return m_bPushed; }

  // Read-only views for the HUD manager and tests.
  int get_ButtonID() const { return m_ButtonID; }
  int get_Type() const { return m_Type; }
  int get_CurrentStatus() const { return m_CurrentStatus; }
  float get_CurrentScale() const { return m_CurrentScale; }
  float get_TargetScale() const { return m_TargetScale; }
  float get_ActionDelay() const { return m_ActionDelay; }
  const ZVec3& get_TargetPosition() const { return m_TargetPosition; }
  const ZVec3& get_TargetRotation() const { return m_TargetRotation; }
  const ZVec3& get_Vel() const { return m_Vel; }
  const ZVec3& get_VelRot() const { return m_VelRot; }
  RWTextureRender* get_TextureRendererFront() const { return m_TextureRendererFront; }
  RWTextureRender* get_TextureRendererBack() const { return m_TextureRendererBack; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 protected:
  // Shows `side` (0 or 1): activity if idle, full width as target, the up
  // reference of that face, and that face rendered anew.
  void showFace(int side);
  // Renders the face of `side` anew and puts its texture on its material.
  void renderFace(int side);

  int m_ButtonID;
  int m_Type;
  bool m_bPushed;
  ZVec3 m_TargetPosition;
  ZVec3 m_TargetRotation;
  ZVec3 m_Vel;
  ZVec3 m_VelRot;
  int m_CurrentStatus;
  float m_ActionDelay;
  float m_ModelScale;
  float m_CurrentScale;
  float m_TargetScale;
  RWTextureRender* m_TextureRendererFront;
  RWTextureRender* m_TextureRendererBack;
};
