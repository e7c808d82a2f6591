// PauseMenuBackground: the background of the pause menu and the in-game
// menus.
//
// Reference form: a framed panel (QuimblesFlexibleBackground) with a title.
// Its own activity moves by its own step (+5 showing, -5 hiding, set on
// every Show even when unchanged) after the panel has stepped, clamped to
// 0..100 with the direction stopped at either end, so it reaches the end
// together with the panel (20 steps). It draws the panel while its own
// activity is above 0; it is on screen while the panel is. Owns the panel.
//
// Older form (PauseMenuBackgroundOlder.cpp): the panel itself, a textured,
// outlined quadrilateral about the screen's centre whose outline breathes
// with a damped spring, and the 3-D title PauseMenuTitle shown with it.
//   Step: the activity moves by m_ActivityDir (+-pause_bgr_step, stopped and
//     clamped at 0 and 100); a second activity follows it through a spring
//     (velocity += difference x pause_bgr_accel while the difference is
//     above 0.01, velocity x= pause_bgr_resist, second activity +=
//     velocity); the outline is rebuilt (ResetPath) on any change.
//   ResetPath: a move, eight cubic curves and a close, in 640 x 480 units
//     about the centre scaled to the window box: corners placed by the
//     activity (WA = 170 + 100 - a, HA = 100 + 100 - a), edges bowed by the
//     second activity (WS, HS likewise), corner radius 20.
//   Render (while either activity is above 0): at depth near +
//     pause_bgr_depth x (far - near), translated to the screen's centre,
//     vertex alpha on; the fill in grey pause_bgr_color with alpha activity
//     x pause_bgr_alpha, textured with "pausebg1" (untextured when the
//     picture can be neither found in the HUD's dictionary nor read from
//     "textures/"); the outline stroked 0.012 wide from (0, 50, 78) at the
//     bottom to (0, 130, 255) at the top with alpha activity x (12 -
//     pause_bgr_step) (10 - pause_bgr_step in the oldest build), at most 255.
//   onScreen: the activity above 0 (drawing goes on until the second
//     activity has come back to 0 too).
// The tuning values are debug lines of the page "PAUSE Menu" when it
// exists. Owns its title and outline; the picture is shared and never
// released.
//
// Main thread only.
#pragma once
#include "FEBackground.h"

#if defined(QUIMBLES_OLDER)
class PauseMenuTitle;
struct Rt2dPath;
struct RwTexture;

// The panel's tuning values (the first five on the page "PAUSE Menu").
extern float pause_bgr_accel;    // 0.04 (0.014 in the oldest build): spring stiffness
extern float pause_bgr_resist;   // 0.94 (0.97): velocity kept per step
extern float pause_bgr_step;     // 5 (4): activity change per step
extern float pause_bgr_color;    // 92: grey level of the fill
extern float pause_bgr_alpha;    // 2.25: fill alpha per activity unit
extern float pause_bgr_depth;    // 0.025: depth fraction

class PauseMenuBackground : public FEBackground {
 public:
  static const char* const kPictureName;  // "pausebg1"

  PauseMenuBackground();
  ~PauseMenuBackground() override;

  void Render() override;
  int Step(int& word) override;
  void Show(bool on) override;
  bool onScreen() override;
  void ResetPath();

  float get_ActivityDir() const { return m_ActivityDir; }
  float get_SecondaryActivity() const { return m_SecondaryActivity; }
  float get_ActivityVelocity() const { return m_ActivityVelocity; }
  PauseMenuTitle* get_MenuTitle() const { return m_pMenuTitle; }
  Rt2dPath* get_Border2dPath() const { return m_Border2dPath; }
  static RwTexture* get_Texture();
  // TEST ONLY: lets go of the shared picture (a dictionary holding it keeps
  // it), so that the next panel looks it up again.
  static void forgetTextureForTest();

 private:
  float m_ActivityDir;
  float m_SecondaryActivity;
  float m_ActivityVelocity;
  PauseMenuTitle* m_pMenuTitle;
  Rt2dPath* m_Border2dPath;
};
static_assert(sizeof(PauseMenuBackground) == 40, "the older pause background's layout");
#else
class QuimblesFlexibleBackground;

class PauseMenuBackground : public FEBackground {
 public:
  PauseMenuBackground();
  ~PauseMenuBackground() override;

  void Render() override;
  int Step(int& word) override;
  void Show(bool on) override;
  bool onScreen() override;

  void setTitle(const char* text);
  QuimblesFlexibleBackground* get_Panel() const { return m_pBgr; }
  float get_ActivityDir() const { return m_ActivityDir; }

 private:
  float m_ActivityDir;
  QuimblesFlexibleBackground* m_pBgr;
};
static_assert(sizeof(PauseMenuBackground) == 24, "the pause background's layout");
#endif
