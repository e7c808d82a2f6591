// FEMainMenuBackground: the background behind the main menu (and the saved-
// game list): the room "main_menu_bg" over the whole screen, the monitor's
// glare "monitor_highlight" (with its mask) over everything, and three
// looping animations: the glint on the pipe (20 frames at 15 per second),
// the lights' panel (20 at 15) and the clock (21 at 5).
//
// Its sprites step and draw in this order: room, glare, pipe, lights,
// clock; the room comes first, so everything else draws over it. A missing
// sprite is passed over. Show and onScreen are the base's.
//
// Owns its sprites. Main thread only.
#pragma once
#include "FEBackground.h"

class FESprite;
class FEAnimatedSprite;

class FEMainMenuBackground : public FEBackground {
 public:
  // Builds the sprites (room, glare, lights, clock, pipe) from the front
  // end's dictionary.
  FEMainMenuBackground();
  // Deletes the sprites.
  ~FEMainMenuBackground() override;

  void Render() override;
  // Steps every sprite; 0. The pad word is not used.
  int Step(int& word) override;

  FESprite* get_MainBGR() const { return m_MainBGR; }
  FESprite* get_Highlight() const { return m_pHighlight; }
  FEAnimatedSprite* get_PipeAnim() const { return m_PipeAnim; }
  FEAnimatedSprite* get_LightAnim() const { return m_LightAnim; }
  FEAnimatedSprite* get_ClockAnim() const { return m_ClockAnim; }

 private:
  FESprite* m_MainBGR;
  FESprite* m_pHighlight;
  FEAnimatedSprite* m_PipeAnim;
  FEAnimatedSprite* m_LightAnim;
  FEAnimatedSprite* m_ClockAnim;
};
