// CharacterActorEntity: the engine's character, an actor entity that follows
// designer or chase paths, moves through its own movement resolver with a
// bounding sphere sized for its model, keeps six body attach points that
// its animator writes every frame, and offers the eight animation
// operations that the AI and the speech lip-sync driver call.
//
// This class plays nothing: its eight animation operations answer true and
// change nothing. The game's RenderWare character (RWCharacterActorEntity)
// builds the model and the animators and supplies the real operations; the
// player derives from that. The game's factory always makes those kinds for
// CHARACTER and PLAYER records.
//
// initialize, in order (any false ends it with false): the actor's
// initialisation; the path height offset from YOffset (whole, case-sensitive
// match on the resource reference; 0 otherwise); a movement resolver of its
// own; unless the level file gave a volume or the model is "torvo" (the
// player builds its own), a bounding sphere at (0, 30, 0) with a radius by
// model (60 by default), following the entity; the per-level render cull
// distance from ObjectDistance.
//
// Each frame: the entity step (paths, chaser), then, while a path control is
// active and the entity not interrupted, the path step: the follow direction
// turns at t exactly 1 (forwards) or 0 (backwards); with no designer path,
// a physical character (bit 0x2000) heads for the path point with velocity
// (dx, -0.95, dz) and the collision step moves it; otherwise it stands on
// the path point (y raised by the offset) and its zone checks its portals;
// it faces the path direction flattened. The collision step (bit 0x2000
// only) moves the entity with its velocity through its movement resolver,
// its bounding volume following it for that move.
//
// The movement resolver and the default sphere are the entity's and go in
// the scene entity's destroy step. Main thread only.
#pragma once
#include <cstdint>

#include "SceneActorEntity.h"
#include "ZVec3.h"

class Animator;

class CharacterActorEntity : public SceneActorEntity {
 public:
  // Rows of the path height table.
  static constexpr int kYOffsetRows = 37;
  struct YOffsetRow {
    const char* model;
    float offset;
  };
  static const YOffsetRow YOffset[kYOffsetRows];
  // Radius of the default bounding sphere of a model (60 for one not
  // listed).
  static float defaultSphereRadius(const ZString& resourceReference);

  // Kind ENTITY_CHARACTER, attach points at the origin, no animators, no
  // shadow model, gravity on, joystick off.
  CharacterActorEntity();
  ~CharacterActorEntity() override;

  bool render() override;
  bool evolve(const GameTimer& timer) override;
  bool evolveCollision(const GameTimer& timer) override;
  bool initialize() override;
  bool destroy() override;

  // ---- the eight animation operations, in slot order ----
  // The base plays nothing: each answers true and changes nothing.
  virtual bool setAnimation(ZString& animation, bool useXTrans, bool useZTrans, bool useYTrans, bool useRootRots,
                            float blend, float playRate);
  virtual bool queryAnimationComplete();
  virtual bool queryAnimationFramePlayed(int frame);
  virtual bool setFacialAnimation(ZString& animation);
  virtual bool queryFacialAnimationComplete();
  virtual bool queryLipSyncAnimationComplete();
  // Nothing calls it; what the two numbers select is not settled. True; the
  // vector is not written.
  virtual bool queryLocationAttachPoint(int, int, ZVec3& out);
#if defined(QUIMBLES_OLDER)
  // The older builds drive no lip sync from the entity: true.
  virtual bool setLipSyncAnimation(ZString& animation);
#else
  virtual bool setLipSyncAnimation(ZString& animation, int amp);
#endif

  ZVec3 getheadPos() const { return m_headPos; }
  ZVec3 getrootBonePos() const { return m_rootBonePos; }
  ZVec3 getleftFootPos() const { return m_leftFootPos; }
  ZVec3 getrightFootPos() const { return m_rightFootPos; }
  ZVec3 getleftHandPos() const { return m_leftHandPos; }
  ZVec3 getrightHandPos() const { return m_rightHandPos; }
  void setrootBonePos(ZVec3 position) { m_rootBonePos = position; }
  void setleftFootPos(ZVec3 position) { m_leftFootPos = position; }
  void setrightFootPos(ZVec3 position) { m_rightFootPos = position; }
  void setleftHandPos(ZVec3 position) { m_leftHandPos = position; }
  void setrightHandPos(ZVec3 position) { m_rightHandPos = position; }
  void setheadPos(ZVec3 position) { m_headPos = position; }
  bool mf_getApplyGravity() const { return m_applyGravity != 0; }
  void mf_setApplyGravity(bool onOrOff) { m_applyGravity = onOrOff; }
  void mf_setApplyJoystick(bool onOrOff) { m_applyJoystick = onOrOff; }
  bool mf_getApplyJoystick() const { return m_applyJoystick != 0; }
  int getShadowType() const { return m_shadowType; }
  float getPathOffsetY() const { return m_PathOffsetY; }
  Animator* getAnimator() const { return m_pAnimator; }
  Animator* getAnimatorShadow() const { return m_pAnimatorShadow; }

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
