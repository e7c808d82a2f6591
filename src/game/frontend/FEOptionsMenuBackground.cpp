/*
 * Five heap-allocated sprites make up the backdrop: two still pictures and three looping
 * animations. Two local helpers configure and load them, the constructor hands the results to the
 * members, and the destructor frees them. Step and Render pass the call on to each sprite that
 * exists, so depth, not call order, has to settle what lies in front.
 */
#include "FEOptionsMenuBackground.h"

#include "FEAnimatedSprite.h"
#include "FESprite.h"
#include "SRBMemory.h"

namespace {

// Position and size go in before initialize, because FESprite::initialize ends by building the
// rectangle from the size held then. The caller owns the sprite.
FESprite* picture(float x, float y, float z, float w, float h, const char* name, const char* mask) {
  FESprite* sprite = SRB_NEW FESprite();
  sprite->set_Position(ZVec3(x, y, z));
  sprite->set_Size(ZVec2(w, h));
  sprite->initialize(name, mask);
  return sprite;
}

// A looping animation (mode 1, forwards) behind the menu.
FEAnimatedSprite* loop(float x, float y, float w, float h, int frames, int fps, const char* name) {
  FEAnimatedSprite* sprite = SRB_NEW FEAnimatedSprite();
  sprite->set_Position(ZVec3(x, y, 0.92f));
  sprite->set_Size(ZVec2(w, h));
  sprite->set_iAnimarionMode(1);
  sprite->set_iCurDir(1);
  sprite->set_iNumFrames(frames);
  sprite->set_iFPS(fps);
  sprite->initialize(name, nullptr);
  return sprite;
}

}  // namespace

FEOptionsMenuBackground::FEOptionsMenuBackground()
    : m_MainBGR(nullptr), m_pHighlight(nullptr), m_LightAnim(nullptr), m_ClockAnim(nullptr), m_PipeAnim(nullptr) {
  m_MainBGR = picture(0.0f, 0.0f, 0.97f, 640.0f, 480.0f, "main_menu_bg", nullptr);
  // It draws right after the room, before the animations; its tiny depth, against their 0.92 and
  // the room's 0.97, is what keeps it in front.
  m_pHighlight = picture(111.0f, 265.0f, 0.000005f, 172.0f, 153.0f, "monitor_highlight", "monitor_highlight_alpha");
  m_LightAnim = loop(364.0f, 383.0f, 132.0f, 97.0f, 20, 15, "lights_");
  // 21 frames at 5 per second give a loop of 4.2 seconds; the other two take about 1.3.
  m_ClockAnim = loop(549.0f, 397.0f, 89.0f, 85.0f, 21, 5, "clock_");
  m_PipeAnim = loop(414.0f, 330.0f, 78.0f, 37.0f, 20, 15, "pipehighlight_");
}

FEOptionsMenuBackground::~FEOptionsMenuBackground() {
  delete m_MainBGR;
  m_MainBGR = nullptr;
  delete m_pHighlight;
  m_pHighlight = nullptr;
  delete m_PipeAnim;
  m_PipeAnim = nullptr;
  delete m_LightAnim;
  m_LightAnim = nullptr;
  delete m_ClockAnim;
  m_ClockAnim = nullptr;
}

int FEOptionsMenuBackground::Step(int&) {
  if (m_MainBGR) m_MainBGR->Step();
  if (m_pHighlight) m_pHighlight->Step();
  if (m_PipeAnim) m_PipeAnim->Step();
  if (m_LightAnim) m_LightAnim->Step();
  if (m_ClockAnim) m_ClockAnim->Step();
  return 0;
}

void FEOptionsMenuBackground::Render() {
  if (m_MainBGR) m_MainBGR->Render();
  if (m_pHighlight) m_pHighlight->Render();
  if (m_PipeAnim) m_PipeAnim->Render();
  if (m_LightAnim) m_LightAnim->Render();
  if (m_ClockAnim) m_ClockAnim->Render();
}
