#include "CharacterActorEntity.h"

CharacterActorEntity::CharacterActorEntity()
    : m_pAnimator(nullptr),
      m_rightHandPos(0.0f, 0.0f, 0.0f),
      m_leftHandPos(0.0f, 0.0f, 0.0f),
      m_rightFootPos(0.0f, 0.0f, 0.0f),
      m_leftFootPos(0.0f, 0.0f, 0.0f),
      m_rootBonePos(0.0f, 0.0f, 0.0f),
      m_headPos(0.0f, 0.0f, 0.0f),
      m_pAnimatorShadow(nullptr),
      m_shadowType(0),
      m_PathOffsetY(0.0f),
      m_applyGravity(1),
      m_applyJoystick(0) {
  setType(ENTITY_CHARACTER);
}

CharacterActorEntity::~CharacterActorEntity() {}
