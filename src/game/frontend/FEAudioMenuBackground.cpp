/*
 * Builds four still pictures and one looping cloud animation at fixed places, then passes each
 * update and each draw on to them in one fixed order. The constructor makes all five and the
 * destructor frees them.
 */
#include "FEAudioMenuBackground.h"

#include "FEAnimatedSprite.h"
#include "FESprite.h"
#include "SRBMemory.h"

namespace {

FESprite* picture(float x, float y, float z, float w, float h, const char* name, const char* mask) {
  // The new sprite passes to the caller, which has to delete it.
  FESprite* sprite = SRB_NEW FESprite();
  sprite->set_Position(ZVec3(x, y, z));
  sprite->set_Size(ZVec2(w, h));
  sprite->initialize(name, mask);
  return sprite;
}

}  // namespace

FEAudioMenuBackground::FEAudioMenuBackground()
    : m_MainBGR(nullptr), m_SideBGR(nullptr), m_SpeakerBGR(nullptr), m_WindowsBGR(nullptr), m_pCloudAnim(nullptr) {
  m_MainBGR = picture(0.0f, 0.0f, 0.8f, 396.0f, 480.0f, "aud_background", nullptr);
  m_SideBGR = picture(168.0f, 0.0f, 0.6f, 462.0f, 480.0f, "aud_main_frame", "aud_main_frame_alpha");
  m_SpeakerBGR = picture(30.0f, 114.0f, 0.65f, 285.0f, 366.0f, "speaker_body", "speaker_body_alpha");
  m_WindowsBGR = picture(36.0f, 364.0f, 0.75f, 364.0f, 116.0f, "aud_windows", "aud_windows_alpha");
  m_pCloudAnim = SRB_NEW FEAnimatedSprite();
  // The clouds are drawn last, yet their depth of 0.77 lies between the windows at 0.75 and the
  // room at 0.8, which places them behind the windows.
  m_pCloudAnim->set_Position(ZVec3(43.0f, 364.0f, 0.77f));
  m_pCloudAnim->set_Size(ZVec2(360.0f, 116.0f));
  m_pCloudAnim->set_Color(ZColor(255, 255, 255, 150));
  m_pCloudAnim->set_iAnimarionMode(1);
  m_pCloudAnim->set_iCurDir(1);
  m_pCloudAnim->set_iNumFrames(45);
  m_pCloudAnim->set_iFPS(10);
  // Has to follow set_iNumFrames, since loading does nothing while the count is 0. At 10 fps a
  // frame lasts 60 / 10 = 6 updates, so the 45 frames loop in 270.
  m_pCloudAnim->initialize("cloud_", nullptr);
}

FEAudioMenuBackground::~FEAudioMenuBackground() {
  delete m_MainBGR;
  m_MainBGR = nullptr;
  delete m_SideBGR;
  m_SideBGR = nullptr;
  delete m_SpeakerBGR;
  m_SpeakerBGR = nullptr;
  delete m_WindowsBGR;
  m_WindowsBGR = nullptr;
  delete m_pCloudAnim;
  m_pCloudAnim = nullptr;
}

int FEAudioMenuBackground::Step(int&) {
  if (m_MainBGR) m_MainBGR->Step();
  if (m_SideBGR) m_SideBGR->Step();
  if (m_SpeakerBGR) m_SpeakerBGR->Step();
  if (m_WindowsBGR) m_WindowsBGR->Step();
  if (m_pCloudAnim) m_pCloudAnim->Step();
  return 0;
}

void FEAudioMenuBackground::Render() {
  if (m_MainBGR) m_MainBGR->Render();
  if (m_SideBGR) m_SideBGR->Render();
  if (m_SpeakerBGR) m_SpeakerBGR->Render();
  if (m_WindowsBGR) m_WindowsBGR->Render();
  if (m_pCloudAnim) m_pCloudAnim->Render();
}
