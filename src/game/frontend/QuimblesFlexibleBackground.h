// QuimblesFlexibleBackground: the framed panel of the in-game menus and
// dialogs: a translucent textured panel with rounded corners and an
// outline, drawn as one 2-D path whose shape grows and shrinks with the
// activity and whose edges wobble on a damped spring, with an optional
// title on a title plate.
//
// Activity. Show starts a fade of 20 steps (+5 or -5 per Step); asking to
// show while showing, or to hide while hiding, does nothing, anything else
// plays patch 2 of the front end's bank. A secondary activity chases the
// activity on a spring (stiffness 0.04, 0.94 of the velocity kept per step);
// the corners follow the activity, the edges the secondary activity, so the
// edges bulge and wobble as the panel opens or closes. The outline is
// rebuilt on every step in which either moved.
//
// Shape (ResetPath). With A the activity, S the secondary one and (sx, sy)
// the scale: W = 170 sx + (100 - A), H = 100 sy + (100 - A), and Ws, Hs the
// same with S; a closed path of eight cubic curves about the screen centre
// (an irregular four-sided panel: lower corners pulled in to 0.8 W, the
// upper-left corner lowered to 0.9 H), in screen units scaled to the device
// box. Fully shown the panel spans 2 W by 2 H plus its rounded corners;
// hidden it is 100 units larger each way.
//
// Drawing (nothing while both activities are 0 or less): the full-screen
// fader is told to go behind the panels (depth mode 1) while the activity is
// above 5, in front (0) otherwise; at depth pause_bgr_depth, about the
// screen centre, vertex alpha on: the fill "pausebg1" in grey 92 with alpha
// 2.25 x A, then the outline stroked 0.012 wide in a blue gradient with
// alpha min(255, 7 x A); then the title: the plate ("pause", mask
// "pause_alpha", at (235, 340), 170 x 30) and the text in the big font at
// 0.16 x 0.24, grey 200, centred on x 330 at y 348, both with alpha 2.55 x A.
//
// The fill texture belongs to the HUD's dictionary (slot 2), read from
// "textures/" and filed there when the dictionary lacks it. Owns its path,
// title text and title plate. Main thread only.
#pragma once
#include "ZVec2.h"

class FESprite;
struct RwTexture;
struct Rt2dPath;

// The panel's tuning values. The older builds' pause background owns them
// there, with its own values (PauseMenuBackground.h), and the panel reads
// those.
extern float pause_bgr_step;     // 5: activity change per step
extern float pause_bgr_accel;    // 0.04: spring stiffness
extern float pause_bgr_resist;   // 0.94: velocity kept per step

// One step of a pause panel's activity and of the second activity that
// follows it on a spring: the activity moves by `direction` and stops (the
// direction cleared) at 0 and 100; the spring pulls the second activity
// after it with pause_bgr_accel and pause_bgr_resist. True when either
// moved, so that the panel's outline is made again.
bool stepPanelSpring(float& activity, float& direction, float& secondary, float& velocity);
#if defined(QUIMBLES_OLDER)
extern float pause_bgr_color;
#else
extern int pause_bgr_color;      // 92: grey level of the fill
#endif
extern float pause_bgr_alpha;    // 2.25: fill alpha per activity unit
// The panel's depth fraction; other screens place their pictures against it.
extern float pause_bgr_depth;    // 0.005

class QuimblesFlexibleBackground {
 public:
  // Hidden, still, scale (1, 1), no title, no path; the fill texture and the
  // title plate as above.
  QuimblesFlexibleBackground();
  // Destroys the path, frees the title, deletes the plate.
  virtual ~QuimblesFlexibleBackground();
  QuimblesFlexibleBackground(const QuimblesFlexibleBackground&) = delete;
  QuimblesFlexibleBackground& operator=(const QuimblesFlexibleBackground&) = delete;

  virtual void Render();
  // One step of the activity and the spring; 0. The pad bits are not used.
  virtual int Step(int& word);
  virtual void Show(bool on);
  // Activity above 0.
  virtual bool onScreen();
  virtual void RenderTitle();

  // Used before the first step.
  void set_Scale(const ZVec2& scale) { m_Scale = scale; }
  // Frees the old title and keeps a copy (null: no title).
  void setTitleText(const char* text);
  // Rebuilds the outline from the activities and the scale.
  void ResetPath();

  float get_Activity() const { return m_Activity; }
  float get_ActivityDir() const { return m_ActivityDir; }
  float get_SecondaryActivity() const { return m_SecondaryActivity; }
  float get_ActivityVelocity() const { return m_ActivityVelocity; }
  const ZVec2& get_Scale() const { return m_Scale; }
  const char* get_TitleText() const { return m_TitleText; }
  Rt2dPath* get_BorderPath() const { return m_pBorder2dPath; }
  RwTexture* get_Texture() const { return m_pTexture; }
  FESprite* get_TitleBgr() const { return m_pTitleBgr; }

 private:
  float m_Activity;
  float m_ActivityDir;
  ZVec2 m_Scale;
  char* m_TitleText;
  float m_SecondaryActivity;
  float m_ActivityVelocity;
  RwTexture* m_pTexture;
  Rt2dPath* m_pBorder2dPath;
  FESprite* m_pTitleBgr;
  // The fill came from a read and is in no dictionary: the panel gives its
  // reference back.
  bool m_bOwnsTexture;
};
