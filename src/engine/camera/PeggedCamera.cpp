/*
 * Turns toward the player each frame and keeps the eye point on its peg or on a leash between peg
 * and player. The peg is the reference for everything: initialize and setCameraPosition record it,
 * activation returns to it, and the leash is measured from it, not from the camera's present
 * place.
 */
#include "PeggedCamera.h"

#include <cmath>
#include <cstdio>

#include "HierarchicalCollisionPrimitive.h"

namespace {

// Within this squared distance of the peg the camera stays where it is.
constexpr float kNearPegSquared = 100.0f;

}  // namespace

PeggedCamera::PeggedCamera() : m_Radius(kDefaultRadius), m_OriginalPosition(0.0f, 0.0f, 0.0f) {}

PeggedCamera::~PeggedCamera() {}

bool PeggedCamera::evolve(const GameTimer&) {
  if (m_pBoundingVolume) followTakeOverRule(*m_pBoundingVolume, &m_OriginalPosition);
  return true;
}

bool PeggedCamera::initialize() {
  // The camera must already be placed here, since its present position becomes the peg.
  m_OriginalPosition = m_Position;
  findSubject();
  setBit(PROPERTY_WORLD_SPACE_VOLUMES, true);
#if !defined(QUIMBLES_OLDER)
  setType(ENTITY_PEGGEDCAM);
#endif
  setSolid(false);
  m_bCollidable = 0;
  // Zero counts as small too, so a radius of 0 (no leash) lasts only when set after this.
  if (std::fabs(m_Radius) < kSmallRadius) m_Radius = kSmallRadiusReplacement;
  return true;
}

PeggedCamera& PeggedCamera::operator=(const SorbelCamera& other) {
  ProximityTakeOverCamera::operator=(other);
  return *this;
}

bool PeggedCamera::update() {
  KeepSubjectInBound();
  return true;
}

void PeggedCamera::ActivateCamera() {
  // setPosition takes a non-const reference, so it is given a copy and the peg itself stays out of
  // reach.
  ZVec3 peg = m_OriginalPosition;
  setPosition(peg);
  SorbelCamera::ActivateCamera();
}

void PeggedCamera::ResetToDefaultValues() { ProximityTakeOverCamera::ResetToDefaultValues(); }

void PeggedCamera::setCameraPosition(ZVec3& position) {
  setPosition(position);
  m_OriginalPosition = position;
  findSubject();
}

void PeggedCamera::KeepSubjectInBound() {
  if (!m_pSubject) {
    std::printf("Error: Where is no subject to track for PeggedCamera!\n");
    return;
  }
  const ZVec3 aim = m_pSubject->getPosition() + ZVec3(0.0f, gettargetAltitude(), 0.0f);
  ZVec3 direction = aim - m_Position;
  direction.normalize();
  pointCamera(direction, m_PanMinBound, m_PanBound);
  UpdateAdapter();
  if (m_Radius != 0.0f) {
    const ZVec3 peg = m_OriginalPosition;
    ZVec3 toAim = aim - peg;
    const float d2 = toAim.lengthSquared();
    toAim.normalize();
    // With radius 300 and the aim point 500 from the peg, 250000 exceeds 90000 and the camera
    // lands 200 along the line from the peg.
    if (d2 > m_Radius * m_Radius) {
      // Dragged along, exactly the radius from the aim point.
      m_Position = aim - toAim * m_Radius;
    } else if ((m_Position - peg).lengthSquared() >= kNearPegSquared) {
      m_Position = peg;
    }
  }
  UpdateAdapter();
}
