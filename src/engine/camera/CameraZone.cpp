#include "CameraZone.h"

#include "HierarchicalCollisionPrimitive.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"

namespace {

// Contact above this enters the zone.
constexpr float kEntryValue = 50.0f;
// Frames without contact counted before the zone is left.
constexpr int kExitFrames = 6;

}  // namespace

CameraZone::CameraZone()
    : m_CameraAltitude(0.0f), m_NearBound(0.0f), m_FarBound(0.0f), m_bWorking(0), m_iOutOfCollisionCounter(0) {}

CameraZone::~CameraZone() {
  // The manager outlives the level: it must not keep a zone that is gone.
  SorbelCameraManager* manager = SorbelCameraManager::existingInstance();
  if (manager && manager->getpActiveZone() == this) manager->setpActiveZone(nullptr);
}

bool CameraZone::initialize() {
  if (m_pBoundingVolume) setPosition(m_pBoundingVolume->getPosition());
  setBit(PROPERTY_WORLD_SPACE_VOLUMES, true);
  m_bCollidable = 0;
  m_bWorking = 0;
  return true;
}

bool CameraZone::evolve(const GameTimer&) {
  HierarchicalCollisionPrimitive* volume = m_pBoundingVolume;
  if (!volume) return true;
  const float value = volume->getCollisionValue();
  if (!m_bWorking) {
    if (value > kEntryValue) activateZone(true);
  } else if (value > 0.0f) {
    m_iOutOfCollisionCounter = 0;
  } else if (m_iOutOfCollisionCounter >= kExitFrames) {
    activateZone(false);
  } else {
    ++m_iOutOfCollisionCounter;
  }
  volume->setCollisionValue(0.0f);
  return true;
}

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
  m_bWorking = 0;
  // A zone that another zone replaced as the manager's active zone only
  // leaves: the values in force are the other zone's.
  if (manager->getpActiveZone() != this) return;
  if (camera) camera->ResetToDefaultValues();
  manager->setpActiveZone(nullptr);
}
