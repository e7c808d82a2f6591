// FE3dText: a front-end text made of 3-D characters (FEText3dCharacter), in
// the older builds.
//
// The text owns its characters, kept in a list (the last made first). Step
// steps every character (the live scale, the frame) and Activate puts them
// all into the parallel scene's world or takes them out; the menus call both
// only when they hold a 3-D title.
//
// The oldest build builds a text from its description (setDescription):
// each character is copied from the font set's 3-D font at the text's scale
// S and laid out along x from a pen at 0: a space moves the pen by 2.5 and
// makes nothing; a lower-case letter is taken as its capital; a character
// the font lacks is left out without a gap; each other character is centred
// half its scaled width (0.5 S x its width) after the pen, which then moves
// on by the other half and a gap of 0.5 S; it is coloured (255, 255, 255) and
// (155, 155, 155). setTargetPosition moves every character by a screen
// offset: (x x 0.0672, y x 0.075, 0).
//
// Main thread only.
#pragma once
#include "FEText.h"
#include "ZSList.h"

class FEText3dCharacter;

class FE3dText : public FEText {
 public:
  // No description, scale 1.0, no characters.
  FE3dText();
  // Deletes every character, then the FEText parts.
  ~FE3dText() override;

#if defined(QUIMBLES_VARIANT_EARLY)
  // The description and its characters (above).
  void setDescription(const char* text) override;
  // Every character moved by (x x 0.0672, y x 0.075, 0).
  void setTargetPosition(int x, int y);
#endif
  // Steps every character in list order; the pad word is not read; 1.
  int Step(int& word);
  void Activate(bool on);

  void set_Scale(float scale) { m_Scale = scale; }
  float get_Scale() const { return m_Scale; }
  const ZSList<FEText3dCharacter*>& get_List() const { return m_pList; }

 private:
  float m_Scale;
  ZSList<FEText3dCharacter*> m_pList;
  ZSListIterator<FEText3dCharacter*>* m_pIterator;
};
