/*
 * Switches between paused and the interrupted mode, which togglePause saves only when not already
 * paused.
 */
#include "SRBGameMode.h"

int SRBGameMode::m_Mode = SRBGameMode::eNormal;
int SRBGameMode::m_PriorPauseMode = SRBGameMode::eNormal;

bool SRBGameMode::togglePause() {
  if (m_Mode == ePaused) {
    m_Mode = m_PriorPauseMode;
    return false;
  }
  m_PriorPauseMode = m_Mode;
  m_Mode = ePaused;
  return true;
}
