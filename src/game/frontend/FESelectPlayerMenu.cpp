/*
 * Steps and draws a scrolling list in which the selection is held twice: as an index here and as a
 * flag on the items. Step moves both together, and Render derives the visible window from the
 * index. Choosing, deleting and going back all start a fade-out, during which input is ignored;
 * the decision is returned when it ends.
 */
#include "FESelectPlayerMenu.h"

#include <cstring>

#include "FEBackground.h"
#include "FEButton.h"
#include "FEMenuItem.h"
#include "FESprite.h"
#include "QuimblesFadingScreen.h"
#include "SRBMemory.h"

namespace {

FESprite* arrow(float y, const char* name, const char* mask) {
  FESprite* sprite = SRB_NEW FESprite();
  sprite->set_Position(ZVec3(179.0f, y, 0.3f));
  sprite->set_Size(ZVec2(30.0f, 27.0f));
  sprite->initialize(name, mask);
  return sprite;
}

}  // namespace

FESelectPlayerMenu::FESelectPlayerMenu()
    : m_pButtonDelete(nullptr), m_pArrowUp(nullptr), m_pArrowDown(nullptr), m_iCurSelectedItem(0),
      m_iCurFirstDisplayedItem(0) {
  m_pButtonDelete = SRB_NEW FEButton();
  m_pButtonDelete->set_iButonID(3);
  m_pButtonDelete->setDescription("DELETE");
  m_pButtonDelete->set_Position(ZVec3(206.0f, 156.0f, 0.3f));
  m_pButtonDelete->initialize();
  m_pArrowUp = arrow(433.0f, "up_arrow_off", "up_arrow_alpha");
  m_pArrowDown = arrow(185.0f, "down_arrow_off", "down_arrow_alpha");
}

FESelectPlayerMenu::~FESelectPlayerMenu() {
  delete m_pButtonDelete;
  delete m_pArrowUp;
  delete m_pArrowDown;
  m_pButtonDelete = nullptr;
  m_pArrowUp = nullptr;
  m_pArrowDown = nullptr;
}

// Walks the list from its head, so a negative index, one past the end or an empty list gives null.
FEMenuItem* FESelectPlayerMenu::itemAt(int index) const {
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next())
    if (n == index) return item;
  return nullptr;
}

int FESelectPlayerMenu::Step() {
  int word = DoRepeate();
  return Step(word);
}

int FESelectPlayerMenu::Step(int& word) {
  // The fade moves 4 units a frame, 25 frames for the whole way, before the activity test.
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) {
    // An inactive menu only steps what hangs below its items; its own hints, arrows and background
    // stand still.
    FEMenuItem* item = m_firstItem;
    for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->StepChildren(word);
    return 0;
  }
  QuimblesFadingScreen::instance()->update();
  if (m_Bgr) m_Bgr->Step(word);
  if (m_pButtonDelete) m_pButtonDelete->Step();
  if (m_pArrowUp) m_pArrowUp->Step();
  if (m_pArrowDown) m_pArrowDown->Step();
  if (m_fadeDir < 0) {
    if (onScreen()) return 0;
    set_Fade(0);
    m_IsActive = false;
    return m_preserved_ret;
  }
  if (m_fadeDir > 0 && m_fadeValue >= 100.0f) {
    set_Fade(0);
    set_fadeValue(100.0f);
  }
  if (word & FE_PAD_DOWN) {
    FEMenuItem* selected = itemAt(m_iCurSelectedItem);
    // The index changes only when an item was found to deselect, which keeps it in step with the
    // flags. With 3 items and index 2, DOWN only plays the refusal sound.
    if (m_iCurSelectedItem < m_numItems - 1 && selected) {
      playSound(0);
      selected->set_Selected(false);
      if (selected->get_next()) selected->get_next()->set_Selected(true);
      ++m_iCurSelectedItem;
    } else {
      playSound(1);
    }
  }
  if (word & FE_PAD_UP) {
    FEMenuItem* selected = itemAt(m_iCurSelectedItem);
    if (m_iCurSelectedItem > 0 && selected) {
      playSound(0);
      selected->set_Selected(false);
      if (selected->get_prev()) selected->get_prev()->set_Selected(true);
      --m_iCurSelectedItem;
    } else {
      playSound(1);
    }
  }
  if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
    playSound(1);
    startBack();
    return 0;
  }
  if (word & FE_PAD_SQUARE) {
    FEMenuItem* selected = get_SelectedItem();
    // The entry is recognised by its text, so this literal and the label given to that item must
    // stay the same. An item without a description is refused as well.
    if (selected && selected->getDescription() && std::strcmp(selected->getDescription(), "NEW") != 0) {
      playSound(3);
      if (m_Bgr) m_Bgr->Show(false);
      set_Fade(-1);
      // The value 3 lies below the 4 from which item answers count, so the caller can tell a
      // deletion from a chosen item.
      m_preserved_ret = kDeleteRequest;
    } else {
      playSound(1);
    }
    return 0;
  }
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) {
    const int r = item->Step(word);
    if (r >= 4) {
      if (m_Bgr) m_Bgr->Show(false);
      set_Fade(-1);
      m_preserved_ret = r;
      // The first item to decide ends the walk, so a later one cannot overwrite its answer.
      break;
    }
  }
  return 0;
}

void FESelectPlayerMenu::RenderChildren() {
  if (m_IsActive)
    Render();
  else
    RenderChildrenItems();
}

void FESelectPlayerMenu::Reset() { FEMenuMenu::Reset(); }

void FESelectPlayerMenu::Render() {
  if (m_pButtonEnter) m_pButtonEnter->Render();
  if (m_pButtonBack && !m_IsRoot) m_pButtonBack->Render();
  if (m_pButtonDelete) m_pButtonDelete->Render();
  if (m_iCurFirstDisplayedItem > 0 && m_pArrowUp) m_pArrowUp->Render();
  // With 6 items the down arrow shows while the window starts at 0 or 1, and goes at 2, when rows
  // 2 to 5 are the last.
  if (m_iCurFirstDisplayedItem < m_numItems - kWindowRows && m_pArrowDown) m_pArrowDown->Render();
  if (m_iCurSelectedItem < m_iCurFirstDisplayedItem) m_iCurFirstDisplayedItem = m_iCurSelectedItem;
  // Scrolls just far enough to make the selection the bottom row: index 5 with the window at 1
  // gives 5 - 3 = 2.
  if (m_iCurSelectedItem - m_iCurFirstDisplayedItem >= kWindowRows)
    m_iCurFirstDisplayedItem = m_iCurSelectedItem - (kWindowRows - 1);
  CalculatePrintParameter();
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) {
    if (n < m_iCurFirstDisplayedItem || n >= m_iCurFirstDisplayedItem + kWindowRows) continue;
    const int id = item->get_ItemID();
    // The item draws in the row its id names, so it borrows its row in the window for the call:
    // item 3 with the window at 2 draws in row 1. The real id is put back afterwards.
    item->set_ItemID(n - m_iCurFirstDisplayedItem);
    item->Render();
    item->set_ItemID(id);
  }
  if (m_Bgr) m_Bgr->Render();
  QuimblesFadingScreen::instance()->Render();
}
