// QuimblesCounterPlate: the number plate of a HUD counter.
//
// Both faces (materials 1 and 2) carry the count as rendered text ("007",
// or "03/05" with a total; 128 x 32 renderers). Every new text flips the
// plate by another half turn about x (the target angle only grows), so
// whichever face turns towards the viewer shows the new number. The plate
// slides between its type's shown and hidden x with the position spring and
// turns with a rotation spring in degrees; a hiding plate leaves the world
// on arrival but keeps stepping (activity 50).
//
// Types (counters): 0 coins, 1 lives ("CoinCnt1.dff"), 2 canisters, 3 mice
// ("CoinCnt2.dff").
//
// Main thread only; updateCounter renders into textures (outside the
// render passes).
#pragma once

#include "QuimblesHUDObject.h"

class RWTextureRender;

class QuimblesCounterPlate : public QuimblesHUDObject {
 public:
  static float accel_koeff;   // 0.01
  static float accel_resist;  // 0.85
  static constexpr float kModelScale = 0.7f;
  static constexpr float kRotationPull = 0.025f;
  // The text buffer: at most 15 characters of a count remain.
  static constexpr int kTextBufferSize = 16;

  // The plate's set-up position and shown / hidden x of a type; false
  // outside 0 to 3.
  static bool placeOf(int type, ZVec3* setup, float* shownX, float* hiddenX);

  // Both renderers, text "000", 128 x 32.
  QuimblesCounterPlate();
  // Destroys both renderers, then the base destruction.
  ~QuimblesCounterPlate() override;

  // Showing: the base Show(true) first. Activity 100 showing, 50 hiding;
  // the target becomes the position with the type's shown or hidden x.
  void Show(bool to_show) override;
  // Position spring, arrival when hiding, rotation spring, model update;
  // true.
  bool Step() override;
  void Render() override;

  // Loads the type's model at its set-up position (scale 0.7), sets up both
  // faces and shows 0; another type loads no model and sets up no faces.
  void set_Type(int type);
  // The text of value (and total, when not 0) on both faces, then half a
  // turn more.
  void updateCounter(int value, int total);

  int get_Type() const { return m_Type; }
  const ZVec3& get_TargetPosition() const { return m_TargetPosition; }
  const ZVec3& get_TargetRotation() const { return m_TargetRotation; }
  const ZVec3& get_CurrentRotation() const { return m_CurrentRotation; }
  const ZVec3& get_Vel() const { return m_Vel; }
  RWTextureRender* get_TextureRendererFront() const { return m_TextureRendererFront; }
  RWTextureRender* get_TextureRendererBack() const { return m_TextureRendererBack; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 protected:
  int m_Type;
  ZVec3 m_TargetPosition;
  ZVec3 m_TargetRotation;
  ZVec3 m_Vel;
  ZVec3 m_VelRot;
  RWTextureRender* m_TextureRendererFront;
  RWTextureRender* m_TextureRendererBack;
  ZVec3 m_CurrentRotation;
};
