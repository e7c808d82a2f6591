// Zone: building, opening and closing, the per-frame share and queries.
#include "Zone.h"

#include "CollisionOctree.h"
#include "Level.h"
#include "SceneEntity.h"
#include "SceneGeometry.h"
#include "ZCore.h"
#include "ZoneConnection.h"

// A new zone is closed, with both switches on and both camera heights unset, so the first height
// offered is taken even without force. Until setParentZone is called, getCollisionOctree cannot
// look beyond this zone.
Zone::Zone()
    : m_SubZoneList(nullptr),
      m_ActiveEntityList(true),
      m_ControlEntityList(true),
      m_pCollisionOctree(nullptr),
      m_pParentZone(nullptr),
      m_ConnectionList(nullptr),
      m_bOpen(0),
      m_bRendering(1),
      m_bEvolving(1),
      m_CameraAbsoluteHeight(kCameraHeightUnset),
      m_CameraRelativeHeight(kCameraHeightUnset),
      m_pGroupParentZone(nullptr) {}

Zone::~Zone() {
  // Each item leaves its list before it is deleted, so the list never holds a pointer to a deleted
  // object. Deleting a sub-zone runs this same destructor for its own subtree.
  Zone* subZone = nullptr;
  while (!m_SubZoneList.isEmpty()) {
    m_SubZoneList.removeFromHead(&subZone);
    delete subZone;
  }
  ZoneConnection* connection = nullptr;
  while (!m_ConnectionList.isEmpty()) {
    m_ConnectionList.removeFromHead(&connection);
    delete connection;
  }
  delete m_pCollisionOctree;
  m_pCollisionOctree = nullptr;
}

// ---- building ----

SceneEntity* Zone::findSceneEntity(const ZString& name) {
  // The order decides between entities of the same name: the active list wins over the control
  // list, and this zone wins over its sub-zones, which are searched depth first.
  if (SceneEntity* found = m_ActiveEntityList.findSceneEntity(name)) return found;
  if (SceneEntity* found = m_ControlEntityList.findSceneEntity(name)) return found;
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* subZone = it.currentItem();
    if (!subZone) continue;
    if (SceneEntity* found = subZone->findSceneEntity(name)) return found;
  }
  return nullptr;
}

void Zone::addSceneEntity(SceneEntity* entity) {
  // The choice is made once, when the entity is added, and has lasting effects. Zone activates,
  // evolves, resets and runs the collision pass on the active list only; control entities are
  // still drawn, found by name and offered as colliders. The entity must not be null.
  if (entity->isControl())
    m_ControlEntityList.addSceneEntity(entity);
  else
    m_ActiveEntityList.addSceneEntity(entity);
}

bool Zone::addZone(Zone* zone) {
  // Only the list changes here. The sub-zone's parent pointer is set separately with
  // setParentZone, and without it the sub-zone cannot fall back on this zone's octree. The
  // destructor deletes the sub-zone, so it must be added to one parent, once.
  m_SubZoneList.insertItem(zone);
  return true;
}

void Zone::addSceneGeometry(SceneGeometry* geometry) { m_SceneGeometryContainer.addSceneGeometry(geometry); }

void Zone::setName(const ZString& name) {
  if (name.getLength() > kMaxNameLength) {
    ZCore::dprintf("Error : zone name \"%s\" is longer than %d characters; the zone keeps the name \"%s\"\n",
                   name.getAsChar(), kMaxNameLength, m_name.getAsChar());
    return;
  }
  m_name = name;
  // findZone compares exactly, so its lower-case lookups depend on this step.
  m_name.makeLowercase();
}

void Zone::setName(const char* name) {
  // Null leaves the name as it is. Other text goes through the overload above, so the length limit
  // and the lower-casing apply here too.
  if (!name) return;
  ZGString text(name);
  setName(text);
}

bool Zone::addConnection(ZoneConnection* connection) {
  // The destructor deletes each listed portal, so the same portal must not be added twice or to
  // two zones.
  m_ConnectionList.insertItem(connection);
  return true;
}

void Zone::setCollisionOctree(CollisionOctree* octree) {
  // Passing the octree already held keeps it. Passing null deletes the held one and leaves the
  // zone using its parent's.
  if (m_pCollisionOctree && m_pCollisionOctree != octree) delete m_pCollisionOctree;
  m_pCollisionOctree = octree;
}

void Zone::setCameraAbsoluteHeight(float value, bool force) {
  // An unset height equals kCameraHeightUnset, is therefore not above it, and gets replaced. Once
  // 12.0 is stored, an unforced 20.0 is ignored, while a forced one overwrites it.
  if (force || !(m_CameraAbsoluteHeight > kCameraHeightUnset)) m_CameraAbsoluteHeight = value;
}

void Zone::setCameraRelativeHeight(float value, bool force) {
  if (force || !(m_CameraRelativeHeight > kCameraHeightUnset)) m_CameraRelativeHeight = value;
}

void Zone::passDownCameraInfo(float absolute, float relative) {
  // Both heights are settled before the loop, because the sub-zones receive the members and not
  // the arguments. If 50 comes from above and this zone has 80, its sub-zones are offered 80. The
  // two heights are independent: a zone with only an absolute height still takes the relative one.
  // A taken value counts as set, so a later unforced call no longer changes it.
  setCameraAbsoluteHeight(absolute, false);
  setCameraRelativeHeight(relative, false);
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* subZone = it.currentItem();
    if (subZone) subZone->passDownCameraInfo(m_CameraAbsoluteHeight, m_CameraRelativeHeight);
  }
}

// ---- opening and closing ----

bool Zone::open() {
  if (m_bOpen) return false;
  m_SceneGeometryContainer.loadSceneGeometry();
  // A zone whose collision data is missing opens with an empty octree.
  if (m_pCollisionOctree) m_pCollisionOctree->load();
  m_ActiveEntityList.activate();
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    // The answer is ignored: a sub-zone that is already open returns false and is left alone, and
    // the others still open.
    if (it.currentItem()) it.currentItem()->open();
  }
  // Set last, so isOpen stays false while the loading and the sub-zones' opening are under way.
  m_bOpen = 1;
  return true;
}

bool Zone::close() {
  if (!m_bOpen) return false;
  // Unloading keeps the octree object, so the next open can load it again.
  if (m_pCollisionOctree) m_pCollisionOctree->unload();
  m_ActiveEntityList.deactivate();
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()) it.currentItem()->close();
  }
  // The geometry goes last, so it is still loaded while the entities of this zone and of its
  // sub-zones are deactivated.
  m_SceneGeometryContainer.unloadSceneGeometry();
  m_bOpen = 0;
  return true;
}

bool Zone::openGroupParent() {
  // Acts on the whole group from its top, whichever zone is asked. Repeated calls do no harm, as
  // open returns at once on an open zone. Without a group parent nothing happens.
  if (m_pGroupParentZone) m_pGroupParentZone->open();
  return true;
}

bool Zone::closeGroupParent() {
  if (m_pGroupParentZone) m_pGroupParentZone->close();
  return true;
}

// ---- the frame ----

bool Zone::evolve(const GameTimer& timer) {
  // A false from the zone's own entities ends the pass here, and the sub-zones are not evolved. A
  // false from a sub-zone is ignored, so its siblings still run.
  if (!m_ActiveEntityList.evolve(timer)) return false;
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* subZone = it.currentItem();
    if (subZone && subZone->isEvolvingEnabled()) subZone->evolve(timer);
  }
  return true;
}

bool Zone::render() {
  // If either list reports false, the rest of this subtree is not drawn this time. The active
  // entities come first, then the control entities, then the sub-zones.
  if (!m_ActiveEntityList.render()) return false;
  if (!m_ControlEntityList.render()) return false;
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* subZone = it.currentItem();
    if (subZone && subZone->isRenderingEnabled()) subZone->render();
  }
#if defined(QUIMBLES_VARIANT_LATE2)
  // This build draws the level's collision every frame: a rendered
  // sub-zone's octree after its own sub-zones (inside its render), the
  // zone's own last.
  if (m_pCollisionOctree) m_pCollisionOctree->render();
#endif
  return true;
}

// Stops like evolve: a false from this zone's own list skips its sub-zones, while a sub-zone's
// false does not stop its siblings.
bool Zone::evolveCollision(const GameTimer& timer) {
  if (!m_ActiveEntityList.evolveCollision(timer)) return false;
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()) it.currentItem()->evolveCollision(timer);
  }
  return true;
}

#if defined(QUIMBLES_OLDER)
void Zone::resetUpdated() {
  m_ActiveEntityList.resetUpdated();
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()) it.currentItem()->resetUpdated();
  }
}
#else
void Zone::resetUpdated(const GameTimer& timer) {
  m_ActiveEntityList.resetUpdated(timer);
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()) it.currentItem()->resetUpdated(timer);
  }
}
#endif

// Only this zone's own portals are tried; those of sub-zones are not. The search ends at the first
// passage, so one call takes the entity through at most one portal.
bool Zone::checkConnections(SceneEntity& entity) const {
  ZSListIterator<ZoneConnection*> it(m_ConnectionList);
  for (it.first(); !it.isDone(); it.next()) {
    ZoneConnection* connection = it.currentItem();
    if (connection && connection->checkForPassage(entity)) return true;
  }
  return false;
}

// ---- queries ----

Zone* Zone::findZone(const ZString& name) {
  if (m_name == name) return this;
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* subZone = it.currentItem();
    if (!subZone) continue;
    if (Zone* found = subZone->findZone(name)) return found;
  }
  return nullptr;
}

CollisionOctree* Zone::getCollisionOctree() const {
  if (m_pCollisionOctree) return m_pCollisionOctree;
  // Climbs by parent pointers and ends at a zone without a parent. The octree returned may belong
  // to an ancestor, so the caller must not delete it.
  return m_pParentZone ? m_pParentZone->getCollisionOctree() : nullptr;
}

// The list is added to and not cleared, so the caller decides what it holds beforehand. Sub-zones
// are gathered after this zone's own lists, which puts their matches nearer the head.
void Zone::getAllEntityColliders(ZSList<SceneEntity*>& list, SceneEntity* entity, bool withTriggers) {
  Level::gatherEntityColliders(m_ActiveEntityList, list, entity, withTriggers);
  Level::gatherEntityColliders(m_ControlEntityList, list, entity, withTriggers);
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()) it.currentItem()->getAllEntityColliders(list, entity, withTriggers);
  }
}

#if defined(QUIMBLES_OLDER)
namespace {

// The zone's filter: an entity with a bounding volume that is not the
// subject, at the head of the list.
void gatherZoneColliders(const ZSList<SceneEntity*>& entities, ZSList<SceneEntity*>& list, SceneEntity* subject) {
  ZSListIterator<SceneEntity*> it(entities);
  for (it.first(); !it.isDone(); it.next()) {
    SceneEntity* e = it.currentItem();
    // A null subject excludes nothing, since null entries have already failed the first test.
    if (e && e->getBoundingVolume() && e != subject) list.insertItem(e);
  }
}

}  // namespace

void Zone::getAllEntityColliders(ZSList<SceneEntity*>& list, SceneEntity* subject) {
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build walks the active list and the sub-zones only.
  gatherZoneColliders(m_ActiveEntityList.getIterator(), list, subject);
#else
  gatherZoneColliders(m_ActiveEntityList.getList(), list, subject);
  gatherZoneColliders(m_ControlEntityList.getList(), list, subject);
#endif
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()) it.currentItem()->getAllEntityColliders(list, subject);
  }
}
#endif

void Zone::getAllEntityPathColliders(ZSList<SceneEntity*>& list, SceneEntity* entity) {
  ZSListIterator<SceneEntity*> entities(m_ActiveEntityList.getList());
  for (entities.first(); !entities.isDone(); entities.next()) {
    SceneEntity* e = entities.currentItem();
    // An obstacle needs both a bounding volume and the collidable property; an entity lacking
    // either does not block a path.
    if (!e || !e->getBoundingVolume() || !e->getbCollidable()) continue;
#if !defined(QUIMBLES_OLDER)
    // Entities of these two types never count as path obstacles in this build, even when they are
    // collidable.
    if (e->getType() == SceneEntity::ENTITY_TOKEN1 || e->getType() == SceneEntity::ENTITY_TOKEN2) continue;
#endif
    if (e == entity) continue;
    list.insertItem(e);
  }
  ZSListIterator<Zone*> it(m_SubZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    // The same entity is passed down, so it is left out wherever in the subtree it is listed.
    if (it.currentItem()) it.currentItem()->getAllEntityPathColliders(list, entity);
  }
}
