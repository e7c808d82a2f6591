#include "LightEntity.h"

LightEntity::LightEntity()
    : m_TargetType(kLightsAtomics | kLightsWorld),
      m_Radius(1.0f),
      m_ConeAngle(0.5f),
      m_eType(ePoint),
      m_Color(255, 255, 255, 255),
      m_TypeChanged(1),
      m_NewRed(1.0f),
      m_NewGreen(1.0f),
      m_NewBlue(1.0f),
      m_Active(1),
      m_dirty(1) {
  setType(ENTITY_LIGHT);
  setRenderable(false);
}

LightEntity::~LightEntity() {}
