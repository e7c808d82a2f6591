// FEBackground: what a front-end menu draws behind its items, and the base
// of every screen's background.
//
// An activity from 0 (hidden) to 100 (fully shown). The base draws nothing,
// Step does nothing, Show switches the activity at once and onScreen says
// whether anything of it shows.
//
// The older builds' backgrounds share three debug switches, which the
// constructor puts on the debug page "Background" (under "FE Menu") when that
// page exists and lacks them: "BGR scale X" and "BGR scale Y" (0.1 to 2 by
// 0.01) and "Show BGR".
//
// Main thread only.
#pragma once

#if defined(QUIMBLES_OLDER)
extern bool BGR_ShowBGR;             // false: the front-end background shows its picture
extern float bgr_picture_scale_x;    // 1.0: the picture's width, a fraction of the window box
extern float bgr_picture_scale_y;    // 1.0: the picture's height
#endif

class FEBackground {
 public:
  // Activity 0.
  FEBackground();
  virtual ~FEBackground();
  FEBackground(const FEBackground&) = delete;
  FEBackground& operator=(const FEBackground&) = delete;

  // Nothing.
  virtual void Render();
  // Nothing; 0. The pad bits are not used.
  virtual int Step(int& word);
  // Activity 100 (true) or 0 (false) at once.
  virtual void Show(bool on);
  // Activity above 0.
  virtual bool onScreen();

  float get_Activity() const { return m_Activity; }

 protected:
  float m_Activity;
};
