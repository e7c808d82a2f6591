/*
 * Chooses which camera drives the view and passes the view from one to the next. Each switch made
 * through setCurrentCamera, useDefaultCamera or useStoryCamera first assigns the outgoing camera
 * to the incoming one, so the picture continues from the same place, and then activates it. A
 * timed switch puts the transition camera in between, and update, run once per frame, ends it. The
 * camera pointers are class-wide, and only the story, transition and parallel cameras are created
 * and deleted here.
 */
#include "SorbelCameraManager.h"

#include "CameraZone.h"
#include "Level.h"
#include "ParallelCamera.h"
#include "SRBMemory.h"
#include "SorbelCamera.h"
#include "StandardCamera.h"
#include "StoryCamera.h"
#include "TransitionCamera.h"
#include "ZController.h"
#include "ZInputManager.h"

SorbelCameraManager* SorbelCameraManager::m_pInstance = nullptr;
SorbelCamera* SorbelCameraManager::m_pDefaultCamera = nullptr;
// While a transition runs this is already its target, not the camera that is showing.
SorbelCamera* SorbelCameraManager::m_pCurrentCamera = nullptr;
StoryCamera* SorbelCameraManager::m_pStoryCamera = nullptr;
TransitionCamera* SorbelCameraManager::m_pTransitionCamera = nullptr;
ParallelCamera* SorbelCameraManager::m_pParallelCamera = nullptr;
bool SorbelCameraManager::m_inTransition = false;

namespace {

// The first pad's status code while a transition runs.
constexpr int kPadStatusTransition = 2;
constexpr int kPadStatusNormal = 0;

}  // namespace

// A call made while the constructor is still running gets that same object, whose cameras may
// still be null.
SorbelCameraManager* SorbelCameraManager::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW SorbelCameraManager();
  return m_pInstance;
}

SorbelCameraManager::SorbelCameraManager() : m_pActiveZone(nullptr) {
  // The instance pointer is set before the cameras exist: their
  // constructors may already ask for the manager.
  m_pInstance = this;
  m_pStoryCamera = SRB_NEW StoryCamera();
  m_pTransitionCamera = SRB_NEW TransitionCamera();
  m_pParallelCamera = SRB_NEW ParallelCamera();
}

// The default and current cameras are only forgotten, since the manager did not create them.
SorbelCameraManager::~SorbelCameraManager() {
  m_pDefaultCamera = nullptr;
  m_pCurrentCamera = nullptr;
  m_inTransition = false;
  delete m_pStoryCamera;
  m_pStoryCamera = nullptr;
  delete m_pTransitionCamera;
  m_pTransitionCamera = nullptr;
  delete m_pParallelCamera;
  m_pParallelCamera = nullptr;
  if (m_pInstance == this) m_pInstance = nullptr;
}

// The manager's cameras must go first, because the class reset deletes the adapter all cameras
// share. The pointers are cleared here as well for the case that no manager existed.
void SorbelCameraManager::destroyInstanceForTest() {
  delete m_pInstance;
  m_pInstance = nullptr;
  m_pDefaultCamera = nullptr;
  m_pCurrentCamera = nullptr;
  m_inTransition = false;
  SorbelCamera::resetClassStateForTest();
  StandardCamera::resetClassStateForTest();
}

SorbelCamera* SorbelCameraManager::getpCurrentCamera() const {
  if (m_inTransition && m_pTransitionCamera) return m_pTransitionCamera;
  return m_pCurrentCamera;
}

// A transition away from the story camera ends story mode at once, as the current camera is by
// then the target.
bool SorbelCameraManager::isInStoryMode() const {
  return m_pStoryCamera && m_pCurrentCamera == m_pStoryCamera;
}

void SorbelCameraManager::setPadStatus(int status) {
  if (ZController* pad = ZInputManager::instance()->getController(0)) pad->setControllerStatus(status);
}

void SorbelCameraManager::retireCamera(SorbelCamera* camera) {
  // A global camera lives in the level's list, any other in its zone's; a
  // camera that no list holds is its creator's to delete. Looking the list
  // up must never create a level.
  const bool listed = camera->isGlobalEntity() ? Level::existingInstance() != nullptr : camera->getZone() != nullptr;
  if (listed) camera->removeFromGame();
}

// Null only forgets the default and leaves that camera in its list, possibly still current.
// Replacing it clears the pointers to the old camera before retiring it.
bool SorbelCameraManager::setDefaultCamera(SorbelCamera* camera) {
  if (!camera) {
    m_pDefaultCamera = nullptr;
    return true;
  }
  if (camera == m_pDefaultCamera) return true;
  if (SorbelCamera* old = m_pDefaultCamera) {
    if (old == m_pCurrentCamera) m_pCurrentCamera = nullptr;
    m_pDefaultCamera = nullptr;
    retireCamera(old);
  }
  m_pDefaultCamera = camera;
  if (!m_pCurrentCamera) m_pCurrentCamera = camera;
  return true;
}

bool SorbelCameraManager::setCurrentCamera(SorbelCamera* camera) {
  if (m_pCurrentCamera && camera) *camera = *m_pCurrentCamera;
  m_pCurrentCamera = camera;
  if (camera) camera->ActivateCamera();
  return true;
}

bool SorbelCameraManager::useDefaultCamera(bool withTransition, float seconds) {
  // Also true during a transition to the default camera, so a repeated call does not restart it.
  if (m_pCurrentCamera == m_pDefaultCamera) return true;
  if (!m_pDefaultCamera) return true;
  if (m_pTransitionCamera && m_pCurrentCamera && withTransition) {
    doTransition(m_pCurrentCamera, m_pDefaultCamera, seconds);
    return true;
  }
  if (m_pCurrentCamera) *m_pDefaultCamera = *m_pCurrentCamera;
  m_pCurrentCamera = m_pDefaultCamera;
  m_pCurrentCamera->ActivateCamera();
  return true;
}

bool SorbelCameraManager::useStoryCamera() {
  if (m_pStoryCamera && m_pCurrentCamera) {
    *m_pStoryCamera = *m_pCurrentCamera;
    m_pCurrentCamera = m_pStoryCamera;
    m_pStoryCamera->ActivateCamera();
  }
  return true;
}

void SorbelCameraManager::doTransition(SorbelCamera* from, SorbelCamera* to, float seconds) {
  if (from && m_pTransitionCamera) {
    *m_pTransitionCamera = *from;
    // Set after the assignment above, so the move starts from the view of the outgoing camera.
    m_pTransitionCamera->setDesiredCameraPosition(to, seconds);
    m_inTransition = true;
    m_pTransitionCamera->ActivateCamera();
    setPadStatus(kPadStatusTransition);
  }
  m_pCurrentCamera = to;
}

void SorbelCameraManager::ResetDefaultCamera(int mode) {
  if (m_pCurrentCamera && m_pDefaultCamera) *m_pDefaultCamera = *m_pCurrentCamera;
  if (m_pDefaultCamera) m_pDefaultCamera->ResetPosition(mode);
}

bool SorbelCameraManager::update(const GameTimer&) {
  if (m_pParallelCamera) m_pParallelCamera->update();
  if (m_inTransition) {
    m_pTransitionCamera->update();
    if (m_pTransitionCamera->hasEnded()) {
      setPadStatus(kPadStatusNormal);
      m_inTransition = false;
      // The target writes its own view to the renderer now; its first update here comes a frame
      // later.
      if (m_pCurrentCamera) m_pCurrentCamera->ActivateCamera();
    }
  } else if (m_pCurrentCamera) {
    m_pCurrentCamera->update();
  }
  if (m_pActiveZone && m_pDefaultCamera && m_pActiveZone->getZone() != m_pDefaultCamera->getZone())
    m_pActiveZone->activateZone(false);
  return true;
}
