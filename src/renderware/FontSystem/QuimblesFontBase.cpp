// The game's font set.
#include "QuimblesFontBase.h"

#if defined(QUIMBLES_OLDER)
#include "FETextCharacterBase.h"
#endif

#include "Quimbles2dFont.h"
#include "QuimblesSystemFont.h"
#include "SRBMemory.h"

QuimblesFontBase* QuimblesFontBase::m_pInstance = nullptr;

QuimblesFontBase* QuimblesFontBase::instance() {
  // The pointer is set only after the constructor returns, so nothing the constructor runs may
  // call instance(): it would still find null and start a second set.
  if (!m_pInstance) m_pInstance = new ("QuimblesFontBase", __LINE__) QuimblesFontBase();
  return m_pInstance;
}

void QuimblesFontBase::destroyInstanceForTest() {
  delete m_pInstance;
  m_pInstance = nullptr;
}

QuimblesFontBase::QuimblesFontBase()
    : m_N3dTNRFont(nullptr), m_N2dSSFont(nullptr), m_systemFont(nullptr), m_N2dFBFont(nullptr) {
#if defined(QUIMBLES_OLDER)
  m_N3dTNRFont = SRB_NEW Quimbles3dFont();
  // The result is dropped: if the load fails, the font object stays, with no characters in it.
  m_N3dTNRFont->loadFont("ch");
#endif
  m_systemFont = SRB_NEW QuimblesSystemFont();
  m_N2dSSFont = SRB_NEW Quimbles2dFont();
  m_N2dSSFont->loadFont("t12");
  m_N2dFBFont = SRB_NEW Quimbles2dFont();
  m_N2dFBFont->loadFont("fbigtxt3");
}

QuimblesFontBase::~QuimblesFontBase() {
#if defined(QUIMBLES_OLDER)
  delete m_N3dTNRFont;
#endif
  // (The reference build never fills the 3D slot.)
  m_N3dTNRFont = nullptr;
  delete m_N2dSSFont;
  m_N2dSSFont = nullptr;
  delete m_N2dFBFont;
  m_N2dFBFont = nullptr;
  delete m_systemFont;
  m_systemFont = nullptr;
  // The constructor is public, so a set made outside instance() can exist; destroying that one
  // must leave the shared pointer alone.
  if (m_pInstance == this) m_pInstance = nullptr;
}
