// FETextCharacterBase: the characters of a 3-D font, and Quimbles3dFont, the
// 3-D font itself (which the font set makes in the older builds).
//
// The character set is curCharactersInBase, "!,-.0123456789:?ABC...XYZ"
// (42 characters); character i's model is item i of sub-base 0 of the
// packed data base, a clump stream. LoadFont loads that sub-base into
// memory, reads one FEText3dCharacter per character from its item (an item
// that holds no clump is left out of the font), and lets the sub-base go.
// Each character is put at the head of the list, so the list holds the set
// in reverse order ('Z' first, '!' last). The font owns its characters;
// they are prototypes, never stepped nor put into a world.
//
// Main thread only.
#pragma once
#include "ZSList.h"

class FETextCharacter;

// The font's character set, in the order of its items in sub-base 0.
extern const char curCharactersInBase[];

class FETextCharacterBase {
 public:
  // An empty list and an iterator on it.
  FETextCharacterBase();
  // destroy, then the list emptied.
  virtual ~FETextCharacterBase();
  FETextCharacterBase(const FETextCharacterBase&) = delete;
  FETextCharacterBase& operator=(const FETextCharacterBase&) = delete;

  // Loads the character set (above); the name is not used. False when
  // sub-base 0 cannot be loaded (the font then stays as it was), else true.
  bool LoadFont(const char* name);
  // Deletes every character (from the head), then the iterator.
  void destroy();
#if defined(QUIMBLES_VARIANT_EARLY)
  // The first character of the list standing for c (a lower-case letter
  // taken as its capital), or null.
  FETextCharacter* get_TextCharacter(char c);
#endif

  const ZSList<FETextCharacter*>& get_List() const { return m_pList; }

 private:
  ZSList<FETextCharacter*> m_pList;
  ZSListIterator<FETextCharacter*>* m_pIterator;
};

class Quimbles3dFont {
 public:
  Quimbles3dFont();
  virtual ~Quimbles3dFont();
  Quimbles3dFont(const Quimbles3dFont&) = delete;
  Quimbles3dFont& operator=(const Quimbles3dFont&) = delete;

  // LoadFont of the characters.
  bool loadFont(const char* name);
#if defined(QUIMBLES_VARIANT_EARLY)
  FETextCharacter* get_Character(char c);
#endif

  FETextCharacterBase& get_Font() { return m_Font; }

 private:
  FETextCharacterBase m_Font;
};
