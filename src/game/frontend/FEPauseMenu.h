// FEPauseMenu: the menu of items shown over a paused level. It reads pad 0
// itself (every bit repeats, left/right act as up/down, START backs out),
// draws the level's collectable statistics under three icons, and for bonus
// levels draws its entries larger and higher without icons or statistics.
#pragma once
#include "FEMenuMenu.h"

class FESprite;

class FEPauseMenu : public FEMenuMenu {
 public:
  FEPauseMenu();
  ~FEPauseMenu() override;

  using FEMenuMenu::Step;
  int Step(int& word) override;
  void RenderChildren() override;
  void Reset() override;
  int DoRepeate() override;
  void Render() override;

  // The level's statistics: scares, screams and canisters, and the best
  // scare time once all five scares are done.
  void printStats();
  void set_iDefaultReturnValue(int value) { m_iDefaultReturnValue = value; }
  int get_iDefaultReturnValue() const { return m_iDefaultReturnValue; }

  FESprite* get_ImageMouse() const { return m_pImageMouse; }
  FESprite* get_ImageCoin() const { return m_pImageCoin; }
  FESprite* get_ImageCanister() const { return m_pImageCanister; }

 private:
  int m_iDefaultReturnValue;
  FESprite* m_pImageMouse;
  FESprite* m_pImageCoin;
  FESprite* m_pImageCanister;
};
