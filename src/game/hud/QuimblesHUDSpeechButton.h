// QuimblesHUDSpeechButton: the older builds' spinning sign shown with the
// speech box: the play sign while more text follows a push, the stop sign
// when the push closes the text.
//
// The two sign models ("FONTS/Xtra/StopSign.dff", "FONTS/Xtra/PlaySign.dff")
// are loaded once; set_Type picks one (0 stop, 1 play, anything else none)
// and takes a shown sign out of the HUD world, so the speech box always
// follows it with Show(true), which puts the sign into scene 2's world. A
// shown sign turns by 4/3 of a degree about y on every Step (a full turn in
// 270 steps, whatever the frame time) at m_Position3d, whose z follows the
// debug value "Button Z". It stands at (21.5, 2.5, -198): on the axis of
// the parallel camera (at x 21.5, looking down -z with a view 44 wide), 15.5
// under its centre, so the sign shows at the bottom middle of the screen,
// over the speech box's lower edge. (At x -21.5, where the scene's camera
// stood before the parallel camera moved it, the sign would be 43 off that
// axis, wholly outside the view.) The sign is drawn with the HUD world; Render and
// Reset do nothing. A 2D outline of the sign (square or triangle) is kept
// with the type and not drawn.
//
// Owned by the speech box; main thread only.
#pragma once
#include "HUDScreenDefinition.h"
#include "ZMatrix4.h"
#include "ZVec3.h"

struct Rt2dPath;
struct RpClump;

// The sign's z in the HUD world; "Button Z" on the debug root page.
extern float button_test_z;

class QuimblesHUDSpeechButton : public HUDScreenDefinition {
 public:
  enum { TYPE_STOP = 0, TYPE_PLAY = 1 };
  // The spin of one step, radians.
  static constexpr float kSpinStep = 0.0232711f;
  static const char kStopSignFile[];  // "FONTS/Xtra/StopSign.dff"
  static const char kPlaySignFile[];  // "FONTS/Xtra/PlaySign.dff"

  QuimblesHUDSpeechButton();
  ~QuimblesHUDSpeechButton() override;

  void Step() override;
  void Render() override {}
  void Show(bool on) override;
  void Reset() override {}
  void set_Type(int type);

  int get_Type() const { return m_Type; }
  RpClump* get_Model() const { return m_pModel; }
  RpClump* get_BaseModel(int i) const { return i >= 0 && i < 2 ? m_pBaseModels[i] : nullptr; }
  Rt2dPath* get_Path() const { return m_Path; }
  const ZMatrix4& get_Rotation() const { return m_Rotation; }
  const ZVec3& get_Position3d() const { return m_Position3d; }

 private:
  // Scene 2's world, or null.
  static struct RpWorld* hudWorld();

  int m_Type;
  Rt2dPath* m_Path;
  RpClump* m_pModel;
  RpClump* m_pBaseModels[2];
  ZVec3 m_Position3d;
  ZMatrix4 m_Rotation;
};
