// FEControllerButtonItem: the controller screen's preset item: "SETUP n"
// (n = value + 1) on its picture pad, the value one of the caller's ints
// within a range.
//
// Step, only while selected: LEFT, when the value is at least the minimum,
// lowers it by the step, RIGHT, when it is at most the maximum, raises it;
// a value pushed past the range is put back to its end with sound 1,
// otherwise the move plays sound 0; either way the callback gets the value.
// So LEFT on the first preset plays sound 1 and applies that preset again,
// while a value already outside the range on that side neither moves nor
// calls. Both keys may act in one frame, LEFT first. The item never reports
// an id.
//
// Looks: the pictures ("_off" / "_on") at (p.x - 37, line y - 19, 0.5) of
// the menu's position info p, the label printed 37 units right of the other
// items' texts.
//
// Main thread only.
#pragma once
#include "FEMenuPaddedItem.h"

class FEControllerButtonItem : public FEMenuPaddedItem {
 public:
  static constexpr int kLabelSize = 32;

  // Range 0..10, step 1, no variable or callback.
  FEControllerButtonItem();
  ~FEControllerButtonItem() override;

  void Render() override;
  int Step(int& word) override;
  void set_PositionInfo(ZVec3* position) override;

  void set_refVar(int* variable) { m_refVar = variable; }
  void set_minVal(int value) { m_minVal = value; }
  void set_maxVal(int value) { m_maxVal = value; }
  void set_step(int value) { m_step = value; }
  void set_callback(void (*callback)(int)) { m_callback = callback; }
  int* get_refVar() const { return m_refVar; }
  int get_minVal() const { return m_minVal; }
  int get_maxVal() const { return m_maxVal; }
  int get_step() const { return m_step; }

 private:
  int* m_refVar;
  int m_minVal;
  int m_maxVal;
  int m_step;
  void (*m_callback)(int);
};
