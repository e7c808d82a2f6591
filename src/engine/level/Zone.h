// Zone: one node of the level's zone tree.
//
// A zone holds its sub-zones, its entities (an active list and a control
// list, both owning), its scene geometry, an optional collision octree
// (without one the parent's is used) and the portals that lead out of it.
// A top-level zone with every zone below it is a zone group; groups are
// opened and closed as a whole (loading and unloading geometry and
// collision, activating and deactivating entities), so within a group the
// open flag is the same for all zones.
//
// The per-zone evolving and rendering switches are consulted by the parent
// (or the level) before it evolves or draws the zone, so switching a zone
// off stops its whole subtree; the collision pass and the per-frame reset
// ignore them.
//
// A zone owns its sub-zones, entities, connections and octree. Main thread
// only.
#pragma once
#include <cstdint>

#include "EntityList.h"
#include "SceneGeometryContainer.h"
#include "ZSList.h"
#include "ZString.h"

class GameTimer;
class SceneEntity;
class SceneGeometry;
class ZoneConnection;
class CollisionOctree;

class Zone {
 public:
  // Longest zone name (the 32-byte field with its zero).
  static constexpr int kMaxNameLength = 31;
  // A camera height at or below this value is not set.
  static constexpr float kCameraHeightUnset = -100000.0f;

  Zone();
  // Deletes the sub-zones (recursively), the connections and the octree,
  // then the entities (each list runs destroy on its members first) and the
  // scene geometry. The level closes a group before it deletes it.
  virtual ~Zone();
  Zone(const Zone&) = delete;
  Zone& operator=(const Zone&) = delete;

  // ---- building ----
  virtual SceneEntity* findSceneEntity(const ZString& name);
  // Files the entity in the control list when it is a control entity, else
  // in the active list.
  virtual void addSceneEntity(SceneEntity* entity);
  // Inserts the sub-zone at the head; true.
  virtual bool addZone(Zone* zone);
  virtual void addSceneGeometry(SceneGeometry* geometry);
  // Stores the name lower-cased. A name of more than 31 characters is
  // refused with a message; the zone keeps its name.
  virtual void setName(const ZString& name);
  // Inserts the portal at the head; true.
  virtual bool addConnection(ZoneConnection* connection);

  void setName(const char* name);
  const ZString& getName() const { return m_name; }
  // Takes ownership of the octree (an octree it replaces is deleted).
  void setCollisionOctree(CollisionOctree* octree);
  void setParentZone(Zone* zone) { m_pParentZone = zone; }
  Zone* getParentZone() const { return m_pParentZone; }
  void setGroupParentZone(Zone* zone) { m_pGroupParentZone = zone; }
  Zone* getGroupParentZone() const { return m_pGroupParentZone; }

  // Camera heights: stored when `force` is set or when the zone has none
  // yet (a value not above kCameraHeightUnset).
  void setCameraAbsoluteHeight(float value, bool force);
  void setCameraRelativeHeight(float value, bool force);
  float getCameraAbsoluteHeight() const { return m_CameraAbsoluteHeight; }
  float getCameraRelativeHeight() const { return m_CameraRelativeHeight; }
  // Takes the values where the zone has none of its own and hands its own
  // (or the taken) values down to every sub-zone.
  void passDownCameraInfo(float absolute, float relative);

  // ---- running ----
  // Opens the zone: scene geometry, its own octree, its active entities,
  // then its sub-zones. False, changing nothing, when already open.
  bool open();
  // Closes the zone: its own octree, its active entities, its sub-zones,
  // then the scene geometry. False, changing nothing, when already closed.
  bool close();
  // open / close of the group's top-level zone; true whatever it reported.
  bool openGroupParent();
  bool closeGroupParent();
  bool isOpen() const { return m_bOpen != 0; }

  bool evolve(const GameTimer& timer);
  bool render();
  bool evolveCollision(const GameTimer& timer);
  void resetUpdated(const GameTimer& timer);

  bool isEvolvingEnabled() const { return m_bEvolving != 0; }
  bool isRenderingEnabled() const { return m_bRendering != 0; }
  void setEvolving(bool on) { m_bEvolving = on; }
  void setRendering(bool on) { m_bRendering = on; }

  // Offers the entity to each portal from the head; true at the first that
  // lets it pass.
  bool checkConnections(SceneEntity& entity) const;
  ZSList<ZoneConnection*>* getConnectionList() { return &m_ConnectionList; }
  EntityList* getEntityList() { return &m_ActiveEntityList; }
  EntityList* getControlEntityList() { return &m_ControlEntityList; }
  ZSList<Zone*>& getSubZoneList() { return m_SubZoneList; }
  SceneGeometryContainer& getSceneGeometryContainer() { return m_SceneGeometryContainer; }

  // ---- queries ----
  // This zone when the name equals its own exactly (callers pass lower
  // case), else the sub-zones depth first; null when none.
  Zone* findZone(const ZString& name);
  // The zone's own octree, else the nearest one up the tree, else null.
  CollisionOctree* getCollisionOctree() const;
  // The level's collider filter over the active list, the control list and
  // every sub-zone; matches go to the head of `list`.
  void getAllEntityColliders(ZSList<SceneEntity*>& list, SceneEntity* entity, bool withTriggers);
#if defined(QUIMBLES_OLDER)
  // The older builds' candidates: every entity with a bounding volume (no
  // property test), the subject excepted, of the active list and (old
  // build only) the control list, then of each sub-zone; an entity listed
  // twice comes twice.
  void getAllEntityColliders(ZSList<SceneEntity*>& list, SceneEntity* subject);
#endif
  // Path obstacles of the active list and every sub-zone (activity is not
  // tested, the control list not searched).
  void getAllEntityPathColliders(ZSList<SceneEntity*>& list, SceneEntity* entity);

 private:
  ZSList<Zone*> m_SubZoneList;
  EntityList m_ActiveEntityList;
  ZSizedString<32> m_name;
  EntityList m_ControlEntityList;
  CollisionOctree* m_pCollisionOctree;
  Zone* m_pParentZone;
  ZSList<ZoneConnection*> m_ConnectionList;
  uint8_t m_bOpen;
  SceneGeometryContainer m_SceneGeometryContainer;
  uint8_t m_bRendering;
  uint8_t m_bEvolving;
  float m_CameraAbsoluteHeight;
  float m_CameraRelativeHeight;
  Zone* m_pGroupParentZone;
};
