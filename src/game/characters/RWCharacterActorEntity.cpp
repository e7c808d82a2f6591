#include "RWCharacterActorEntity.h"

RWCharacterActorEntity::RWCharacterActorEntity()
    : m_pSkinSkeleton(nullptr),
      m_pClump(nullptr),
      m_ScaleVel(0.0f, 0.0f, 0.0f),
      m_pClumpShadow(nullptr),
      m_pshadowLight(nullptr),
      m_inWorld(0),
      m_fade(0),
      m_lastAnimation(nullptr) {}

RWCharacterActorEntity::~RWCharacterActorEntity() {}
