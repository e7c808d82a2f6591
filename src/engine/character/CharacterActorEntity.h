// CharacterActorEntity: the engine's character, an actor entity that moves
// through its own movement resolver, keeps six body attach points that its
// animator writes every frame, and offers the eight animation operations
// that the AI and the speech lip-sync driver call.
//
// The game always makes the RenderWare kinds (RWCharacterActorEntity and
// the player, QuimblesPlayerCharacterActorEntity); the level loader fills
// them through SceneActorEntity::setResourceReference, which names the
// model and animations.
//
// This class holds the character's fields with their defaults and its kind
// (ENTITY_CHARACTER), and the one animation operation the speech player
// calls so far (setLipSyncAnimation, which does nothing here); initialize,
// the per-frame steps and the other animation operations belong to the
// characters' own issue, which completes the class in place. Main thread
// only.
#pragma once
#include <cstdint>

#include "SceneActorEntity.h"
#include "ZGString.h"
#include "ZVec3.h"

class Animator;

class CharacterActorEntity : public SceneActorEntity {
 public:
  // Kind ENTITY_CHARACTER, attach points at the origin, no animators, no
  // shadow model, gravity on, joystick off.
  CharacterActorEntity();
  ~CharacterActorEntity() override;

  // Plays the named facial animation as lip sync at strength (the marker's
  // value); the game's characters look the animation up and play it.
  virtual void setLipSyncAnimation(ZGString name, int strength) {
    (void)name;
    (void)strength;
  }

  ZVec3 getheadPos() const { return m_headPos; }
  ZVec3 getrootBonePos() const { return m_rootBonePos; }
  ZVec3 getleftFootPos() const { return m_leftFootPos; }
  ZVec3 getrightFootPos() const { return m_rightFootPos; }
  void setrootBonePos(ZVec3 position) { m_rootBonePos = position; }
  void setleftFootPos(ZVec3 position) { m_leftFootPos = position; }
  void setrightFootPos(ZVec3 position) { m_rightFootPos = position; }
  void setleftHandPos(ZVec3 position) { m_leftHandPos = position; }
  void setrightHandPos(ZVec3 position) { m_rightHandPos = position; }
  void setheadPos(ZVec3 position) { m_headPos = position; }
  bool mf_getApplyGravity() const { return m_applyGravity != 0; }
  void mf_setApplyGravity(bool onOrOff) { m_applyGravity = onOrOff; }
  void mf_setApplyJoystick(bool onOrOff) { m_applyJoystick = onOrOff; }
  int getShadowType() const { return m_shadowType; }

 protected:
  Animator* m_pAnimator;  // made and owned by the kind that builds the model
  ZVec3 m_rightHandPos;
  ZVec3 m_leftHandPos;
  ZVec3 m_rightFootPos;
  ZVec3 m_leftFootPos;
  ZVec3 m_rootBonePos;
  ZVec3 m_headPos;
  Animator* m_pAnimatorShadow;  // the shadow model's animator, owned likewise
  int32_t m_shadowType;         // 0 none, 1 own shadow model, 2 shared default
  float m_PathOffsetY;          // set by initialize
  uint8_t m_applyGravity;
  uint8_t m_applyJoystick;
};
