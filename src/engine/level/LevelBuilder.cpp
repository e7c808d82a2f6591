/*
 * Turns a sequence of zone openings, contents and closings into a linked zone tree. A stack holds
 * the open zones: addZone pushes one, the add operations work on the top one, and endZone pops it
 * and links it to its parent or to the level. A portal may name a zone that is built after it, so
 * addConnection queues the target name and endLevel looks it up once the tree is linked.
 */
#include "LevelBuilder.h"

#include "Level.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "ZCore.h"
#include "Zone.h"
#include "ZoneConnection.h"

LevelBuilder::LevelBuilder()
    : m_pLevel(nullptr), m_zoneStack(kMaxOpenZones), m_pZoneStackBase(nullptr), m_connectionList(nullptr) {}

LevelBuilder::~LevelBuilder() {
  BuilderConnection* entry = nullptr;
  while (!m_connectionList.isEmpty()) {
    m_connectionList.removeFromHead(&entry);
    delete entry;
  }
}

Zone* LevelBuilder::getCurrentZone() { return m_zoneStack.getNumItemsOnStack() > 0 ? m_zoneStack.getItem() : nullptr; }

bool LevelBuilder::addZone(Zone* zone) {
  if (!m_pLevel) return false;
  if (m_zoneStack.getNumItemsOnStack() >= kMaxOpenZones) {
    ZCore::dprintf("Error : LevelBuilder - zones nest more than %d deep; zone \"%s\" is not built\n",
                   kMaxOpenZones, zone ? zone->getName().getAsChar() : "");
    return false;
  }
  // The outermost open zone heads the group: with A around B around C, both C and B get A as group
  // parent, and so does A itself.
  if (m_zoneStack.getNumItemsOnStack() == 0) m_pZoneStackBase = zone;
  m_zoneStack.push();
  m_zoneStack.setItem(zone);
  return true;
}

// Inner zones close before outer ones, so a zone is linked to its parent before that parent is
// linked anywhere.
bool LevelBuilder::endZone() {
  if (!m_pLevel) return false;
  if (m_zoneStack.getNumItemsOnStack() == 0) return false;
  Zone* zone = m_zoneStack.getItem();
  m_zoneStack.pop();
  if (m_zoneStack.getNumItemsOnStack() > 0) {
    Zone* parent = m_zoneStack.getItem();
    parent->addZone(zone);
    zone->setParentZone(parent);
    zone->setGroupParentZone(m_pZoneStackBase);
  } else {
    m_pLevel->addZone(zone);
    zone->setParentZone(nullptr);
    zone->setGroupParentZone(m_pZoneStackBase);
    m_pZoneStackBase = nullptr;
  }
  return true;
}

bool LevelBuilder::addSceneEntity(SceneEntity* entity) {
  if (!m_pLevel) return false;
  Zone* zone = getCurrentZone();
  if (!zone) {
    ZCore::dprintf("%s\n", "Global Entity List no longer supported.");
    return false;
  }
  // A global entity gets its zone as well, before the level files it.
  entity->setZone(zone);
  if (entity->isGlobalEntity()) m_pLevel->addSceneEntity(entity);
  if (entity->getType() == SceneEntity::ENTITY_LIGHT)
    m_pLevel->addLightToRegistry(entity);
  else if (entity->getType() == SceneEntity::ENTITY_PARTICLESYSTEM)
    m_pLevel->addParticleSystemToManager(entity);
  return true;
}

bool LevelBuilder::addSceneGeometry(SceneGeometry* geometry) {
  if (!m_pLevel) return false;
  Zone* zone = getCurrentZone();
  if (!zone) return false;
  zone->addSceneGeometry(geometry);
  return true;
}

bool LevelBuilder::addCollisionOctree(CollisionOctree* octree) {
  Zone* zone = getCurrentZone();
  if (!zone) return false;
  zone->setCollisionOctree(octree);
  return true;
}

bool LevelBuilder::addConnection(ZoneConnection* portal, const ZString& toZoneName) {
  if (toZoneName.getLength() > Zone::kMaxNameLength) {
    ZCore::dprintf("Error : LevelBuilder - portal target \"%s\" is longer than %d characters; the portal is not built\n",
                   toZoneName.getAsChar(), Zone::kMaxNameLength);
    return false;
  }
  BuilderConnection* entry = SRB_NEW BuilderConnection();
  entry->m_pZoneConnection = portal;
  entry->m_toZoneName = toZoneName;
  // Queued before the check for an open zone: in the loader's later passes no zone is open here,
  // yet endLevel must still resolve the portal. A caller that gets false therefore must not delete
  // the portal until endLevel has run.
  m_connectionList.insertItem(entry);
  Zone* zone = getCurrentZone();
  if (!zone) return false;
  portal->setFromZone(zone);
  zone->addConnection(portal);
  return true;
}

bool LevelBuilder::endLevel() {
  bool allFound = true;
  BuilderConnection* entry = nullptr;
  while (!m_connectionList.isEmpty()) {
    m_connectionList.removeFromHead(&entry);
    // The search covers linked zones, so a target still open on the stack is not found. A missing
    // target does not stop the remaining look-ups.
    Zone* target = m_pLevel ? m_pLevel->findZone(entry->m_toZoneName) : nullptr;
    if (target)
      entry->m_pZoneConnection->setToZone(target);
    else
      allFound = false;
    delete entry;
  }
  return allFound;
}

void LevelBuilder::setLevelName(const ZString& name) {
  if (m_pLevel) m_pLevel->setName(name);
}
