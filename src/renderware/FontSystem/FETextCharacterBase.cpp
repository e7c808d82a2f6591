/*
 * Builds a list of 3-D character models from one packed sub-base and, in the early variant, looks
 * them up by character. Item i is paired with entry i of the character string, so string and data
 * must keep the same order. The list owns what it holds, and Quimbles3dFont only forwards to it.
 */
#include "FETextCharacterBase.h"

#include "Base.h"
#include "FETextCharacter.h"
#include "SRBMemory.h"

const char curCharactersInBase[] = "!,-.0123456789:?ABCDEFGHIJKLMNOPQRSTUVWXYZ";

namespace {
// The font's sub-base of the packed data base.
constexpr int kFontSubBase = 0;
}  // namespace

FETextCharacterBase::FETextCharacterBase()
    : m_pList(nullptr), m_pIterator(SRB_NEW ZSListIterator<FETextCharacter*>(m_pList)) {}

FETextCharacterBase::~FETextCharacterBase() {
  destroy();
  m_pList.empty();
}

void FETextCharacterBase::destroy() {
  FETextCharacter* character = nullptr;
  while (!m_pList.isEmpty() && m_pList.removeFromHead(&character)) delete character;
  // Nulled after the delete because the destructor calls destroy again, and LoadFont tests it.
  delete m_pIterator;
  m_pIterator = nullptr;
}

bool FETextCharacterBase::LoadFont(const char*) {
  if (BASE_LoadBaseToMemory(kFontSubBase) <= 0) return false;
  for (int i = 0; curCharactersInBase[i] != '\0'; ++i) {
    FEText3dCharacter* character = SRB_NEW FEText3dCharacter();
    const void* block = BASE_GetDataPtr(kFontSubBase, i);
    const int size = static_cast<int>(BASE_GetDataSize(kFontSubBase, i));
    if (block && character->load_Char(block, size)) {
      character->set_refChar(curCharactersInBase[i]);
      m_pList.insertItem(character);
      if (m_pIterator) m_pIterator->first();
    } else {
      // A character that failed to load never entered the list, so destroy would not reach it.
      delete character;
    }
  }
  BASE_UnLoadBase(kFontSubBase);
  return true;
}

#if defined(QUIMBLES_VARIANT_EARLY)
FETextCharacter* FETextCharacterBase::get_TextCharacter(char c) {
  // The set has capitals only: 'c' becomes 'c' - 'a' + 'A' = 'C'.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  ZSListIterator<FETextCharacter*> it(m_pList);
  for (it.first(); !it.isDone(); it.next())
    if (it.currentItem()->get_refChar() == c) return it.currentItem();
  return nullptr;
}
#endif

Quimbles3dFont::Quimbles3dFont() {}
Quimbles3dFont::~Quimbles3dFont() {}
bool Quimbles3dFont::loadFont(const char* name) { return m_Font.LoadFont(name); }

#if defined(QUIMBLES_VARIANT_EARLY)
FETextCharacter* Quimbles3dFont::get_Character(char c) { return m_Font.get_TextCharacter(c); }
#endif
