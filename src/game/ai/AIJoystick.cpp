// Pad steering: the left stick of pad 0 turned into an entity's horizontal
// velocity and facing, relative to the camera that renders.
//
// The object pass runs the step at the end of an object's pass when one of
// its actions set a joystick bit (codes 15 to 18). Pushing the stick up
// moves along the camera's forward direction flattened, right along the
// negated side vector flattened; a deflection of at most 0.125 is rest. The
// speed steps (SLOW, MEDIUM, FAST: 10 x the step per second) are
// process-wide and survive levels. A resting stick always zeroes the
// horizontal velocity (even under overrideJoystick); a deflected one leaves
// the entity alone while overrideJoystick is set. An object riding a moving
// carrier keeps 1.1 x the carrier's speed along the carrier's facing while
// its vertical velocity is not 0. With no camera the stick counts as at
// rest. The vertical velocity is never changed here.
#include <cmath>

#include "CAIManager.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZMatrix4.h"

void CAIManager::ApplyJoystickMovementToEntity(SceneEntity* entity) {
  if (!entity || !m_ObjectList) return;
  SceneEntity* carrier = currentObject().attach_entity;
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  SorbelCamera* camera = cameras ? cameras->getpCurrentCamera() : nullptr;

  ZVec3 m(0.0f, 0.0f, 0.0f);
  float length = 0.0f;
  if (camera) {
    ZVec3 s = -camera->getSide();
    s.y = 0.0f;
    s.normalize();
    ZVec3 f = -camera->getForward();
    f.y = 0.0f;
    f.normalize();
    m = s * m_JoyX + f * m_JoyY;
    length = m.length();
  }

  if (length > 0.125f) {
    m.normalize();
    const float step = length < 0.25f ? SLOW_MOVEMENT : (length < 0.375f ? MEDIUM_MOVEMENT : FAST_MOVEMENT);
    m *= step;
    ZVec3 v = entity->getVel();
    v.x = 10.0f * m.x;
    v.z = 10.0f * m.z;
    if (carrier && v.y != 0.0f) {
      const ZVec3 h = carrier->getDirection() * (1.1f * carrier->getVel().length());
      v.x = h.x + 10.0f * m.x;
      v.z = h.z + 10.0f * m.z;
    }
    if (overrideJoystick) return;
    entity->setVel(v);
    ZVec3 forward = m;
    forward.normalize();
    const ZVec3 up(0.0f, 1.0f, 0.0f);
    ZVec3 side;
    side.cross(up, forward);
    ZMatrix4 rotation = entity->getRotation();
    rotation.setSideVec(side);
    rotation.setUpVec(up);
    rotation.setForwardVec(forward);
    entity->setRotation(rotation);
    return;
  }

  // At rest: the horizontal motion stops (the carrier's share kept while
  // riding in the air).
  ZVec3 v = entity->getVel();
  v.x = 0.0f;
  v.z = 0.0f;
  if (carrier && std::fabs(static_cast<double>(v.y)) > 0.0001) {
    const ZVec3 h = carrier->getDirection() * (1.1f * carrier->getVel().length());
    v.x = h.x;
    v.z = h.z;
  }
  entity->setVel(v);
}

void CAIManager::ApplyMovementToEntity(SceneEntity* entity) { (void)entity; }

void getClosestPoint(float* outX, float* outZ, float x1, float z1, float x2, float z2, float px, float pz) {
  const float dx = x2 - x1;
  const float dz = z2 - z1;
  const bool flatX = std::fabs(static_cast<double>(dx)) < 0.0001;
  const bool flatZ = std::fabs(static_cast<double>(dz)) < 0.0001;
  if (flatX && flatZ) {
    *outX = px;
    *outZ = pz;
    return;
  }
  if (flatX) {
    const float lo = z1 < z2 ? z1 : z2;
    const float hi = z1 < z2 ? z2 : z1;
    *outX = x2;
    *outZ = pz < lo ? lo : (pz > hi ? hi : pz);
    return;
  }
  if (flatZ) {
    const float lo = x1 < x2 ? x1 : x2;
    const float hi = x1 < x2 ? x2 : x1;
    *outZ = z2;
    *outX = px < lo ? lo : (px > hi ? hi : px);
    return;
  }
  const float m = dz / dx;
  const float n = -1.0f / m;
  const float c1 = z1 - m * x1;
  const float c2 = pz - n * px;
  *outX = (c1 - c2) / (n - m);
  *outZ = (n * c1 - m * c2) / (n - m);
}
