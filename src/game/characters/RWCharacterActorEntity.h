// RWCharacterActorEntity: the character as the game builds it. The game's
// factory makes one for every CHARACTER record; the player's kind derives
// from it.
//
// initialize builds, in order: the character base (path offset, resolver,
// default sphere, cull distance); the model (a clump of its own read from
// the package's saved bytes for the DffsSave names, else a clone of the
// package's model: two characters of one model never share a clump, a
// skin instance or a skeleton); the private shadow light (copied from the
// level light "shadow_light"); the shadow model (the package's "<model>
// shadow" of the same bone count, type 1, animated by a second animator;
// else the shared "defaultshadow" or, for mouse01, "defaultshadow2", type
// 2; none for the springers and gstbot); the body animator; the start-up
// animation and facial animation of the model (asleep unless its row wakes
// it); the player's package collision when it still has no volume; the
// visibility-set callback and the atomics' render flag off (only render
// draws the character); links to the level lights that light atomics. A
// character without a model answers false and makes no kit call later.
//
// activate puts the clump in scene 0's world at the entity's position and
// sets up the shadow (resolution 7/6/5, zone 400/100, strength 0.15, the
// common raster for the default shadow); deactivate takes the clump out and
// drops the shadow for good. Each update: the character step, the
// animators, the fade (prelight alpha of the first atomic, on a geometry
// copy of its own made at the first fade), the shadow's raster. render
// queues the character for the transparent pass when it has the alpha
// property; draws the springy scale (back to exactly 1 after an impulse,
// the height compensated by 90 per unit of y scale), the clump and the
// shadow. destroy frees the animators, the clumps (out of the world first),
// the shadow's camera and rasters, the light links and the shadow light.
//
// The eight animation operations are what the AI and the lip-sync driver
// call (see CharacterActorEntity). Main thread only.
#pragma once
#include <cstdint>

#include "CharacterActorEntity.h"
#include "Shadow.h"
#include "ZVec3.h"

struct RpAtomic;
struct RpClump;
struct RpSkinSkeleton;
class RwLightEntity;
class Animation;
class RWCharacterAnimator;

class RWCharacterActorEntity : public CharacterActorEntity {
 public:
  // Most level lights a character links.
  static constexpr int kMaxUsedLights = 10;

  // One row of the start-up table: by resource reference, the start
  // animation ("" none), whether it wakes the entity, the facial animation
  // ("" none; the resource reference itself when `facialIsModel`).
  struct StartUpRow {
    const char* model;
    const char* animation;
    bool wakes;
    const char* facial;
    bool facialIsModel;
  };
  static const StartUpRow kStartUp[];
  static const int kStartUpRows;
  // The row of a model, or null.
  static const StartUpRow* startUpRow(const ZString& resourceReference);
  // The blend tables: a switch to one of these names from another
  // animation blends at 0.33 whatever blend the caller gave.
  static bool isInBlendTable(const ZString& entityName, const ZString& animation);

  // No model, skeleton, shadow model or shadow light; scale velocity zero;
  // not in the world; no fade.
  RWCharacterActorEntity();
  // Releases what destroy releases when destroy was not run.
  ~RWCharacterActorEntity() override;

  bool render() override;
  bool evolve(const GameTimer& timer) override;
#if defined(QUIMBLES_VARIANT_LATE3)
  // The movie-item build's debug step, each update after the character
  // step (RWCharacterActorEntityLate3.cpp): on "torvo", while the first pad
  // is a known kind (digital or DualShock), the second pad's TRIANGLE on
  // the update it goes down lowers mipKValue by 0.25 and its SQUARE raises
  // it by 0.25, each followed by setFilterAndK with the new value.
  void debug();
#endif
  bool initialize() override;
  bool destroy() override;
  bool activate() override;
  bool deactivate() override;
  bool deactivateAI() override;

  bool setAnimation(ZString& animation, bool useXTrans, bool useZTrans, bool useYTrans, bool useRootRots, float blend,
                    float playRate) override;
  bool queryAnimationComplete() override;
  bool queryAnimationFramePlayed(int frame) override;
  bool setFacialAnimation(ZString& animation) override;
  bool queryFacialAnimationComplete() override;
  bool queryLipSyncAnimationComplete() override;
  bool queryLocationAttachPoint(int, int, ZVec3& out) override;
#if defined(QUIMBLES_OLDER)
  // Nothing: the older builds drive no lip sync from the entity. True.
  bool setLipSyncAnimation(ZString& animation) override;
#else
  bool setLipSyncAnimation(ZString& animation, int amp) override;
#endif

  // The shadow model when there is one, else the character's own clump.
  RpClump* getClumpShadow() const { return m_pClumpShadow ? m_pClumpShadow : m_pClump; }
  RwLightEntity* getShadowLight() const { return m_pshadowLight; }
  // A private light copying the level light's kind, colour and target type,
  // pointing along (0.5, -1, 0), inactive. False for a null light (or one
  // that is not a light entity).
  bool setShadowLight(SceneEntity* light);
  // Links the level light of that name (a light entity only) and switches
  // its atomic lighting on; a link it had goes first.
  void useLight(const ZString& name);
  void dontUseLight(const ZString& name);
  void initLights();
  // The alpha step per update: 255 x rate (in) or -255 x rate (out),
  // truncated; a rate below 0 or above 0.999 gives the full step.
  void fadeIn(float rate);
  void fadeOut(float rate);
  void setScaleVel(ZVec3 velocity) { m_ScaleVel = velocity; }
  const ZVec3& getScaleVel() const { return m_ScaleVel; }
  // A clump read from model bytes in memory; null when they hold none.
  RpClump* createDff(unsigned char* data, unsigned int size);

  RpClump* getClump() const { return m_pClump; }
  RpClump* getShadowModel() const { return m_pClumpShadow; }
  // The skeleton that posed the body this update (written by the body
  // animator, read by the shadow animator).
  RpSkinSkeleton* getSkinSkeleton() const { return m_pSkinSkeleton; }
  void setSkinSkeleton(RpSkinSkeleton* skeleton) { m_pSkinSkeleton = skeleton; }
  RWCharacterAnimator* getBodyAnimator() const;
  RWCharacterAnimator* getShadowAnimator() const;
  Shadow& getShadow() { return pShadow; }
  bool isInWorld() const { return m_inWorld != 0; }
  int getFade() const { return m_fade; }
  Animation* getLastAnimation() const { return m_lastAnimation; }

 protected:
  // The fade step on the clump's first atomic (an atomic callback; ends the
  // walk).
  static RpAtomic* fadeAtomic(RpAtomic* atomic, void* character);
  // Gives the atomic a copy of its geometry (with its targets and skin)
  // unless the character made one already.
  void ownGeometry(RpAtomic* atomic);
  void chooseShadowModel();
  void applyStartUp();
  void releaseModel();

  RpSkinSkeleton* m_pSkinSkeleton;  // written by the body animator
  RpClump* m_pClump;                // owned
  ZVec3 m_ScaleVel;
  Shadow pShadow;
  RpClump* m_pClumpShadow;          // owned, or null
  RwLightEntity* m_pshadowLight;    // owned, or null
  uint8_t m_inWorld;
  int32_t m_fade;
  Animation* m_lastAnimation;
  uint8_t m_bOwnGeometry;           // the first atomic's geometry is the character's alone
};
