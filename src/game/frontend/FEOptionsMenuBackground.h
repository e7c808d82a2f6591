// FEOptionsMenuBackground: the background behind the second-level menus
// (play game, game options, extras): the room "main_menu_bg" over the whole
// screen, the monitor's glare "monitor_highlight" (with its mask) in front
// of everything, and three looping animations: the glint on the pipe (20
// frames at 15 per second), the lights' panel (20 at 15) and the clock (21
// at 5).
//
// Its sprites step and draw in this order: room, glare, pipe, lights,
// clock, whatever the background's activity (the menu decides when it is
// drawn). Show and onScreen are the base's.
//
// Owns its sprites. Main thread only.
#pragma once
#include "FEBackground.h"

class FESprite;
class FEAnimatedSprite;

class FEOptionsMenuBackground : public FEBackground {
 public:
  // Builds the sprites (room, glare, lights, clock, pipe) from the front
  // end's dictionary.
  FEOptionsMenuBackground();
  // Deletes the sprites.
  ~FEOptionsMenuBackground() override;

  void Render() override;
  // Steps every sprite; 0. The pad word is not used.
  int Step(int& word) override;

  FESprite* get_MainBGR() const { return m_MainBGR; }
  FESprite* get_Highlight() const { return m_pHighlight; }
  FEAnimatedSprite* get_LightAnim() const { return m_LightAnim; }
  FEAnimatedSprite* get_ClockAnim() const { return m_ClockAnim; }
  FEAnimatedSprite* get_PipeAnim() const { return m_PipeAnim; }

 private:
  FESprite* m_MainBGR;
  FESprite* m_pHighlight;
  FEAnimatedSprite* m_LightAnim;
  FEAnimatedSprite* m_ClockAnim;
  FEAnimatedSprite* m_PipeAnim;
};
