/*
 * Forwards stepping and drawing to one sprite, made in the constructor and freed in the
 * destructor.
 */
#include "FELevelSelectBackground.h"

#include "FESprite.h"
#include "SRBMemory.h"

FELevelSelectBackground::FELevelSelectBackground() : m_MainBGR(SRB_NEW FESprite()) {
  // Depth 0.9 puts the picture behind the doors, which hang at 0.76.
  m_MainBGR->set_Position(ZVec3(0.0f, 0.0f, 0.9f));
  m_MainBGR->set_Size(ZVec2(640.0f, 480.0f));
  m_MainBGR->initialize("full_background", nullptr);
}

FELevelSelectBackground::~FELevelSelectBackground() {
  delete m_MainBGR;
  m_MainBGR = nullptr;
}

void FELevelSelectBackground::Render() {
  if (m_MainBGR) m_MainBGR->Render();
}

int FELevelSelectBackground::Step(int&) {
  if (m_MainBGR) m_MainBGR->Step();
  return 0;
}
