// RWCharacterActorEntity: the character as the game builds it, with a
// RenderWare model from the level package, a shadow, animators, lights, a
// springy scale and alpha fades. The game's factory makes one for every
// CHARACTER record; the player's kind derives from it.
//
// This class holds the character's fields with their defaults; the model,
// shadow, animators and the eight animation operations (initialize, render,
// evolve, ...) belong to the characters' own issue. Main thread only.
#pragma once
#include <cstdint>

#include "CharacterActorEntity.h"
#include "Shadow.h"
#include "ZVec3.h"

struct RpClump;
struct RpSkinSkeleton;
class RwLightEntity;
class Animation;

class RWCharacterActorEntity : public CharacterActorEntity {
 public:
  // No model, skeleton, shadow model or shadow light; scale velocity zero;
  // a shadow with its defaults; not in the world; no fade.
  RWCharacterActorEntity();
  ~RWCharacterActorEntity() override;

  RpClump* getClump() const { return m_pClump; }
  RwLightEntity* getShadowLight() const { return m_pshadowLight; }
  Shadow& getShadow() { return pShadow; }
  void setScaleVel(ZVec3 velocity) { m_ScaleVel = velocity; }
  const ZVec3& getScaleVel() const { return m_ScaleVel; }

 protected:
  RpSkinSkeleton* m_pSkinSkeleton;  // written by the body animator
  RpClump* m_pClump;                // owned
  ZVec3 m_ScaleVel;
  Shadow pShadow;                   // the projected shadow
  RpClump* m_pClumpShadow;          // owned, or null
  RwLightEntity* m_pshadowLight;    // owned, or null
  uint8_t m_inWorld;
  int32_t m_fade;
  Animation* m_lastAnimation;
};
