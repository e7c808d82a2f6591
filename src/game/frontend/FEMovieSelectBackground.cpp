/*
 * Builds, steps, draws and frees the fixed set of sprites behind a movie gallery. The constructor
 * makes them through two small helpers that fill in the common settings. Step, Render and the
 * destructor then walk the member pointers as one list, in the same order. The sign's pointer
 * stays null throughout, so every walk has to cope with a null entry.
 */
#include "FEMovieSelectBackground.h"

#include "FEAnimatedSprite.h"
#include "FESprite.h"
#include "SRBMemory.h"

namespace {

// Returns a sprite that the caller owns and still has to initialize; the mouth gets its random
// factor in between.
FEAnimatedSprite* animation(float x, float y, float w, float h, int mode, int frames, int fps) {
  FEAnimatedSprite* sprite = SRB_NEW FEAnimatedSprite();
  sprite->set_Position(ZVec3(x, y, 0.85f));
  sprite->set_Size(ZVec2(w, h));
  sprite->set_iAnimarionMode(mode);
  sprite->set_iCurDir(1);
  sprite->set_iNumFrames(frames);
  sprite->set_iFPS(fps);
  return sprite;
}

FESprite* arrow(float x, const char* name, const char* mask) {
  FESprite* sprite = SRB_NEW FESprite();
  sprite->set_Position(ZVec3(x, 327.0f, 0.7f));
  sprite->set_Size(ZVec2(27.0f, 30.0f));
  sprite->initialize(name, mask);
  return sprite;
}

}  // namespace

FEMovieSelectBackground::FEMovieSelectBackground()
    : m_MainBGR(nullptr),
      m_pLampAnim(nullptr),
      m_pMouthAnim(nullptr),
      m_pSignAnim(nullptr),
      m_pArrowLeft(nullptr),
      m_pArrowRight(nullptr) {
  m_MainBGR = SRB_NEW FESprite();
  m_MainBGR->set_Position(ZVec3(0.0f, 0.0f, 0.9f));
  m_MainBGR->set_Size(ZVec2(640.0f, 480.0f));
  m_MainBGR->initialize("movie_bg", nullptr);
  m_pLampAnim = animation(488.0f, 414.0f, 111.0f, 67.0f, 1, 21, 15);
  m_pLampAnim->initialize("mov_light", nullptr);
  FEAnimatedSprite* mouth = animation(314.0f, 148.0f, 175.0f, 91.0f, 2, 5, 15);
  mouth->set_iRandFactor(15);
  mouth->initialize("mov_teeth_", nullptr);
  m_pMouthAnim = mouth;
  m_pArrowLeft = arrow(108.0f, "left_arrow_off", "left_arrow_alpha");
  m_pArrowRight = arrow(419.0f, "right_arrow_off", "right_arrow_alpha");
}

FEMovieSelectBackground::~FEMovieSelectBackground() {
  // Holds the addresses of the members, so each can be cleared after its delete. Deleting the
  // animated sprites through FESprite pointers relies on a virtual destructor there.
  FESprite** sprites[] = {&m_MainBGR, &m_pLampAnim, &m_pMouthAnim, &m_pSignAnim, &m_pArrowLeft, &m_pArrowRight};
  for (FESprite** sprite : sprites) {
    delete *sprite;
    *sprite = nullptr;
  }
}

int FEMovieSelectBackground::Step(int&) {
  FESprite* sprites[] = {m_MainBGR, m_pLampAnim, m_pMouthAnim, m_pSignAnim, m_pArrowLeft, m_pArrowRight};
  for (FESprite* sprite : sprites)
    if (sprite) sprite->Step();
  return 0;
}

void FEMovieSelectBackground::Render() {
  FESprite* sprites[] = {m_MainBGR, m_pLampAnim, m_pMouthAnim, m_pSignAnim, m_pArrowLeft, m_pArrowRight};
  for (FESprite* sprite : sprites)
    if (sprite) sprite->Render();
}
