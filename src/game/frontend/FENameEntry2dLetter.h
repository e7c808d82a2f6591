// FENameEntry2dLetter: one key of the name entry's keyboard, a character
// printed in the big 2-D font.
//
// A selected key turns pale pink (255, 200, 255) at once and pulses its
// size between 1.2 and 1.6; a key that loses the selection gets a spin kick
// (a random -4.0 .. 3.96 degrees per frame), springs back upright, and its
// red, green and blue move back to blue (0, 0, 255) by a sixtieth of the
// distance per frame. A key is invisible (alpha 0) until it has been
// selected once. The ACCEPT key ('>') prints the word "ACCEPT" 30 units to
// the right, at half the size.
//
// Random numbers come from the program's one sequence (ZRandInt).
// Main thread only.
#pragma once
#include "ZVec3.h"
#include "ZVec4.h"

class FENameEntry2dLetter {
 public:
  // Key colours on the 0..255 scale.
  static const ZVec4 kNormalColour;    // (0, 0, 255, 255)
  static const ZVec4 kSelectedColour;  // (255, 200, 255, 255)

  // Not selected, no character, at (0, 0, 0), the normal colour with alpha 0,
  // size 1 still.
  FENameEntry2dLetter();
  virtual ~FENameEntry2dLetter();

  void set_Position(const ZVec3& position) { m_Position = position; }
  const ZVec3& get_Position() const { return m_Position; }
  void set_ReferChar(char c) { m_ReferChar = c; }
  char get_ReferChar() const { return m_ReferChar; }
  bool get_Activated() const { return m_Activated; }
  bool get_bSelected() const { return m_bSelected; }
  // true: activated, size 1.4 heading for 1.2; false: heading for 1.0 with
  // a spin kick.
  void set_bSelected(bool selected);
  // One frame: spin, colour, size and the spring.
  void Step();
  void colorStep();
  void Render();

  const ZVec4& get_curColor() const { return m_curColor; }
  float get_curScale() const { return m_curScale; }
  float get_ScaleTarget() const { return m_ScaleTarget; }
  float get_Rotation() const { return m_Rotation; }
  float get_VelRot() const { return m_VelRot; }

 private:
  bool m_bSelected;
  char m_ReferChar;
  ZVec3 m_Position;
  bool m_Activated;
  float m_Rotation;
  float m_VelRot;
  ZVec4 m_curColor;
  float m_curScale;
  float m_ScaleTarget;
};
