// FEMenuItemMenu: the item that opens a sub-menu (owned).
//
// X on the selected item activates the sub-menu (fading in, its background
// shown) and answers 1, whatever the item's fade; the parent plays sound 3
// and fades out. While the parent is closed, the item passes the pad word to
// the sub-menu's Step and the drawing to its RenderChildren.
//
// Main thread only.
#pragma once
#include "FEMenuPaddedItem.h"

class FEMenu;

class FEMenuItemMenu : public FEMenuPaddedItem {
 public:
  FEMenuItemMenu();
  // Deletes the sub-menu.
  ~FEMenuItemMenu() override;

  void Render() override;
  int Step(int& word) override;
  int StepChildren(int& word) override;
  void RenderChildren() override;

  // The sub-menu, owned from now on.
  void set_refVar(FEMenu* subMenu) { m_refVar = subMenu; }
  FEMenu* get_refVar() const { return m_refVar; }

 private:
  FEMenu* m_refVar;
};
