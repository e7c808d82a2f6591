#include "SorbelCamera.h"

SorbelCamera::SorbelCamera()
    : m_pSubject(nullptr),
      m_CameraMatrix(ZMatrix4::Identity),
      m_ObjectPos(0.0f, 0.0f, 0.0f),
      m_PanBound(10.0f),
      m_PanMinBound(3.0f),
      m_NearBound(350.0f),
      m_FarBound(450.0f),
      m_DoCollisionDetection(1),
      m_targetAltitude(110.0f),
      m_bJustStarted(1) {
  m_Position = ZVec3(0.0f, 0.0f, 0.0f);
}

SorbelCamera::~SorbelCamera() {}

SorbelCamera& SorbelCamera::operator=(const SorbelCamera& other) {
  if (this == &other) return *this;
  m_Position = other.m_Position;
  m_CameraMatrix = other.m_CameraMatrix;
  m_pSubject = other.m_pSubject;
  m_bJustStarted = 1;
  return *this;
}

bool SorbelCamera::setSubject(SceneEntity* subject) {
  const bool hadSubject = m_pSubject != nullptr;
  m_pSubject = subject;
  if (hadSubject && subject) m_ObjectPos = subject->getPosition();
  return true;
}

bool SorbelCamera::update() { return true; }

void SorbelCamera::setPosition(ZVec3& position) { m_Position = position; }
