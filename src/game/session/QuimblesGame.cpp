#include "QuimblesGame.h"

#include "ZCore.h"

QuimblesGame* g_pQuimblesGame = nullptr;

QuimblesGame::QuimblesGame() : m_FadeMode(3), m_fadeActivity(100.0f), m_fadeRate(0.0f) { g_pQuimblesGame = this; }

QuimblesGame::~QuimblesGame() {
  if (g_pQuimblesGame == this) g_pQuimblesGame = nullptr;
}

void QuimblesGame::setFadeMode(int mode) {
  m_FadeMode = mode;
  switch (mode) {
    case 0:
      m_fadeRate = -3.0f;
      break;
    case 2:
      m_fadeRate = 3.0f;
      break;
    case 4:
      m_fadeRate = 5.0f;
      break;
    default:
      ZCore::dprintf("ERROR: wrong fade parameter for QuimblesGame::setFadeMode = %d\n", mode);
      break;
  }
}

void QuimblesGame::doFade() {
  m_fadeActivity = m_fadeActivity + m_fadeRate;
  if (m_fadeActivity < 0.0f) m_fadeActivity = 0.0f;
  if (m_fadeActivity > 100.0f) m_fadeActivity = 100.0f;
  switch (m_FadeMode) {
    case 0:
      if (m_fadeActivity <= 0.0f) m_FadeMode = 1;
      break;
    case 2:
      if (m_fadeActivity >= 100.0f) m_FadeMode = 3;
      break;
    case 4:
      if (m_fadeActivity >= 100.0f) m_FadeMode = 5;
      break;
    default:
      break;
  }
}
