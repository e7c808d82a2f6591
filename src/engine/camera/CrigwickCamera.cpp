#include "CrigwickCamera.h"

#include <cmath>

#include "SorbelCameraManager.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453292f;
// Bearing gaps: none below 3 degrees, a tenth below 90, else all of it.
constexpr float kIgnoredGap = 3.0f;
constexpr float kWholeGap = 90.0f;
constexpr float kGapShare = 0.1f;
// The arena's limits.
constexpr float kArenaNorth = 470.0f;
constexpr float kArenaNorthX = 700.0f;
constexpr float kArenaWest = -470.0f;
constexpr float kArenaWestZ = -700.0f;
// The aim at the focus point.
constexpr float kAimTolerance = 1.0f;
constexpr float kAimLag = 3.0f;

}  // namespace

CrigwickCamera::CrigwickCamera()
    : m_fAltitude(50.0f), m_fDistance(1200.0f), m_vCenter(0.0f, 0.0f, 0.0f), m_vFocusPoint(0.0f, 0.0f, 0.0f) {}

CrigwickCamera::~CrigwickCamera() {
  // A camera that holds a role clears both, whichever cameras hold them; one
  // that never took a role (a record a later pass dropped) leaves them to
  // the camera that did. The manager is never made here.
  SorbelCameraManager* manager = SorbelCameraManager::existingInstance();
  if (manager && (manager->getpDefaultCamera() == this || manager->getCurrentCameraRole() == this)) {
    manager->setDefaultCamera(nullptr);
    manager->setCurrentCamera(nullptr);
  }
}

bool CrigwickCamera::render() { return true; }

bool CrigwickCamera::initialize() {
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  manager->setDefaultCamera(this);
  manager->setCurrentCamera(this);
  return true;
}

CrigwickCamera& CrigwickCamera::operator=(const SorbelCamera& other) {
  SorbelCamera::operator=(other);
  return *this;
}

bool CrigwickCamera::update() {
  if (m_isDebug || !m_pSubject)
    SorbelCamera::Move();
  else
    TrackSubject();
  return true;
}

void CrigwickCamera::Move() {}

void CrigwickCamera::TrackSubject() {
  KeepDistance();
  ZVec3 direction = m_vFocusPoint - m_Position;
  direction.normalize();
  pointCamera(direction, kAimTolerance, kAimLag);
}

void CrigwickCamera::KeepDistance() {
  if (!m_pSubject) return;
  ZVec3 subject = m_pSubject->getPosition() - m_vCenter;
  subject.y = 0.0f;
  subject.normalize();
  ZVec3 camera = m_Position - m_vCenter;
  camera.y = 0.0f;
  camera.normalize();
  float yaw = calculateTargetY(camera, subject) * 180.0f / kPi;
  if (std::fabs(yaw) < kIgnoredGap) return;
  if (std::fabs(yaw) < kWholeGap) yaw *= kGapShare;

  ZMatrix4 turn;
  turn.buildRotY(yaw * kDegreesToRadians);
  ZVec3 turned;
  turn.rotatePoint(camera, turned);
  ZVec3 place = turned * m_fDistance + m_vCenter;
  place.y = m_vCenter.y + m_fAltitude;
  if (place.z > kArenaNorth) {
    place.z = kArenaNorth;
    place.x = kArenaNorthX;
  }
  if (place.x < kArenaWest) {
    place.x = kArenaWest;
    place.z = kArenaWestZ;
  }
  setPosition(place);
  UpdateAdapter();
}
