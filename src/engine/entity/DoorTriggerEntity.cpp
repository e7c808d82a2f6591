#include "DoorTriggerEntity.h"

DoorTriggerEntity::DoorTriggerEntity() : m_bIsWorking(0) {
  m_vControlPoint[0] = ZVec3(0.0f, 0.0f, 0.0f);
  m_vControlPoint[1] = ZVec3(0.0f, 0.0f, 0.0f);
}

DoorTriggerEntity::~DoorTriggerEntity() {}

bool DoorTriggerEntity::initialize() {
  m_PropertiesBitField |= PROPERTY_WORLD_SPACE_VOLUMES;
  m_bCollidable = 0;
  m_bIsWorking = 0;
  return true;
}

void DoorTriggerEntity::setControlPoint(const ZVec3& point, int index) {
  if (index == 0 || index == 1) m_vControlPoint[index] = point;
}
