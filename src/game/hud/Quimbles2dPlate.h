// Quimbles2dPlate: the backing plate of the speech box, a translucent
// rounded panel drawn with the 2-D toolkit.
//
// The plate unrolls downward from its top edge as its activity grows
// (HideShowStep runs the activity toward its direction, 3 percent per 1/60 s
// of the game timer); its bottom edge follows a lagging size m_Vel (Step, a
// fifth of the gap per call), so the edge bows while the plate opens. It
// has a two-colour rim and optional scroll arrows at its left side.
//
// Geometry is in plate coordinates: origin at the shared position
// (HUDScreenDefinition), x right, y up, screen units converted to the
// device box. The outline, the arrows and m_Vel are shared by all plates
// (the system has one, the speech box's): the outline is rebuilt whenever
// the size may change, the arrows by the constructor; a plate's destructor
// destroys all three. Missing paths, brush or camera only skip drawing.
//
// Tunables (class-wide, development builds edit them in the debug menu):
// hud_bgr_alpha 2.0 ("HUD bgr alpha"), hud_bgr_color 15 ("HUD bgr color"),
// hud_bgr_depth 0.025 ("HUD depth").
//
// Main thread only.
#pragma once
#include "HUDScreenDefinition.h"

struct Rt2dPath;

class Quimbles2dPlate : public HUDScreenDefinition {
 public:
  static constexpr float kCornerRadius = 7.5f;
  // Sizes below this build the outline of this size.
  static constexpr float kMinSize = 40.0f;

  static float hud_bgr_alpha;
  static int hud_bgr_color;
  static float hud_bgr_depth;

  static Rt2dPath* m_Border2dPath;
  static Rt2dPath* m_ScrollUp2dPath;
  static Rt2dPath* m_ScrollDown2dPath;
  static float m_Vel;

  Quimbles2dPlate();
  ~Quimbles2dPlate() override;

  // Ignore the value (the shared size is used), rebuild the outline at size
  // 0 and answer true.
  bool setWidth(float w) override;
  bool setHigh(float h) override;
  // The lagging size and the outline.
  void Step() override;
  void Render() override;
  // Arrows off, outline destroyed, activity and direction 0.
  void Reset() override;

  // Runs the activity toward its direction (frame-rate scaled); stops at 0
  // and 100.
  void HideShowStep();
  // Rebuilds the outline for `size` (raised to 40).
  void ResetModelToSize(float size);
  // 0 blue, 1 gold (colours); any other type is stored, colours unchanged.
  void setType(int type);
  void set_bShowScrollUpBar(bool value) { m_bShowScrollUpBar = value; }
  void set_bShowScrollDownBar(bool value) { m_bShowScrollDownBar = value; }

  bool get_bShowScrollUpBar() const { return m_bShowScrollUpBar; }
  bool get_bShowScrollDownBar() const { return m_bShowScrollDownBar; }
  int get_Type() const { return m_iType; }
  ZColor get_Color(int i) const { return i >= 0 && i < 4 ? m_cColor[i] : ZColor(0, 0, 0, 0); }
  // Tests and tools: set the activity and direction directly.
  void setActivityForTest(float activity, float direction) {
    m_Activity = activity;
    m_FadeDir = direction;
  }

  // Tests: the tunables back to their defaults, m_Vel 0 (paths untouched).
  static void resetClassStateForTest();

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  static void destroyPath(Rt2dPath*& path);

  bool m_bShowScrollUpBar;
  bool m_bShowScrollDownBar;
  ZColor m_cColor[4];
  int m_iType;
};
