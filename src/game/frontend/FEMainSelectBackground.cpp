/*
 * Builds the four sprites of the level-select screen once, in the constructor, and afterwards only
 * forwards Step and Render to them in one fixed order. The room fills the 640 x 480 area at depth
 * 0.9 and the animations sit at 0.82, so they lie in front of it by depth as well as by drawing
 * order.
 */
#include "FEMainSelectBackground.h"

#include "FEAnimatedSprite.h"
#include "FESprite.h"
#include "SRBMemory.h"

namespace {

// The sprite comes back configured but not initialised: the caller must still call initialize with
// a name, and can add settings first, as the flash panel does with its random factor.
FEAnimatedSprite* animation(float x, float y, float w, float h, int mode, int frames, int fps) {
  FEAnimatedSprite* sprite = SRB_NEW FEAnimatedSprite();
  sprite->set_Position(ZVec3(x, y, 0.82f));
  sprite->set_Size(ZVec2(w, h));
  sprite->set_iAnimarionMode(mode);
  sprite->set_iCurDir(1);
  sprite->set_iNumFrames(frames);
  sprite->set_iFPS(fps);
  return sprite;
}

}  // namespace

FEMainSelectBackground::FEMainSelectBackground()
    : m_MainBGR(nullptr), m_pFlashPanelAnim(nullptr), m_pSirenAnim(nullptr), m_pStarBurstAnim(nullptr) {
  m_MainBGR = SRB_NEW FESprite();
  m_MainBGR->set_Position(ZVec3(0.0f, 0.0f, 0.9f));
  m_MainBGR->set_Size(ZVec2(640.0f, 480.0f));
  m_MainBGR->initialize("lev_mov_bon_full_bg", nullptr);
  m_pFlashPanelAnim = animation(137.0f, 204.0f, 149.0f, 27.0f, 2, 5, 10);
  m_pFlashPanelAnim->set_iRandFactor(10);
  m_pFlashPanelAnim->initialize("flashpanel_", nullptr);
  m_pSirenAnim = animation(287.0f, 144.0f, 79.0f, 69.0f, 1, 5, 15);
  m_pSirenAnim->initialize("siren_", nullptr);
  m_pStarBurstAnim = animation(134.0f, 41.0f, 48.0f, 50.0f, 2, 5, 10);
  m_pStarBurstAnim->initialize("starburst_", nullptr);
}

// Each pointer is set to null after its delete, the state that Step and Render pass over.
FEMainSelectBackground::~FEMainSelectBackground() {
  delete m_MainBGR;
  delete m_pFlashPanelAnim;
  delete m_pSirenAnim;
  delete m_pStarBurstAnim;
  m_MainBGR = nullptr;
  m_pFlashPanelAnim = nullptr;
  m_pSirenAnim = nullptr;
  m_pStarBurstAnim = nullptr;
}

int FEMainSelectBackground::Step(int&) {
  if (m_MainBGR) m_MainBGR->Step();
  if (m_pFlashPanelAnim) m_pFlashPanelAnim->Step();
  if (m_pSirenAnim) m_pSirenAnim->Step();
  if (m_pStarBurstAnim) m_pStarBurstAnim->Step();
  return 0;
}

void FEMainSelectBackground::Render() {
  if (m_MainBGR) m_MainBGR->Render();
  if (m_pFlashPanelAnim) m_pFlashPanelAnim->Render();
  if (m_pSirenAnim) m_pSirenAnim->Render();
  if (m_pStarBurstAnim) m_pStarBurstAnim->Render();
}
