// QuimblesAudioVolumeSlider: the volume slider beside a numeric setting
// (FEMenuItemInt): a frame, a white backing, an end icon, a filled bar and
// an animated picture chosen by the item's line.
//
// Value (updateVolume): 0..100; the icon is the maximum's at 100 or more,
// the mute one at 0 or less, none between; the bar is a rectangle from
// (5, 3) of the bar origin, 127 x value / 100 units wide (at most 127) and
// 27 high, none at 0 or less.
//
// Placement (setPosition(q)): the bar origin at (q.x - 10, q.y + 30) and
// depth q.z; the frame there at q.z - 0.01, the backing at q.z + 0.04, the
// icons at (q.x + 35, q.y + 30, q.z - 0.02).
//
// The animated picture (setAnimation(line)): line 0 "bigger_speaker_" at
// (111, 211, 0.6), 137 x 149, 7 frames; line 1 "smaller_speaker_" at (221,
// 178, 0.6), 65 x 71, 7 frames; line 2 "flame_mouth_" (no mask) at (118,
// 142, 0.61), 144 x 45, 15 frames; all 15 fps, looping; none for other
// lines. It moves only while the item is selected.
//
// Drawing, back to front: the animated picture, the backing, the bar at the
// bar's depth (blue (0, 110, 255) or, selected, orange (255, 173, 0)), the
// frame, the icon.
//
// Owns its sprites and the bar. Main thread only.
#pragma once
#include "ZVec3.h"

class FESprite;
struct Rt2dPath;

class QuimblesAudioVolumeSlider {
 public:
  static constexpr float kBarWidth = 127.0f;
  static constexpr float kBarHeight = 27.0f;

  // Frame, icons and backing made (depth 0.4, 0.5 for the backing); value 0
  // with the mute icon; no bar, no animated picture.
  QuimblesAudioVolumeSlider();
  virtual ~QuimblesAudioVolumeSlider();
  QuimblesAudioVolumeSlider(const QuimblesAudioVolumeSlider&) = delete;
  QuimblesAudioVolumeSlider& operator=(const QuimblesAudioVolumeSlider&) = delete;

  void updateVolume(int value);
  void setPosition(const ZVec3& position);
  void setAnimation(int line);
  void Step(bool selected);
  void Render(bool selected);

  int get_CurVolume() const { return m_iCurVolume; }
  int get_CurIcon() const { return m_iCurIcon; }
  Rt2dPath* get_VolumeRect() const { return m_pVolumeRect; }
  const ZVec3& get_Position() const { return m_Position; }
  FESprite* get_Slider() const { return m_pSlider; }
  FESprite* get_Icon(int i) const { return i >= 0 && i < 3 ? m_pIcon[i] : nullptr; }
  FESprite* get_Speaker() const { return m_pSpeaker; }
  FESprite* get_WhitePad() const { return m_pWhitePad; }

 private:
  void updateShape();
  void renderShape(bool selected);

  FESprite* m_pSlider;
  FESprite* m_pIcon[3];
  int m_iCurVolume;
  int m_iCurIcon;
  Rt2dPath* m_pVolumeRect;
  ZVec3 m_Position;
  FESprite* m_pSpeaker;
  FESprite* m_pWhitePad;
};
