#include "WumpelCamera.h"

#include <cmath>

#include "SorbelCameraManager.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

WumpelCamera::WumpelCamera() : m_fAltitude(1000.0f), m_fDistance(2600.0f), m_vCenter(0.0f, -1300.0f, 0.0f) {}

WumpelCamera::~WumpelCamera() {
  // A camera that holds a role clears both, whichever cameras hold them; one
  // that never took a role (a record a later pass dropped) leaves them to
  // the camera that did. The manager is never made here.
  SorbelCameraManager* manager = SorbelCameraManager::existingInstance();
  if (manager && (manager->getpDefaultCamera() == this || manager->getCurrentCameraRole() == this)) {
    manager->setDefaultCamera(nullptr);
    manager->setCurrentCamera(nullptr);
  }
}

bool WumpelCamera::render() { return true; }

bool WumpelCamera::initialize() {
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  manager->setDefaultCamera(this);
  manager->setCurrentCamera(this);
  // An altitude above the distance leaves no horizontal radius: the camera
  // stands on the vertical axis.
  const float squared = m_fDistance * m_fDistance - m_fAltitude * m_fAltitude;
  ZVec3 place(squared > 0.0f ? std::sqrt(squared) : 0.0f, m_fAltitude, 0.0f);
  setPosition(place);
  return true;
}

WumpelCamera& WumpelCamera::operator=(const SorbelCamera& other) {
  SorbelCamera::operator=(other);
  return *this;
}

bool WumpelCamera::update() {
  if (m_isDebug || !m_pSubject)
    SorbelCamera::Move();
  else
    TrackSubject();
  return true;
}

void WumpelCamera::TrackSubject() {
  KeepDistance();
  ZVec3 forward = m_vCenter - m_Position;
  forward.normalize();
  ZVec3 side = ZVec3(0.0f, 1.0f, 0.0f) ^ forward;
  side.normalize();
  ZVec3 up = forward ^ side;
  up.normalize();
  m_CameraMatrix.setForwardVec(forward);
  m_CameraMatrix.setSideVec(side);
  m_CameraMatrix.setUpVec(up);
  UpdateAdapter();
}

void WumpelCamera::KeepDistance() {
  if (!m_pSubject) return;
  ZVec3 camera = m_Position;
  camera.normalize();
  ZVec3 subject = m_pSubject->getPosition();
  subject.normalize();
  const float yaw = calculateTargetY(camera, subject) * 180.0f / kPi;
  // The camera base's pan rule with the camera's own bounds.
  float step = 0.0f;
  if (std::fabs(yaw) <= m_PanMinBound)
    step = 0.0f;
  else if (std::fabs(yaw) <= 1.1f * m_PanBound)
    step = yaw / 15.0f;
  else
    step = yaw > 0.0f ? yaw - m_PanBound : yaw + m_PanBound;
  m_VelRot.y = step;
  if (step != 0.0f) {
    ZMatrix4 turn;
    turn.buildRotY(step * kDegreesToRadians);
    ZVec3 turned;
    turn.rotatePoint(m_Position, turned);
    setPosition(turned);
    UpdateAdapter();
  }
  m_VelRot = ZVec3(0.0f, 0.0f, 0.0f);
}
