// FEMenuItemBool: an on/off setting of the caller's, shown as
// "<description>  ON" or "<description>  OFF" (formatted into a 64-byte
// buffer, cut there) on its picture pad.
//
// LEFT or RIGHT on the selected item toggles the variable (true becomes
// false, anything else true), calls the change callback with the new value
// and plays sound 0; X does nothing and the item never reports an id.
//
// Looks: mode 0 (controller options) puts the pictures at (p.x - 32, line y
// - 19, 0.5); mode 1 (audio options) at (p.x - 72, line y + 10, 0.5) and
// prints the label 44 units left and 26 higher than the line (moving the
// menu's shared position info for the print and putting it back).
//
// Main thread only.
#pragma once
#include "FEMenuPaddedItem.h"

class FEMenuItemBool : public FEMenuPaddedItem {
 public:
  static constexpr int kLabelSize = 64;

  FEMenuItemBool();
  ~FEMenuItemBool() override;

  void Render() override;
  int Step(int& word) override;
  void set_PositionInfo(ZVec3* position) override;

  void set_refVar(bool* variable) { m_refVar = variable; }
  void set_callback(void (*callback)(bool)) { m_callback = callback; }
  void set_iMenuMode(int mode) { m_iMenuMode = mode; }
  int get_iMenuMode() const { return m_iMenuMode; }

 private:
  bool* m_refVar;
  void (*m_callback)(bool);
  int m_iMenuMode;
  int m_iStoredValue;
};
