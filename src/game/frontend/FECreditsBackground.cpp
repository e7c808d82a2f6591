/*
 * Wraps a single sprite: place and size are set before it is initialized, stepping and drawing are
 * passed straight on, and the destructor frees it.
 */
#include "FECreditsBackground.h"

#include "FESprite.h"
#include "SRBMemory.h"

FECreditsBackground::FECreditsBackground() : m_MainBGR(SRB_NEW FESprite()) {
  m_MainBGR->set_Position(ZVec3(0.0f, 0.0f, 0.9f));
  m_MainBGR->set_Size(ZVec2(640.0f, 480.0f));
  m_MainBGR->initialize("credtis_bg", nullptr);
}

FECreditsBackground::~FECreditsBackground() {
  delete m_MainBGR;
  m_MainBGR = nullptr;
}

int FECreditsBackground::Step(int&) {
  m_MainBGR->Step();
  return 0;
}

void FECreditsBackground::Render() { m_MainBGR->Render(); }
