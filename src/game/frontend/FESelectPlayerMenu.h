// FESelectPlayerMenu: the list of saved games in the profiles screen: a
// menu of padded items (one per saved game, then "NEW") of which four rows
// show at a time, with scroll arrows, the enter and back hints and a
// "DELETE" hint on the square button.
//
// Its own step (pad bits as every menu's: DOWN 0x1, UP 0x2, SQUARE 0x20,
// TRIANGLE 0x200): the selection moves without wrapping (sound 0; sound 1
// at either end); TRIANGLE goes back (unless the menu is a root) and the
// menu answers 1 once faded out; SQUARE on a saved game asks for its
// deletion (sound 3; the menu answers 3 once faded out), on "NEW" it is
// refused (sound 1); X on the selected item (its sound 3) answers that
// item's return id once faded out. The menu plays no idle demo and leaves
// the music alone.
//
// Drawing: the hints, the up arrow while rows lie above the window and the
// down arrow while rows lie below it (as the window stood after the frame
// before), then the window follows the selection (the selected row kept
// within the four) and its items draw in rows 0 to 3, then the background
// and the full-screen fader.
//
// Owns its hint and arrows (items and background as every menu). Main
// thread only.
#pragma once
#include "FEMenuMenu.h"

class FEButton;
class FESprite;

class FESelectPlayerMenu : public FEMenuMenu {
 public:
  static constexpr int kWindowRows = 4;
  // The decision of a delete request.
  static constexpr int kDeleteRequest = 3;

  // The delete hint (square, "DELETE", (206, 156, 0.3)) and the arrows
  // ((179, 433) and (179, 185), 30 x 27, depth 0.3).
  FESelectPlayerMenu();
  ~FESelectPlayerMenu() override;

  int Step() override;
  int Step(int& word) override;
  void RenderChildren() override;
  void Reset() override;
  void Render() override;

  int get_iCurSelectedItem() const { return m_iCurSelectedItem; }
  int get_iCurFirstDisplayedItem() const { return m_iCurFirstDisplayedItem; }
  FEButton* get_ButtonDelete() const { return m_pButtonDelete; }
  FESprite* get_ArrowUp() const { return m_pArrowUp; }
  FESprite* get_ArrowDown() const { return m_pArrowDown; }

 private:
  // The item at an index (0 first), or null.
  FEMenuItem* itemAt(int index) const;

  FEButton* m_pButtonDelete;
  FESprite* m_pArrowUp;
  FESprite* m_pArrowDown;
  int m_iCurSelectedItem;
  int m_iCurFirstDisplayedItem;
};
