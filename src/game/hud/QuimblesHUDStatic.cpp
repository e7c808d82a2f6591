/*
 * Placing, scaling and turning only store values here; they reach the clump at the next Step with
 * activity above 0, or at the next Show.
 */
#include "QuimblesHUDStatic.h"

QuimblesHUDStatic::QuimblesHUDStatic() { ensureHUDMenu(); }

QuimblesHUDStatic::~QuimblesHUDStatic() {}

void QuimblesHUDStatic::Show(bool to_show) {
  m_Activity = to_show ? 100.0f : 0.0f;
  QuimblesHUDObject::Show(to_show);
}

bool QuimblesHUDStatic::Step() {
  if (m_Activity <= 0.0f) return true;
  QuimblesHUDObject::Step();
  UpdateModel();
  return true;
}

void QuimblesHUDStatic::Render() {}

void QuimblesHUDStatic::LoadObject(SRBFilename* file_name) {
  setWorldID(2);
  LoadModel(file_name);
}

void QuimblesHUDStatic::SetPos_Scale(float x, float y, float z, float scale) {
  m_Position.set(x, y, z);
  ScaleModel(scale);
}

// An angle of 90 becomes 90 x 0.0174533, about 1.5708 radians.
void QuimblesHUDStatic::rotateObjectY(float angle) { m_Rotation.rotY(angle * kDegreesToRadians); }
