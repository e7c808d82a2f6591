// FEAudioMenuBackground: the background of the audio-options screen: the
// room "aud_background" on the left (396 x 480), the framed panel
// "aud_main_frame" over the right (462 x 480 from x 168), the speaker
// cabinet "speaker_body", the windows "aud_windows" at the top with the
// clouds drifting behind them ("cloud_0".."cloud_44", looping at 10 frames
// per second, white at alpha 150). The panel, cabinet and windows carry
// their masks ("<name>_alpha").
//
// Its sprites step and draw in this order: room, panel, cabinet, windows,
// clouds, whatever the background's activity (the menu decides when it is
// drawn). Show and onScreen are the base's.
//
// Owns its sprites. Main thread only.
#pragma once
#include "FEBackground.h"

class FESprite;
class FEAnimatedSprite;

class FEAudioMenuBackground : public FEBackground {
 public:
  FEAudioMenuBackground();
  ~FEAudioMenuBackground() override;

  void Render() override;
  // Steps every sprite; 0. The pad word is not used.
  int Step(int& word) override;

  FESprite* get_MainBGR() const { return m_MainBGR; }
  FESprite* get_SideBGR() const { return m_SideBGR; }
  FESprite* get_SpeakerBGR() const { return m_SpeakerBGR; }
  FESprite* get_WindowsBGR() const { return m_WindowsBGR; }
  FEAnimatedSprite* get_CloudAnim() const { return m_pCloudAnim; }

 private:
  FESprite* m_MainBGR;
  FESprite* m_SideBGR;
  FESprite* m_SpeakerBGR;
  FESprite* m_WindowsBGR;
  FEAnimatedSprite* m_pCloudAnim;
};
