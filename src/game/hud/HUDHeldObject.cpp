/*
 * Turns the carried object's model a little on each Step and swaps that model in SetHeldObject.
 */
#include "HUDHeldObject.h"

HUDHeldObject::HUDHeldObject() : m_VelRot(0.0f, 5.0f, 0.0f) {}

HUDHeldObject::~HUDHeldObject() {}

bool HUDHeldObject::Step() {
  if (!m_pModel || (m_VelRot.x == 0.0f && m_VelRot.y == 0.0f && m_VelRot.z == 0.0f)) return true;
  m_Rotation.rotX(m_VelRot.x * kDegreesToRadians);
  ZMatrix4 m;
  m.buildRotY(m_VelRot.y * kDegreesToRadians);
  m *= m_Rotation;
  m_Rotation = m;
  m.buildRotZ(m_VelRot.z * kDegreesToRadians);
  m *= m_Rotation;
  m_Rotation = m;
  UpdateModel();
  return true;
}

void HUDHeldObject::SetHeldObject(const char* name) {
  // The old model goes first, even when the new name is the same, so null simply leaves nothing
  // behind.
  destroyModel();
  if (!name) return;
  LoadModel(name);
  setWorldID(2);
  ScaleModel(0.06f, 0.06f, 0.06f);
  m_Position.set(4.0f, 3.5f, 55.0f);
  UpdateModel();
}
