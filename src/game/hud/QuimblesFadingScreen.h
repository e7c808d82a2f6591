// QuimblesFadingScreen: the program's one full-screen fader, and its logo
// units.
//
// The fader is a coloured cover over the whole 2-D device box whose opacity
// (the activity, 0 to 100 percent) moves by a fixed step on every update.
// Fade(step) starts a fade: from 100 down for a step of 0 or less, from 0 up
// for a positive one. A fade down ends by itself at 0; a fade up holds the
// full cover at 100 until reset() or the next Fade. While a fade runs or
// holds, the cover is drawn and every update clears controller 0's
// direction, START, SELECT and buttons 0 to 9, so no press made during the
// fade reaches the screen underneath.
//
// It has no frame loop of its own: its owner of the moment calls update
// once a frame and Render inside its 2-D pass, after what the cover covers.
// Style 0 is a black cover; style 1 a dark blue-grey one with ten drifting
// logo units drawn under it. Any other style draws style 0's cover and no
// units. Every caller in the game uses style 0.
//
// A singleton made by the first instance() with the tracked new; the game
// never destroys it. Main thread only.
#pragma once
#include "ZColor.h"
#include "ZVec2.h"
#include "ZVec3.h"

struct Rt2dPath;

// One logo unit: a filled logo outline inside a ring, drifting, turning
// and bouncing inside (40, 40)-(600, 440) of the 640 x 480 screen.
class QuimblesLogoUnit {
 public:
  // Position (0, 0, 0), rotation 0, scale (0.3, 0.3), still, colour (0, 0,
  // 0, 255), direction 0; builds both paths.
  QuimblesLogoUnit();
  // Frees both paths.
  virtual ~QuimblesLogoUnit();
  QuimblesLogoUnit(const QuimblesLogoUnit&) = delete;
  QuimblesLogoUnit& operator=(const QuimblesLogoUnit&) = delete;

  void set_vPosition(const ZVec3& value) { m_vPosition = value; }
  void set_vVel(const ZVec2& value) { m_vVel = value; }
  void set_fVelRot(float value) { m_fVelRot = value; }
  void set_vScale(const ZVec2& value) { m_vScale = value; }
  // Alpha direction +3 (appearing) or -3 (vanishing).
  void Show(bool to_show);
  // One frame of movement and fading; false once the unit has vanished and
  // settled.
  bool Step();
  // Draws the unit with its alpha scaled by the fader's activity.
  void Render(float activity);

  const ZVec3& get_vPosition() const { return m_vPosition; }
  const ZVec2& get_vVel() const { return m_vVel; }
  float get_fRotation() const { return m_fRotation; }
  float get_fVelRot() const { return m_fVelRot; }
  const ZVec2& get_vScale() const { return m_vScale; }
  ZColor get_Color() const { return m_cColor; }
  int get_Direction() const { return m_iDirection; }
  Rt2dPath* get_QLogo() const { return m_pQLogo; }
  Rt2dPath* get_SmallCircle() const { return m_pSmallCircle; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  ZVec3 m_vPosition;
  float m_fRotation;
  ZVec2 m_vScale;
  ZVec2 m_vVel;
  float m_fVelRot;
  Rt2dPath* m_pSmallCircle;
  Rt2dPath* m_pQLogo;
  ZColor m_cColor;
  int m_iDirection;
};

class QuimblesFadingScreen {
 public:
  static constexpr int kNumLogos = 10;

  static QuimblesFadingScreen* instance();

  // Style 0, activity 0, depth mode 0, step 0, not running; the cover from
  // the 2-D device box; ten logo units placed by the random sequence.
  QuimblesFadingScreen();
  virtual ~QuimblesFadingScreen();
  QuimblesFadingScreen(const QuimblesFadingScreen&) = delete;
  QuimblesFadingScreen& operator=(const QuimblesFadingScreen&) = delete;

  void Fade(float direction);
  void update();
  void Render();
  // Stops where it stands: the cover goes at once, input is no longer
  // swallowed; activity and step stay.
  void reset() { m_isProcessing = false; }
  float get_Activity() const { return m_Activity; }
  void set_FadingStyle(int value) { m_FadingStyle = value; }
  void set_iZMode(int value) { m_iZMode = value; }

  int get_FadingStyle() const { return m_FadingStyle; }
  int get_iZMode() const { return m_iZMode; }
  float get_ActivityDirection() const { return m_ActivityDirection; }
  bool get_isProcessing() const { return m_isProcessing; }
  QuimblesLogoUnit& get_Logo(int i) { return m_pLogos[i < 0 ? 0 : i >= kNumLogos ? kNumLogos - 1 : i]; }

  // Tests: the singleton when it exists (never makes it); deletes it (the
  // graphics kit must still be up).
  static QuimblesFadingScreen* existingInstance() { return m_pInstance; }
  static void destroyInstanceForTest();
  // Tests of a level without the application's screens: Render draws
  // nothing while off (the fade itself runs on). On at start.
  static void setDrawnForTest(bool drawn) { s_drawn = drawn; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  static QuimblesFadingScreen* m_pInstance;
  static bool s_drawn;

  int m_FadingStyle;
  float m_Activity;
  int m_iZMode;
  float m_ActivityDirection;
  Rt2dPath* m_pPoly;
  bool m_isProcessing;
  QuimblesLogoUnit m_pLogos[kNumLogos];
};
