/*
 * Builds a full picture with three animated sprites over it, and passes each step and draw on to
 * all four. The constructor makes everything, so no further set-up call is needed, and the
 * destructor deletes it.
 */
#include "FECenterScreenBackground.h"

#include "FEAnimatedSprite.h"
#include "FESprite.h"
#include "SRBMemory.h"

namespace {

FEAnimatedSprite* animation(float x, float y, float w, float h, int mode, int frames, int fps, int randFactor,
                            const char* name) {
  FEAnimatedSprite* sprite = SRB_NEW FEAnimatedSprite();
  // All animations share depth 0.85, just in front of the picture at 0.9. The caller owns the
  // returned sprite.
  sprite->set_Position(ZVec3(x, y, 0.85f));
  sprite->set_Size(ZVec2(w, h));
  sprite->set_iAnimarionMode(mode);
  sprite->set_iCurDir(1);
  sprite->set_iNumFrames(frames);
  sprite->set_iFPS(fps);
  sprite->set_iRandFactor(randFactor);
  // The name is a prefix for the frames; initialize runs after the setters so that mode and frame
  // count are already in place.
  sprite->initialize(name, nullptr);
  return sprite;
}

}  // namespace

FECenterScreenBackground::FECenterScreenBackground()
    : m_MainBGR(nullptr), m_pUpperStar(nullptr), m_pLowerStar(nullptr), m_pReflection(nullptr) {
  m_MainBGR = SRB_NEW FESprite();
  // The picture covers x from -38 to 674 and y from -36 to 516.
  m_MainBGR->set_Position(ZVec3(-38.0f, -36.0f, 0.9f));
  m_MainBGR->set_Size(ZVec2(712.0f, 552.0f));
  m_MainBGR->initialize("center_full_bg", nullptr);
  m_pUpperStar = animation(485.0f, 454.0f, 77.0f, 19.0f, 2, 14, 30, 15, "upper_star_");
  m_pLowerStar = animation(39.0f, 15.0f, 189.0f, 22.0f, 2, 30, 30, 15, "lower_star_");
  m_pReflection = animation(377.0f, 285.0f, 147.0f, 134.0f, 1, 31, 15, 1, "reflection_");
}

FECenterScreenBackground::~FECenterScreenBackground() {
  delete m_MainBGR;
  m_MainBGR = nullptr;
  delete m_pUpperStar;
  m_pUpperStar = nullptr;
  delete m_pLowerStar;
  m_pLowerStar = nullptr;
  delete m_pReflection;
  m_pReflection = nullptr;
}

int FECenterScreenBackground::Step(int&) {
  if (m_MainBGR) m_MainBGR->Step();
  if (m_pUpperStar) m_pUpperStar->Step();
  if (m_pLowerStar) m_pLowerStar->Step();
  if (m_pReflection) m_pReflection->Step();
  return 0;
}

void FECenterScreenBackground::Render() {
  if (m_MainBGR) m_MainBGR->Render();
  if (m_pUpperStar) m_pUpperStar->Render();
  if (m_pLowerStar) m_pLowerStar->Render();
  if (m_pReflection) m_pReflection->Render();
}
