// RWObjectEntity: the game's object, an ObjectEntity drawn with a
// RenderWare model. The game's factory makes one for every OBJECT record;
// EMPTYOBJECT records stay plain ObjectEntity.
//
// The model. initialize takes the package's model of the resource
// reference and keeps a copy of its own: a fresh read of the saved model
// bytes for the names in DffsSave (its own geometry), else a clone (which
// shares the package's geometry and materials). Every atomic's render flag
// is kept off (ChangeVisibility) so that the world's pass never draws the
// object; render switches it on around the object's own draw. activate puts
// the clump in the main world at the entity's position and links the level
// lights that light atomics; deactivate takes it out (the links stay).
// A missing model is reported by the assertions of initialize
// (development builds) and leaves no clump: the entity stays findable and
// every use of the clump is skipped.
//
// Built-in tables keyed by name (ObjectEntity.cpp, RWObjectEntity.cpp):
// ObjectPVS (which objects skip the visibility-set callback), the eleven
// name prefixes that set kinds, the volumes, kinds and motions of pickups,
// coins, switches and ladders, and the camera-collision spheres of large
// movers. Later prefixes override earlier ones; the resource rows run after
// the name rows.
//
// Each update: the object step (path or physics), rotation by m_VelRot
// (degrees per update, X then Y then Z), the pulsing scale (each component
// swings between 0.8 and 1.2 by its step; one farther than 0.2 from 1 has
// its step undone and reversed), the frame written from the placement, the
// animator's step, then the fade step.
//
// Fades move the alpha of the prelight colours of the first atomic's
// geometry by m_fade per update, clamped to m_minFade..m_maxFade, until
// every vertex is at the limit. A fade changes only this object: a
// geometry shared with other clones is copied at the object's first fade
// (saved models have their own). Texture swaps of the animator act on the
// shared materials, so they show on every object of that model.
//
// Translucent objects (bit 0x800) queue themselves on the level's alpha
// list and draw from there with the driver's dithering off.
// Main thread only.
#pragma once
#include <cstdint>

#include "ObjectEntity.h"
#include "ZVec3.h"

struct RpAtomic;
struct RpClump;
struct RpGeometry;
struct RpWorld;
class RwObjectAnimator;
class ZString;

// One row of ObjectPVS: in level `level`, an object whose entity name
// (isName 1) or resource reference (isName 0) equals `text` keeps its own
// atomic render callback.
struct _ObjectPVSExceptions {
  uint8_t isName;
  int32_t level;
  const char* text;
};
constexpr int kObjectPVSRows = 5;
extern const _ObjectPVSExceptions ObjectPVS[kObjectPVSRows];

#if defined(QUIMBLES_VARIANT_EARLY)
// Atomic callback: clears the lighting flag (rpGEOMETRYLIGHT, 0x20) of the
// atomic's geometry, so that the model is drawn with its prelit colours
// only; returns the atomic, so that the iteration goes on. The geometry is
// shared by every clone of the model.
RpAtomic* ChangeLighting(RpAtomic* atomic, void* data);
#endif

class RWObjectEntity : public ObjectEntity {
 public:
  // Most level lights one activation links.
  static constexpr int kMaxUsedLights = 10;

  // No model, scale step (0, 0, 0), not prelit, matrix not yet written.
  RWObjectEntity();
  // Releases what destroy releases when destroy was not run.
  ~RWObjectEntity() override;

  bool render() override;
  bool evolve(const GameTimer& timer) override;
  bool initialize() override;
  // Releases the animator, the clump and the light links; true.
  bool destroy() override;
  bool activate() override;
  bool deactivate() override;
  // The base's; the clump stays in the world. True.
  bool deactivateAI() override;
  bool setProperties(uint32_t properties) override;

  // The AI's interface.
  void fadeIn(float rate);
  void fadeOut(float rate);
  void startTextureAnim(float rate);
  void stopTextureAnim();
  void setUVAnimationWrapRate(float rate);
  void setChannelValue(int channel, float value);
  void useLight(const ZString& lightName);
  void dontUseLight(const ZString& lightName);
  // Links every level light that lights atomics and has a target type, at
  // most ten; a light already linked is not linked again.
  void initLights();

  // The fade step (an atomic callback with the object as data); always
  // null, so the walk ends after the first atomic.
  static RpAtomic* fadeClump(RpAtomic* atomic, void* object);
  // A clump read from model bytes in memory; null when they hold none.
  RpClump* createDff(uint8_t* data, uint32_t size);
  // Writes the placement into the clump's frame.
  void UpdateRWObject();
  // Per-update hook; empty.
  void debug() {}

  RpClump* getClump() const { return m_pClump; }
  RwObjectAnimator* getAnimator() const { return m_pAnimator; }
  const ZVec3& getScaleDir() const { return m_ScaleDir; }
  int getFade() const { return m_fade; }
  int getMinFade() const { return m_minFade; }
  int getMaxFade() const { return m_maxFade; }
  bool isInWorld() const { return m_inWorld != 0; }
  bool isMatrixSet() const { return m_bMatrixSet != 0; }

 protected:
  // Gives the first atomic a geometry of its own (a copy with the shared
  // materials and the delta-morph targets) unless it has one already.
  void ownGeometry(RpAtomic* atomic);
  // Whether the object links that light already.
  bool linksLight(const class RwLightEntity* light) const;

  RpClump* m_pClump;               // owned
  ZVec3 m_ScaleDir;
  RwObjectAnimator* m_pAnimator;   // owned; set by initialize
  uint8_t m_inWorld;               // set by initialize
  RpWorld* m_inWorldInit;
  RpWorld* m_outWorldDestroy;
  int32_t m_fade;                  // set by initialize
  int32_t m_minFade;
  int32_t m_maxFade;
  // The model carries baked lighting (read by the early build's
  // initialize only).
  uint8_t m_Prelit;
  uint8_t m_bMatrixSet;
  // The first atomic's geometry is this object's alone (saved model, or
  // copied at the first fade).
  uint8_t m_bOwnGeometry;
};
