/*
 * Shows one full-screen picture that fades in, holds and fades out, blocking the caller until it
 * is gone. setBgrPicture must run first, since ShowScreen returns at once without a picture. The
 * loop moves m_fActivity between 0 and 100, and Render turns that into the picture's brightness.
 */
#include "QuimblesIntroScreen.h"

#include "FESprite.h"
#include "GameTimer.h"
#include "HostFatal.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "ZController.h"
#include "ZInputManager.h"

QuimblesIntroScreen::QuimblesIntroScreen()
    : m_fLifeTime(5.0f),
      m_fCurTime(0.0f),
      m_fFadeSpeed(4.0f),
      m_iSoundID(-1),
      m_bButtonTermination(false),
      m_iTextDictionaryID(-1),
      m_pBgrPicture(nullptr),
      m_fActivity(0.0f) {}

QuimblesIntroScreen::~QuimblesIntroScreen() {
  delete m_pBgrPicture;
  m_pBgrPicture = nullptr;
}

void QuimblesIntroScreen::setBgrPicture(const char* name) {
  delete m_pBgrPicture;
  m_pBgrPicture = SRB_NEW FESprite();
  m_pBgrPicture->set_iDictionaryID(m_iTextDictionaryID);
  m_pBgrPicture->set_Position(ZVec3(0.0f, 0.0f, 0.97f));
  m_pBgrPicture->set_Size(ZVec2(645.0f, 480.0f));
  if (m_iTextDictionaryID < 0) m_pBgrPicture->setTexturePath("xtext/");
  m_pBgrPicture->initialize(name, nullptr);
}

void QuimblesIntroScreen::ShowScreen() {
  if (!m_pBgrPicture) return;
  host::RunningScreen running("QuimblesIntroScreen");
  RWWrapper* rw = RWWrapper::instance();
  for (;;) {
    if (g_GameTimer) g_GameTimer->tick();
    const float now = g_GameTimer ? g_GameTimer->getSeconds() : 0.0f;
    // The fade counts frames, not seconds: at 4 per frame it takes 25 frames to reach 100.
    // m_fCurTime then becomes the time the hold ends, which also closes this branch.
    if (m_fCurTime < 0.1f && m_fActivity < 100.0f) {
      m_fActivity += m_fFadeSpeed;
      if (m_fActivity >= 100.0f) {
        m_fActivity = 100.0f;
        m_fCurTime = now + m_fLifeTime;
      }
    } else if (now < m_fCurTime) {
      if (m_bButtonTermination) {
        ZInputManager* input = ZInputManager::instance();
        input->update();
        ZController* pad = input->getController(0);
        // Moving the end of the hold to now sends the next frame into the fade-out.
        if (pad && pad->isAnyButtonPressed()) m_fCurTime = now;
      }
    } else {
      m_fActivity -= m_fFadeSpeed;
      if (m_fActivity <= 0.0f) {
        m_fActivity = 0.0f;
        return;
      }
    }
    rw->begin2dRenderUpdate(true);
    rw->render2d();
    Render();
    rw->end2dRenderUpdate();
    rw->doRender();
  }
}

void QuimblesIntroScreen::Render() {
  if (!m_pBgrPicture) return;
  const double scaled = 2.55 * static_cast<double>(m_fActivity);
  // Activity 50 gives 127.5, cut to 127; the clamp keeps the conversion within a byte.
  const unsigned char b = scaled <= 0.0 ? 0 : scaled >= 255.0 ? 255 : static_cast<unsigned char>(scaled);
  m_pBgrPicture->set_Color(ZColor(b, b, b, 255));
  m_pBgrPicture->Render();
}
