/*
 * Edits an int owned by the caller through m_refVar and shows it counted from 1. The callback runs
 * inside Step, right after the value is written, so the caller can apply it at once. The variable
 * must outlive the item, which reads it again at each draw.
 */
#include "FEControllerButtonItem.h"

#include <cstdio>

#include "FEMenuMenu.h"
#include "FESprite.h"
#include "SRBMemory.h"

namespace {

// How far the pictures and the label stand right of the menu's x.
constexpr float kShift = 37.0f;

}  // namespace

FEControllerButtonItem::FEControllerButtonItem()
    : m_refVar(nullptr), m_minVal(0), m_maxVal(10), m_step(1), m_callback(nullptr) {}

FEControllerButtonItem::~FEControllerButtonItem() {}

void FEControllerButtonItem::set_PositionInfo(ZVec3* position) {
  FEMenuItem::set_PositionInfo(position);
  if (!position) return;
  // The z of the position info is the line spacing, not a depth: with y = 300, z = 40 and item 2
  // the line is at 220 and the pictures at 201.
  const float lineY = position->y - static_cast<float>(m_ItemID) * position->z;
  for (FESprite* image : m_pPadImage) {
    if (!image) continue;
    image->set_Position(ZVec3(position->x - kShift, lineY - 19.0f, 0.5f));
    image->ShapeReset();
  }
}

int FEControllerButtonItem::Step(int& word) {
  if (!m_Selected || !m_refVar) return 0;
  if ((word & FE_PAD_LEFT) && *m_refVar >= m_minVal) {
    *m_refVar -= m_step;
    if (*m_refVar < m_minVal) {
      *m_refVar = m_minVal;
      playSound(1);
    } else {
      playSound(0);
    }
    if (m_callback) m_callback(*m_refVar);
  }
  // Works on the value LEFT may just have changed: both keys at 1 in a range of 0 to 2 give 0,
  // then 1, with two callbacks.
  if ((word & FE_PAD_RIGHT) && *m_refVar <= m_maxVal) {
    *m_refVar += m_step;
    if (*m_refVar > m_maxVal) {
      *m_refVar = m_maxVal;
      playSound(1);
    } else {
      playSound(0);
    }
    if (m_callback) m_callback(*m_refVar);
  }
  return 0;
}

void FEControllerButtonItem::Render() {
  if (FESprite* image = m_pPadImage[m_Selected ? 1 : 0]) image->Render();
  char label[kLabelSize];
  // Widened: the value is the caller's and may be any int.
  std::snprintf(label, sizeof label, "SETUP %lld", m_refVar ? static_cast<long long>(*m_refVar) + 1 : 1LL);
  if (m_PositionInfo) {
    // The position info belongs to the menu, so the shift is taken back after printing; otherwise
    // the label would drift 37 units further at each draw.
    m_PositionInfo->x += kShift;
    PrintItem(label, nullptr);
    m_PositionInfo->x -= kShift;
  } else {
    PrintItem(label, nullptr);
  }
}

void FEMenuMenu::addControllerItem(int* variable, int minimum, int maximum, void (*callback)(int)) {
  FEControllerButtonItem* item = SRB_NEW FEControllerButtonItem();
  item->set_refVar(variable);
  item->set_minVal(minimum);
  item->set_maxVal(maximum);
  item->set_step(1);
  item->setItemImage("controller_item", 246, 55);
  if (callback) item->set_callback(callback);
  addItem(item);
}
