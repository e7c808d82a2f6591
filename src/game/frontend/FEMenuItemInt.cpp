/*
 * Edits a caller's int within a range and mirrors it on a volume slider that the item owns. Step
 * pushes the value to the slider both when a key changes it and when it was changed from outside.
 */
#include "FEMenuItemInt.h"

#include "FESprite.h"
#include "QuimblesAudioVolumeSlider.h"
#include "SRBMemory.h"

FEMenuItemInt::FEMenuItemInt()
    : m_refVar(nullptr),
      m_minVal(0),
      m_maxVal(10),
      m_step(1),
      m_callback(nullptr),
      m_pVolumeSlider(SRB_NEW QuimblesAudioVolumeSlider()),
      m_iStoredValue(-1000) {
  setItemImage("volume_button", 183, 48);
}

FEMenuItemInt::~FEMenuItemInt() {
  delete m_pVolumeSlider;
  m_pVolumeSlider = nullptr;
}

void FEMenuItemInt::set_PositionInfo(ZVec3* position) {
  FEMenuPaddedItem::set_PositionInfo(position);
  if (!position) return;
  // The line's height comes from the index, so the index must be set before this call.
  m_pVolumeSlider->setPosition(ZVec3(position->x, position->y - position->z * static_cast<float>(m_ItemID), 0.3f));
  m_pVolumeSlider->setAnimation(m_ItemID);
}

void FEMenuItemInt::Render() {
  if (FESprite* image = m_pPadImage[m_Selected ? 1 : 0]) image->Render();
  if (m_PositionInfo) {
    const ZVec3 kept = *m_PositionInfo;
    m_PositionInfo->x -= 25.0f;
    PrintItem(m_Description, nullptr);
    *m_PositionInfo = kept;
  } else {
    PrintItem(m_Description, nullptr);
  }
  m_pVolumeSlider->Render(m_Selected);
}

int FEMenuItemInt::Step(int& word) {
  // Runs ahead of the early returns, so the slider is stepped on unselected items too.
  m_pVolumeSlider->Step(m_Selected);
  if (!m_refVar) return 0;
  if (*m_refVar != m_iStoredValue) {
    m_iStoredValue = *m_refVar;
    m_pVolumeSlider->updateVolume(*m_refVar);
  }
  if (!m_Selected) return 0;
  if (word & FE_PAD_LEFT) {
    const int old = *m_refVar;
    *m_refVar -= m_step;
    // At the minimum 0 with step 1, LEFT gives -1, which is clamped to 0 with sound 1; the value
    // equals the old one, so the callback stays silent.
    if (*m_refVar < m_minVal) {
      *m_refVar = m_minVal;
      playSound(1);
    }
    if (*m_refVar != old) {
      m_pVolumeSlider->updateVolume(*m_refVar);
      if (m_callback) m_callback(*m_refVar);
    }
  }
  if (word & FE_PAD_RIGHT) {
    const int old = *m_refVar;
    *m_refVar += m_step;
    if (*m_refVar > m_maxVal) {
      *m_refVar = m_maxVal;
      playSound(1);
    }
    if (*m_refVar != old) {
      m_pVolumeSlider->updateVolume(*m_refVar);
      if (m_callback) m_callback(*m_refVar);
    }
  }
  return 0;
}
