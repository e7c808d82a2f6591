/*
 * Shows a caller's bool as a text label over one of two pictures and flips it on LEFT or RIGHT.
 * The label is rebuilt at each Render, so a change made elsewhere shows at once.
 */
#include "FEMenuItemBool.h"

#include <cstdio>

#include "FESprite.h"

FEMenuItemBool::FEMenuItemBool() : m_refVar(nullptr), m_callback(nullptr), m_iMenuMode(0), m_iStoredValue(-1000) {}

FEMenuItemBool::~FEMenuItemBool() {}

// Picture places are computed only here, so the item's index and menu mode must be set before this
// call.
void FEMenuItemBool::set_PositionInfo(ZVec3* position) {
  m_PositionInfo = position;
  if (!position) return;
  const float lineY = position->y - position->z * static_cast<float>(m_ItemID);
  for (FESprite* image : m_pPadImage) {
    if (!image) continue;
    if (m_iMenuMode == 0)
      image->set_Position(ZVec3(position->x - 32.0f, lineY - 19.0f, 0.5f));
    else if (m_iMenuMode == 1)
      image->set_Position(ZVec3(position->x - 72.0f, lineY + 10.0f, 0.5f));
    image->ShapeReset();
  }
}

void FEMenuItemBool::Render() {
  if (FESprite* image = m_pPadImage[m_Selected ? 1 : 0]) image->Render();
  char label[kLabelSize];
  std::snprintf(label, sizeof label, "%s  %s", m_Description ? m_Description : "",
                m_refVar && *m_refVar ? "ON" : "OFF");
  const bool moved = m_iMenuMode == 1 && m_PositionInfo;
  // A full copy puts back the exact values; subtracting the offsets again could leave rounding
  // errors in the shared position.
  const ZVec3 kept = m_PositionInfo ? *m_PositionInfo : ZVec3(0.0f, 0.0f, 0.0f);
  if (moved) {
    m_PositionInfo->x -= 44.0f;
    m_PositionInfo->y += 26.0f;
  }
  PrintItem(label, nullptr);
  if (moved) *m_PositionInfo = kept;
}

int FEMenuItemBool::Step(int& word) {
  // LEFT and RIGHT in the same word toggle once, not twice.
  if (!m_Selected || !(word & (FE_PAD_LEFT | FE_PAD_RIGHT)) || !m_refVar) return 0;
  *m_refVar = !*m_refVar;
  if (m_callback) m_callback(*m_refVar);
  playSound(0);
  return 0;
}
