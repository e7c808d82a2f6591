// Level: the run-time level, reached everywhere through Level::instance().
//
// The level owns the tree of zones (the top-level zones, each the head of a
// zone group), the level-wide lists of global entities (an active list and
// a control list, both owning), the light registry, the particle-system
// factory and the frame's list of translucent entries (the alpha list).
//
// Its share of a game frame, in order: resetUpdated; evolveCollision; then,
// after the AI and the cameras, evolve (the global entities, the zones
// whose evolving is on, the queued zone changes, the queued passages
// between zone groups, the queued removals); the render phase calls
// tempRender (the level's lists, the zones whose rendering is on, then the
// alpha pass sorted by depth). Zone changes and removals requested during
// a frame are queued and applied at the end of that frame's evolve, never
// in the middle of a pass.
//
// Passage between zone groups: a portal that leads into another group
// queues the entity with the level; after the frame's zone changes the
// level closes the entity's group, moves the entity into the target zone
// and opens the target's group.
//
// Every walk of the zone list keeps its own position, so a look-up made
// while another walk runs (an entity's evolve finding another entity by
// name) does not disturb it. Main thread only.
#pragma once
#include <cstdint>

#include "EntityList.h"
#include "ParticleSystemFactory.h"
#if defined(QUIMBLES_OLDER)
#include "ParticleSystemManager.h"
#endif
#include "ZDList.h"
#include "ZMatrix4.h"
#include "ZSList.h"
#include "ZString.h"
#include "ZVec3.h"

class GameTimer;
class SceneEntity;
class LightEntity;
class Zone;
class ZColor;

// One entry of the alpha list: the entity and its depth in front of the
// default camera (larger is farther).
struct AlphaListNode {
  float m_ZDepth;
  SceneEntity* m_pEntity;
};

class Level {
 public:
  // Longest level name (the 32-byte field with its zero).
  static constexpr int kMaxNameLength = 31;

  Level();
  // Deactivates the global entities, then closes and deletes every zone
  // group, then the lists (deleting the global entities) and the queued
  // alpha entries.
  virtual ~Level();
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  // ---- instance management ----
  // The current level; a plain Level is created when there is none. Never
  // null.
  static Level* instance();
  // Deletes the current level (unless it is `level`) and makes `level`
  // current.
  static void setInstance(Level* level);
  // Deletes the current level and clears the pointer; false when there was
  // none.
  static bool killInstance();
  // The current level or null; never creates one.
  static Level* existingInstance() { return m_pInstance; }

  // ---- virtual operations, in slot order ----
  // One frame of the level; true.
  virtual bool evolve(const GameTimer& timer);
  // Draws the level; true.
  virtual bool tempRender();
  // The level's active list, its control list, then each top-level zone in
  // list order; the first entity of that name, or null.
  virtual SceneEntity* findSceneEntity(const ZString& name);
  // Files a global entity in the control list or the active list.
  virtual void addSceneEntity(SceneEntity* entity);
  // Passes each top-level zone's camera heights down its tree, opens the
  // group of the zone added first and activates the global entities. False
  // for a level without zones.
  virtual bool initialize();
  // The base creates no light: null. The game's level makes an ambient
  // light of that colour, registers it and files it as a global entity.
  virtual LightEntity* addAmbientLight(ZColor colour);
  // The collision pass of the global entities and of every zone.
  virtual bool evolveCollision(const GameTimer& timer);
  // Inserts a top-level zone at the head; true.
  virtual bool addZone(Zone* zone);

  // ---- naming and registries ----
  // Stores the name lower-cased. A name of more than 31 characters is
  // refused with a message; the level keeps its name.
  void setName(const ZString& name);
  void setName(const char* name);
  const ZString& getName() const { return m_name; }
  EntityList* getEntityList() { return &m_ActiveEntityList; }
  EntityList* getControlEntityList() { return &m_ControlEntityList; }
  EntityList* getLightRegistry() { return &m_LightRegistry; }
  void addLightToRegistry(SceneEntity* light) { m_LightRegistry.addSceneEntity(light); }
  ParticleSystemFactory* getParticleSystemFactory() { return &m_ParticleSystemFactory; }
#if defined(QUIMBLES_OLDER)
  // Lists a kit-drawn particle system with the level's particle editor (at
  // its head, once).
  void addParticleSystemToManager(SceneEntity* entity) { m_ParticleSystemManager.addSystem(entity); }
  ParticleSystemManager* getParticleSystemManager() { return &m_ParticleSystemManager; }
#else
  // Has no effect.
  void addParticleSystemToManager(SceneEntity*) {}
#endif
  ZSList<Zone*>& getZoneList() { return m_ZoneList; }

  // ---- zones and entities ----
  // The zone of that (lower-case) name anywhere in the tree, or null.
  Zone* findZone(const ZString& name);
#if defined(QUIMBLES_OLDER)
  // Clears the updated mark of the active list's entities, then of every
  // zone's (each zone's tree depth first). The control lists keep theirs.
  void resetUpdated();
#else
  void resetUpdated(const GameTimer& timer);
#endif
  // Queues a zone change for the end of the frame's evolve. A second
  // request for an entity already queued is refused as a whole.
  void storeMovingEntity(SceneEntity* entity, Zone* target);
  // Queues a passage into another zone group for the end of the frame's
  // evolve, after the zone changes. A second request for an entity already
  // queued is refused as a whole.
  void storeGroupPassage(SceneEntity* entity, Zone* target);
  // Queues the entity's removal from the game (after the zone changes).
  void removeEntityFromGameDelayed(SceneEntity* entity);
  // The removals queued for the end of this frame's evolve.
  EntityList& getEntitiesRemoved() { return m_EntitiesRemoved; }
  // Collision candidates for `entity` among the level's active list only,
  // inserted at the head of `list`.
  void getAllEntityColliders(ZSList<SceneEntity*>& list, SceneEntity* entity, bool withTriggers);
#if defined(QUIMBLES_OLDER)
  // The entity-collision candidates for `subject` among the level's active
  // list only (no zones, no control list): every entity with the entity-
  // collision bit (0x400) and a bounding volume that is not the subject,
  // inserted at the head of `list`. Nothing is skipped for having moved or
  // for being inactive.
  void getAllEntityColliders(ZSList<SceneEntity*>& list, SceneEntity* subject);
#endif
  // Path obstacles for `entity` among the level's active list only.
  void getAllEntityPathColliders(ZSList<SceneEntity*>& list, SceneEntity* entity);
  // The collider filter over one entity list (used by the level and the
  // zones).
  static void gatherEntityColliders(EntityList& entities, ZSList<SceneEntity*>& list, SceneEntity* entity,
                                    bool withTriggers);

  // ---- alpha list ----
  // Queues a translucent entity for this frame's alpha pass.
  void addEntityToAlphaList(SceneEntity* entity);
  void renderAlphaList();
  void sortAlphaList();
  void clearAlphaList();
  // The order of the alpha list: negative when a's depth is smaller.
  static int AlphaCompare(AlphaListNode* const& a, AlphaListNode* const& b);
  ZDList<AlphaListNode*>& getAlphaRenderList() { return m_AlphaRenderList; }
  void renderSpheres();

 protected:
  ZSList<ZVec3*> spheres;  // debug spheres; nothing fills them
  ZSList<int*> radii;
  ZSList<Zone*> m_ZoneList;
  ZSListIterator<Zone*>* m_pZoneListIterator;
  EntityList m_ActiveEntityList;
  EntityList m_ControlEntityList;
  ZSizedString<32> m_name;
  EntityList m_LightRegistry;
  ZDList<AlphaListNode*> m_AlphaRenderList;
  ZDListIterator<AlphaListNode*> m_AlphaRenderListIterator;
  ParticleSystemFactory m_ParticleSystemFactory;
#if defined(QUIMBLES_OLDER)
  // The particle editor, stepped first in every evolve.
  ParticleSystemManager m_ParticleSystemManager;
#endif
  EntityList m_EntitiesMovingZones;
  ZSList<Zone*> m_EntityMovingTargetZones;
  EntityList m_EntitiesRemoved;
  // Passages between zone groups, paired by position like the zone moves.
  EntityList m_EntitiesChangingGroups;
  ZSList<Zone*> m_GroupChangeTargetZones;
  // The default camera's rotation, transposed, taken by the frame's first
  // alpha entry.
  ZMatrix4 m_AlphaViewRotation;
  uint8_t m_bAlphaViewValid;
  uint8_t m_bInAlphaPass;

  static Level* m_pInstance;

 private:
  // Adds the entity to `entities` and the target to `targets` unless the
  // entity is already queued there.
  static void queuePair(EntityList& entities, ZSList<Zone*>& targets, SceneEntity* entity, Zone* target);
  void applyZoneMoves();
  void applyGroupPassages();
  void applyRemovals();
};
