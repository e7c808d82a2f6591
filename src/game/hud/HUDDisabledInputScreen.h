// HUDDisabledInputScreen: the sign that the player's input is disabled, two
// thin frames just inside the screen's edge.
//
// The strength follows m_active by 4 percent per update (per frame, not
// scaled by time: 25 frames from nothing to full); Render strokes both
// frames with a brush whose colours run from the first tint to the second
// across the frame width. The two rectangle paths are in device units,
// built from the 2-D device box, and shared by all overlays (the HUD
// manager owns the one overlay). Nothing in the game sets m_active; an
// owner switches it with set_Active.
//
// Tunables (class-wide; development builds edit them in "DISABILITY SIGN"
// of "MAIN MENU"): width 0.03, first alpha factor 0, both tints 250, depth
// 0.02.
//
// Main thread only.
#pragma once

struct Rt2dPath;

class HUDDisabledInputScreen {
 public:
  static float testDisabledBorderWidth;
  static float testDisabledBorderAlpha;
  static float testDisabledColorRed1, testDisabledColorGreen1, testDisabledColorBlue1;
  static float testDisabledColorRed2, testDisabledColorGreen2, testDisabledColorBlue2;
  static float testDisabledBorderScreenDepth;

  static Rt2dPath* s_Border;
  static Rt2dPath* s_Border1;

  // Inactive, strength 0; builds both paths (replacing shared ones made
  // before) and adds the debug-menu items.
  HUDDisabledInputScreen();
  // Destroys both paths.
  virtual ~HUDDisabledInputScreen();
  HUDDisabledInputScreen(const HUDDisabledInputScreen&) = delete;
  HUDDisabledInputScreen& operator=(const HUDDisabledInputScreen&) = delete;

  bool update();
  void Render();
  void Reset() {}

  void set_Active(bool active) { m_active = active; }
  bool get_Active() const { return m_active; }
  float get_CurActivity() const { return m_cur_activity; }

  // Tests: the tunables back to their defaults.
  static void resetClassStateForTest();

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  bool m_active;
  float m_cur_activity;
};
