// FEMenuPaddedItem: a menu item with a picture pad behind its label: the
// "off" picture ("<name>_off") while it is not selected, the "on" picture
// ("<name>_on") while it is. The pictures sit at (p.x - 52, line y - 16,
// 0.5), where p is the menu's position info and line y = p.y - p.z x index.
// Chosen like a plain item (X with the fade at least 50: sound 3 and the
// return id). Image names are formatted into 128-byte buffers and cut there.
//
// Owns its pictures. Main thread only.
#pragma once
#include "FEMenuItem.h"

class FESprite;

class FEMenuPaddedItem : public FEMenuItem {
 public:
  static constexpr int kImageNameSize = 128;

  FEMenuPaddedItem();
  ~FEMenuPaddedItem() override;

  // The picture for the selection (when it exists), then the label.
  void Render() override;
  // Stores the index; with position info, moves the pictures to its line.
  void set_ItemID(int id) override;
  // Stores the position info and places the pictures (rebuilding their
  // shapes).
  void set_PositionInfo(ZVec3* position) override;

  // Makes both pictures from the name at (0, 480 - 40 x index - 16, 0.5),
  // width x height, without mask; pictures made before are freed.
  void setItemImage(const char* name, int width, int height);
  FESprite* get_PadImage(int i) const { return i == 0 || i == 1 ? m_pPadImage[i] : nullptr; }

 protected:
  // Both pictures to (x, y, 0.5), with a new shape when `reshape`.
  void placeImages(float x, float y, bool reshape);

  FESprite* m_pPadImage[2];
};
