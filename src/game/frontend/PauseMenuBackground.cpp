// The reference form; the older builds' is in PauseMenuBackgroundOlder.cpp.
#include "PauseMenuBackground.h"

#if !defined(QUIMBLES_OLDER)

#include "QuimblesFlexibleBackground.h"
#include "SRBMemory.h"

namespace {
// The wrapper's own copy of the panel's step.
constexpr float kStep = 5.0f;
}  // namespace

PauseMenuBackground::PauseMenuBackground() : m_ActivityDir(0.0f), m_pBgr(SRB_NEW QuimblesFlexibleBackground()) {}

PauseMenuBackground::~PauseMenuBackground() {
  delete m_pBgr;
  m_pBgr = nullptr;
}

void PauseMenuBackground::Render() {
  // Uses the wrapper's own activity, not the panel's onScreen.
  if (m_Activity > 0.0f && m_pBgr) m_pBgr->Render();
}

int PauseMenuBackground::Step(int& word) {
  if (m_pBgr) m_pBgr->Step(word);
  m_Activity += m_ActivityDir;
  // Stops at either end: a step from 98 to 103 is cut back to 100 and the direction cleared.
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

void PauseMenuBackground::Show(bool on) {
  // Only the direction changes, so a call in mid-move turns round from the current activity:
  // hiding at 40 takes 8 steps.
  m_ActivityDir = on ? kStep : -kStep;
  if (m_pBgr) m_pBgr->Show(on);
}

// Without a panel the wrapper's own activity decides.
bool PauseMenuBackground::onScreen() { return m_pBgr ? m_pBgr->onScreen() : m_Activity > 0.0f; }

void PauseMenuBackground::setTitle(const char* text) {
  if (m_pBgr) m_pBgr->setTitleText(text);
}

#endif
