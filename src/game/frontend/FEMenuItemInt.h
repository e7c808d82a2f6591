// FEMenuItemInt: a numeric setting of the caller's with its volume slider
// (QuimblesAudioVolumeSlider), on the picture pad "volume_button" (183 x 48).
//
// Step, every frame: the slider steps (its picture moves while selected); a
// value changed elsewhere is shown at once; then, only while selected, LEFT
// lowers the value by the step and RIGHT raises it, each clamped to the
// range with sound 1 when clamped, and a value that changed goes to the
// slider and to the change callback. A press at a limit therefore plays
// sound 1 and calls nothing. The item never reports an id.
//
// The label prints 25 units left of the line; the slider is placed on the
// item's line (setPosition(p.x, line y, 0.3)) with the animated picture of
// that line.
//
// Owns its slider. Main thread only.
#pragma once
#include "FEMenuPaddedItem.h"

class QuimblesAudioVolumeSlider;

class FEMenuItemInt : public FEMenuPaddedItem {
 public:
  // Range 0..10, step 1, no variable or callback; a new slider; the pad
  // picture "volume_button".
  FEMenuItemInt();
  ~FEMenuItemInt() override;

  void Render() override;
  int Step(int& word) override;
  void set_PositionInfo(ZVec3* position) override;

  void set_refVar(int* variable) { m_refVar = variable; }
  void set_minVal(int value) { m_minVal = value; }
  void set_maxVal(int value) { m_maxVal = value; }
  void set_step(int value) { m_step = value; }
  void set_callback(void (*callback)(int)) { m_callback = callback; }
  QuimblesAudioVolumeSlider* get_Slider() const { return m_pVolumeSlider; }

 private:
  int* m_refVar;
  int m_minVal;
  int m_maxVal;
  int m_step;
  void (*m_callback)(int);
  QuimblesAudioVolumeSlider* m_pVolumeSlider;
  int m_iStoredValue;
};
