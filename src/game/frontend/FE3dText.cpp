/*
 * Keeps a list of owned 3-D characters and walks it with one iterator, made in the constructor and
 * shared by stepping, activation and moving. Each walk rewinds that iterator first, so one walk
 * must not be started from inside another. In the early variant setDescription fills the list and
 * setTargetPosition shifts what it finds there, so a move made before the characters exist has no
 * effect.
 */
#include "FE3dText.h"

#include "FETextCharacter.h"
#include "FETextCharacterBase.h"
#include "QuimblesFontBase.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "ZVec3.h"

FE3dText::FE3dText() : m_Scale(1.0f), m_pList(nullptr), m_pIterator(SRB_NEW ZSListIterator<FEText3dCharacter*>(m_pList)) {}

FE3dText::~FE3dText() {
  FEText3dCharacter* character = nullptr;
  while (!m_pList.isEmpty() && m_pList.removeFromHead(&character)) delete character;
  // The iterator was made over m_pList, so it is deleted while the list member still exists.
  delete m_pIterator;
  m_pIterator = nullptr;
  m_pList.empty();
}

int FE3dText::Step(int&) {
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) m_pIterator->currentItem()->Step();
  return 1;
}

void FE3dText::Activate(bool on) {
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) m_pIterator->currentItem()->Activate(on);
}

#if defined(QUIMBLES_VARIANT_EARLY)
namespace {
// A space's advance, whatever the scale.
constexpr float kSpaceAdvance = 2.5f;
constexpr float kScreenToWorldX = 0.0672f;
constexpr float kScreenToWorldY = 0.075f;
}  // namespace

void FE3dText::setDescription(const char* text) {
  FEText::setDescription(text);
  if (!text) return;
  Quimbles3dFont* font = QuimblesFontBase::instance()->get_N3dTNRFont();
  const float S = m_Scale;
  float x = 0.0f;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == ' ') {
      x += kSpaceAdvance;
      continue;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    FEText3dCharacter* character = SRB_NEW FEText3dCharacter();
    character->set_Scale(ZVec3(S, S, S));
    FETextCharacter* prototype = font ? font->get_Character(c) : nullptr;
    // The new character is not in the list yet, so it has to be freed here; the pen stays where it
    // was.
    if (!prototype) {
      delete character;
      continue;
    }
    *character = *prototype;
    // The width is read after the copy from the font. With S = 2 and a width of 3, a pen at 0
    // gives the centre 3 and then moves to 3 + 3 + 1 = 7.
    x += 0.5f * S * character->get_Size();
    ZVec3 at(x, 0.0f, 0.0f);
    character->set_Position(at);
    x += 0.5f * S * character->get_Size() + 0.5f * S;
    character->setMaterials(ZColor(255, 255, 255, 255), ZColor(155, 155, 155, 255));
    m_pList.insertItem(character);
    m_pIterator->first();
  }
}

void FE3dText::setTargetPosition(int x, int y) {
  // The offset is relative, so calls add up: (100, 40) moves the text by 6.72 and 3, and a second
  // such call by as much again.
  const ZVec3 offset(static_cast<float>(x) * kScreenToWorldX, static_cast<float>(y) * kScreenToWorldY, 0.0f);
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) {
    FEText3dCharacter* character = m_pIterator->currentItem();
    ZVec3 moved = character->get_Position() + offset;
    character->set_Position(moved);
  }
}
#endif
