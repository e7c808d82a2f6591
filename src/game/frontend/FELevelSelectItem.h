// FELevelSelectItem: one door of the level-select door menus (FEDoorMenu):
// a menu item with the level it stands for, whether that level is open, and
// two door pictures, the door itself and the locked door.
//
// The open flag follows the memory card: the selected item refreshes it
// from SRBMemcard::isLevelUnlocked for its level every step, and so does
// getDoorImage (a level the card does not know counts as locked).
//
// Step (the pad word): the door picture steps; a selected item whose fade
// is at least 50 answers its return id on X when open (sound 3), or refuses
// X with sound 1 when locked; SQUARE chooses a locked door all the same
// (sound 3 and the return id). Otherwise 0.
//
// Render: only while selected, the description in the big font, cut at
// each '%' into lines (at most 63 characters each), every line centred on
// the menu's text position x (or 457 without one) and 30 units below the
// line before, from the position's y (or 373); the item's colour with alpha
// 255 x fade / 100, depth 0.5, at the menu's font scale (or 0.19 x 0.19).
// The door pictures are drawn by the door menu, not by the item.
//
// Both pictures are sprites at (242, 35, 0.76), 159 x 359, without mask;
// setting one again frees the one before. Owns them. Main thread only.
#pragma once
#include <cstdint>

#include "FEMenuItem.h"

class FESprite;

class FELevelSelectItem : public FEMenuItem {
 public:
  // Longest line of a description drawn.
  static constexpr int kMaxLineLength = 63;

  // Open, no pictures, level 0.
  FELevelSelectItem();
  // Deletes both pictures.
  ~FELevelSelectItem() override;

  int Step(int& word) override;
  void Render() override;

  void set_iLevelID(int level) { m_iLevelID = level; }
  int get_iLevelID() const { return m_iLevelID; }
  void set_bUnlocked(bool unlocked) { m_bUnlocked = unlocked ? 1 : 0; }
  bool get_bUnlocked() const { return m_bUnlocked != 0; }
  void setDoorImage(const char* textureName);
  void setLockedDoorImage(const char* textureName);
  // Refreshes the open flag from the card; the door when open, else the
  // locked door (null when that picture was never set).
  FESprite* getDoorImage();
  FESprite* get_OpenDoorImage() const { return m_pDoorImage; }
  FESprite* get_LockedDoorImage() const { return m_pLockedDoorImage; }

 private:
  void refreshUnlocked();

  uint8_t m_bUnlocked;
  FESprite* m_pDoorImage;
  FESprite* m_pLockedDoorImage;
  int m_iLevelID;
};
