#include "SorbelCameraManager.h"

#include "SRBMemory.h"
#include "SorbelCamera.h"

SorbelCameraManager* SorbelCameraManager::m_pInstance = nullptr;
SorbelCamera* SorbelCameraManager::m_pDefaultCamera = nullptr;
SorbelCamera* SorbelCameraManager::m_pCurrentCamera = nullptr;

SorbelCameraManager* SorbelCameraManager::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW SorbelCameraManager();
  return m_pInstance;
}

bool SorbelCameraManager::setDefaultCamera(SorbelCamera* camera) {
  if (!camera) {
    m_pDefaultCamera = nullptr;
    return true;
  }
  if (camera == m_pDefaultCamera) return true;
  if (m_pDefaultCamera) {
    if (m_pDefaultCamera == m_pCurrentCamera) m_pCurrentCamera = nullptr;
    delete m_pDefaultCamera;
    m_pDefaultCamera = nullptr;
  }
  m_pDefaultCamera = camera;
  if (!m_pCurrentCamera) m_pCurrentCamera = camera;
  return true;
}

bool SorbelCameraManager::setCurrentCamera(SorbelCamera* camera) {
  if (m_pCurrentCamera && camera) *camera = *m_pCurrentCamera;
  m_pCurrentCamera = camera;
  return true;
}
