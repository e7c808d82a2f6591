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

bool CharacterActorEntity::setAnimation(ZString&, bool, bool, bool, bool, float, float) { return true; }
bool CharacterActorEntity::queryAnimationComplete() { return true; }
bool CharacterActorEntity::queryAnimationFramePlayed(int) { return true; }
bool CharacterActorEntity::setFacialAnimation(ZString&) { return true; }
bool CharacterActorEntity::queryFacialAnimationComplete() { return true; }
bool CharacterActorEntity::queryLipSyncAnimationComplete() { return true; }
bool CharacterActorEntity::queryLocationAttachPoint(int, int, ZVec3&) { return true; }
bool CharacterActorEntity::setLipSyncAnimation(ZString&, int) { return true; }
