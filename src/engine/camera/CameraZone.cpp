#include "CameraZone.h"

#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"

CameraZone::CameraZone()
    : m_CameraAltitude(0.0f), m_NearBound(0.0f), m_FarBound(0.0f), m_bWorking(0), m_iOutOfCollisionCounter(0) {}

CameraZone::~CameraZone() {}

void CameraZone::activateZone(bool on) {
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  SorbelCamera* camera = manager->getpDefaultCamera();
  if (on) {
    StandardCamera::setdefaultAltitude(m_CameraAltitude);
    if (camera) {
      camera->setNearBound(m_NearBound);
      camera->setFarBound(m_FarBound);
    }
    manager->setpActiveZone(this);
    m_bWorking = 1;
    m_iOutOfCollisionCounter = 0;
    return;
  }
  if (camera) camera->ResetToDefaultValues();
  m_bWorking = 0;
  manager->setpActiveZone(nullptr);
}
