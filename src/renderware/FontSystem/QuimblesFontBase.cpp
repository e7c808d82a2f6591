// The game's font set.
#include "QuimblesFontBase.h"

#include "Quimbles2dFont.h"
#include "QuimblesSystemFont.h"
#include "SRBMemory.h"

QuimblesFontBase* QuimblesFontBase::m_pInstance = nullptr;

QuimblesFontBase* QuimblesFontBase::instance() {
  if (!m_pInstance) m_pInstance = new ("QuimblesFontBase", __LINE__) QuimblesFontBase();
  return m_pInstance;
}

void QuimblesFontBase::destroyInstanceForTest() {
  delete m_pInstance;
  m_pInstance = nullptr;
}

QuimblesFontBase::QuimblesFontBase()
    : m_N3dTNRFont(nullptr), m_N2dSSFont(nullptr), m_systemFont(nullptr), m_N2dFBFont(nullptr) {
  m_systemFont = SRB_NEW QuimblesSystemFont();
  m_N2dSSFont = SRB_NEW Quimbles2dFont();
  m_N2dSSFont->loadFont("t12");
  m_N2dFBFont = SRB_NEW Quimbles2dFont();
  m_N2dFBFont->loadFont("fbigtxt3");
}

QuimblesFontBase::~QuimblesFontBase() {
  // The 3D slot is never filled; nothing to delete there.
  m_N3dTNRFont = nullptr;
  delete m_N2dSSFont;
  m_N2dSSFont = nullptr;
  delete m_N2dFBFont;
  m_N2dFBFont = nullptr;
  delete m_systemFont;
  m_systemFont = nullptr;
  if (m_pInstance == this) m_pInstance = nullptr;
}
