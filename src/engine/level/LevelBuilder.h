// LevelBuilder: assembles what the level loader reads into the level.
//
// The builder tracks which zone sections are open (a stack of at most 64,
// the innermost on top), nests each closed zone into the zone around it or,
// at the top, into the level, files entities, scene geometry, collision
// octrees and portals in the zone being built, registers lights with the
// level, and at the end of the pass connects every portal to its target
// zone by name. One builder serves one load pass.
//
// The loader calls setLevel first, then the add operations between
// matching addZone and endZone calls, setLevelName once, and endLevel last.
// Main thread only.
#pragma once

#include "ZSList.h"
#include "ZStack.h"
#include "ZString.h"

class Level;
class Zone;
class SceneEntity;
class SceneGeometry;
class CollisionOctree;
class ZoneConnection;

// A portal waiting for its target zone.
class BuilderConnection {
 public:
  ZoneConnection* m_pZoneConnection;  // belongs to its zone
  ZSizedString<32> m_toZoneName;
};

class LevelBuilder {
 public:
  // The deepest nesting of open zone sections.
  static constexpr int kMaxOpenZones = 64;

  LevelBuilder();
  // Releases the zone stack and any portal entries not yet resolved; the
  // zones, entities and portals stay with the level.
  virtual ~LevelBuilder();
  LevelBuilder(const LevelBuilder&) = delete;
  LevelBuilder& operator=(const LevelBuilder&) = delete;

  // Opens a zone section: the zone becomes the current one (and the group
  // parent of what opens inside it when no zone was open). False without a
  // level, or with 64 sections already open (with a message).
  virtual bool addZone(Zone* zone);
  // Files the entity in the current zone (a global one also in the level),
  // registers lights with the level. False without a level, or with no zone
  // open (the report "Global Entity List no longer supported." prints and
  // the entity stays with the caller).
  virtual bool addSceneEntity(SceneEntity* entity);
  // Gives the piece to the current zone; false without a level or zone.
  virtual bool addSceneGeometry(SceneGeometry* geometry);
  // Records the portal for resolution at endLevel and, with a zone open,
  // files it in that zone (true). False with no zone open, or for a target
  // name of more than 31 characters (refused with a message, nothing
  // recorded).
  virtual bool addConnection(ZoneConnection* portal, const ZString& toZoneName);
  // Resolves every pending portal by its target name and deletes the
  // entries; false when any target was not found (that portal keeps no
  // target).
  virtual bool endLevel();

  bool setLevel(Level* level) {
    m_pLevel = level;
    return true;
  }
  Level* getLevel() const { return m_pLevel; }
  // Closes the current zone section and links the zone into its parent or
  // the level. False without a level or with no zone open.
  bool endZone();
  // Gives the current zone its octree; false with no zone open.
  bool addCollisionOctree(CollisionOctree* octree);
  // Names the level (lower-cased by the level); nothing without a level.
  void setLevelName(const ZString& name);
  // The zone being built, or null.
  Zone* getCurrentZone();
  int getNumOpenZones() const { return m_zoneStack.getNumItemsOnStack(); }
  int getNumPendingConnections() const { return m_connectionList.getNumItems(); }

 protected:
  Level* m_pLevel;
  ZStack<Zone*> m_zoneStack;
  Zone* m_pZoneStackBase;
  ZSList<BuilderConnection*> m_connectionList;
};
