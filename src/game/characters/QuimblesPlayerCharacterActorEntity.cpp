#include "QuimblesPlayerCharacterActorEntity.h"

QuimblesPlayerCharacterActorEntity::QuimblesPlayerCharacterActorEntity() { m_Vel = ZVec3(0.0f, 0.0f, 0.0f); }

QuimblesPlayerCharacterActorEntity::~QuimblesPlayerCharacterActorEntity() {}
