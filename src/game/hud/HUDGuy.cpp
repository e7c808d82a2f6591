/*
 * Builds the health figure from nine separately loaded models and drives it from the health value
 * that CAIManager holds. Show switches the figure on or off and, when switching on, forces a full
 * refresh through update. After that, update advances the parts once per frame and changes teeth
 * and poses only when the health has changed. m_bActive gates both update and ShowAlarm, so an
 * alarm has to be asked for after the figure is shown.
 */
#include "HUDGuy.h"

#include "CAIManager.h"
#include "QuimblesHUDStatic.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZMath.h"

namespace {

struct PartRow {
  const char* model;
  const char* animation;  // null: none
  float x, y, z;
  float scale;
};

// In creation order: body, teeth 0 to 4, eye, barrel, siren.
const PartRow kParts[9] = {
    {"FONTS/Xtra/hudguy/hudguy2.dff", "hudguy2", 4.0f, 9.5f, 50.0f, 1.0f},
    {"FONTS/Xtra/hudguy/hud_t1.dff", "hud_t1", 4.05f, 9.5f, 50.0f, 4.0f},
    {"FONTS/Xtra/hudguy/hud_t2.dff", "hud_t2", 4.0f, 9.5f, 50.0f, 4.0f},
    {"FONTS/Xtra/hudguy/hud_t3.dff", "hud_t3", 4.0f, 9.5f, 50.0f, 4.0f},
    {"FONTS/Xtra/hudguy/hud_t4.dff", "hud_t4", 3.97f, 9.6f, 50.0f, 4.1f},
    {"FONTS/Xtra/hudguy/hud_t5.dff", "hud_t5", 4.1f, 9.6f, 50.0f, 3.9f},
    {"FONTS/Xtra/hudguy/hudguye.dff", nullptr, 4.0f, 9.5f, 50.0f, 1.0f},
    {"FONTS/Xtra/hudguy/hud_barr.dff", nullptr, 4.0f, 9.5f, 50.0f, 0.8f},
    {"FONTS/Xtra/hudguy/hudguyl.dff", nullptr, 4.0f, 10.0f, 50.0f, 3.8f},
};

// The model is loaded before its animation is attached. The caller owns the part and releases it
// with destroyPart.
QuimblesHUDStatic* makePart(const PartRow& row) {
  QuimblesHUDStatic* part = SRB_NEW QuimblesHUDStatic();
  SRBFilename file(row.model);
  part->LoadObject(&file);
  if (row.animation) part->setAnimation(row.animation);
  part->SetPos_Scale(row.x, row.y, row.z, row.scale);
  return part;
}

// Takes the pointer by reference so that the member itself becomes null, and a second call does
// nothing.
void destroyPart(QuimblesHUDStatic*& part) {
  if (!part) return;
  part->Show(false);
  delete part;
  part = nullptr;
}

}  // namespace

HUDGuy::HUDGuy()
    : m_PrevHealthState(0),
      m_GuyBack(nullptr),
      m_Tooth{nullptr, nullptr, nullptr, nullptr, nullptr},
      m_Eye(nullptr),
      m_Barrel(nullptr),
      m_Siren(nullptr),
      m_iShowAlarm(0),
      m_bActive(0) {
  m_GuyBack = makePart(kParts[0]);
  for (int i = 0; i < kNumTeeth; ++i) m_Tooth[i] = makePart(kParts[1 + i]);
  m_Eye = makePart(kParts[6]);
  m_Barrel = makePart(kParts[7]);
  m_Siren = makePart(kParts[8]);
  Show(false);
}

HUDGuy::~HUDGuy() {
  Reset();
  destroyPart(m_GuyBack);
  for (QuimblesHUDStatic*& tooth : m_Tooth) destroyPart(tooth);
  destroyPart(m_Eye);
  destroyPart(m_Barrel);
  destroyPart(m_Siren);
}

void HUDGuy::Reset() {}

void HUDGuy::update() {
  if (!m_bActive) return;
  const int health = CAIManager::instance()->GetHealth();
  // Health 2 shows teeth 0 and 1 and runs the poses forward (1); health 3 shows three teeth and
  // runs them back (-1). Above 5 all teeth show, at 0 or below none.
  if (health != m_PrevHealthState) {
    for (int i = 0; i < kNumTeeth; ++i)
      if (m_Tooth[i]) m_Tooth[i]->Show(i < health);
    const int direction = health >= kLowHealth ? -1 : 1;
    if (m_GuyBack) m_GuyBack->StartAnimation(1, direction);
    for (QuimblesHUDStatic* tooth : m_Tooth)
      if (tooth) tooth->StartAnimation(0, direction);
    m_PrevHealthState = health;
  }
  if (m_GuyBack) {
    const int r = ZRandInt() % 60;
    // The idle animation starts only from its beginning, so a lucky draw cannot restart one that
    // is under way.
    if (r < 2 && m_GuyBack->getAnimationPosition(0) <= 0.002f)
      m_GuyBack->StartAnimation(0, 1);
    else if (m_GuyBack->getAnimationPosition(0) >= 0.998f)
      m_GuyBack->StartAnimation(0, -1);
    m_GuyBack->Step();
  }
  for (QuimblesHUDStatic* tooth : m_Tooth)
    if (tooth) tooth->Step();
  if (m_Eye) m_Eye->Step();
  if (m_Barrel) m_Barrel->Step();
  if (m_iShowAlarm && m_Siren) {
    m_Siren->Step();
    m_Siren->rotateObjectY(kSirenTurn);
  }
}

void HUDGuy::Render() {
  if (m_GuyBack) m_GuyBack->Render();
  for (QuimblesHUDStatic* tooth : m_Tooth)
    if (tooth) tooth->Render();
  if (m_Eye) m_Eye->Render();
  if (m_Barrel) m_Barrel->Render();
  if (m_iShowAlarm && m_Siren) m_Siren->Render();
}

void HUDGuy::Show(bool to_show) {
  m_bActive = to_show ? 1 : 0;
  if (m_GuyBack) m_GuyBack->Show(to_show);
  for (QuimblesHUDStatic* tooth : m_Tooth)
    if (tooth) tooth->Show(to_show);
  if (m_Eye) m_Eye->Show(to_show);
  if (m_Barrel) m_Barrel->Show(to_show);
  // m_iShowAlarm survives hiding, so an alarm left on brings the siren back with the figure.
  if (m_Siren) m_Siren->Show(to_show && m_iShowAlarm != 0);
  if (to_show) {
    // One more than the present health cannot match it, so update takes its change branch and
    // hides again the surplus teeth shown above. m_bActive must already be 1, or update would
    // return at once.
    m_PrevHealthState = CAIManager::instance()->GetHealth() + 1;
    update();
  }
}

void HUDGuy::ShowAlarm(int show_mode) {
  if (!m_bActive) show_mode = 0;
  if (show_mode == m_iShowAlarm) return;
  m_iShowAlarm = show_mode;
  if (m_Siren) m_Siren->Show(show_mode != 0);
}
