/*
 * Passes steps, shows and drawing on to an owned panel, while a slower counter of its own decides
 * whether Render asks the panel to draw.
 */
#include "QuimblesDialogBackground.h"

#include "QuimblesFlexibleBackground.h"
#include "SRBMemory.h"

QuimblesDialogBackground::QuimblesDialogBackground()
    : m_ActivityDir(0.0f), m_pBgr(SRB_NEW QuimblesFlexibleBackground()) {
  m_pBgr->set_Scale(ZVec2(1.3f, 1.25f));
}

QuimblesDialogBackground::~QuimblesDialogBackground() {
  delete m_pBgr;
  m_pBgr = nullptr;
}

void QuimblesDialogBackground::Render() {
  if (m_Activity > 0.0f && m_pBgr) m_pBgr->Render();
}

int QuimblesDialogBackground::Step(int& word) {
  if (m_pBgr) m_pBgr->Step(word);
  m_Activity += m_ActivityDir;
  // Hiding at 0 gives -1 here, which is set back to 0 and stops the count.
  if (m_Activity <= 0.0f) {
    m_Activity = 0.0f;
    m_ActivityDir = 0.0f;
  }
  if (m_Activity >= 100.0f) {
    m_Activity = 100.0f;
    m_ActivityDir = 0.0f;
  }
  return 0;
}

void QuimblesDialogBackground::Show(bool on) {
  m_ActivityDir = on ? 1.0f : -1.0f;
  if (m_pBgr) m_pBgr->Show(on);
}

bool QuimblesDialogBackground::onScreen() { return m_pBgr ? m_pBgr->onScreen() : m_Activity > 0.0f; }
