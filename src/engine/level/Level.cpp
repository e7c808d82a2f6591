// Level: instance management, the frame, look-ups and the alpha pass.
#include "Level.h"

#include "RWWrapper.h"
#if defined(QUIMBLES_OLDER)
#include "RWParticleSystemEntity.h"
#endif
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZColor.h"
#include "ZCore.h"
#include "Zone.h"

// The current level, which this pointer owns: setInstance and killInstance delete what it refers
// to.
Level* Level::m_pInstance = nullptr;

// m_AlphaRenderListIterator is bound to m_AlphaRenderList here, so the class must declare the list
// before the iterator; members are built in declaration order. The alpha view starts as invalid
// and is filled in when the first entity of a frame queues.
Level::Level()
    : spheres(nullptr),
      radii(nullptr),
      m_ZoneList(nullptr),
      m_pZoneListIterator(nullptr),
      m_ActiveEntityList(true),
      m_ControlEntityList(true),
      m_LightRegistry(),
      m_AlphaRenderList(nullptr),
      m_AlphaRenderListIterator(m_AlphaRenderList),
      m_EntitiesMovingZones(),
      m_EntityMovingTargetZones(nullptr),
      m_EntitiesRemoved(),
      m_EntitiesChangingGroups(),
      m_GroupChangeTargetZones(nullptr),
      m_AlphaViewRotation(ZMatrix4::Identity),
      m_bAlphaViewValid(0),
      m_bInAlphaPass(0) {
  m_pZoneListIterator = SRB_NEW ZSListIterator<Zone*>(m_ZoneList);
  ZASSERT(m_pZoneListIterator, "Error : Level C'tor has failed to allocate the ZoneListIterator");
#if defined(QUIMBLES_OLDER)
  // The manager is a member of this level, so the pointer set here is good only while the level
  // lives; the destructor takes it back if it is still this one.
  RWParticleSystemEntity::setParticleSystemManager(&m_ParticleSystemManager);
#endif
}

Level::~Level() {
  // Entities are deactivated while the zones still exist; the loop below deletes them.
  m_ActiveEntityList.deactivate();
  Zone* zone = nullptr;
  while (!m_ZoneList.isEmpty()) {
    // Each zone leaves the list before it is deleted, so the list never holds a pointer to a dead
    // zone. Null entries are dropped.
    m_ZoneList.removeFromHead(&zone);
    if (!zone) continue;
    zone->closeGroupParent();
    delete zone;
  }
  // Deleted after the zone loop; the list it is bound to is a member and still exists at this
  // point.
  delete m_pZoneListIterator;
  m_pZoneListIterator = nullptr;
  // Alpha entries still queued (a frame drawn without its alpha pass) are
  // the level's records.
  clearAlphaList();
#if defined(QUIMBLES_OLDER)
  // New particle atomics must not ask a deleted level's editor.
  if (RWParticleSystemEntity::getParticleSystemManager() == &m_ParticleSystemManager)
    RWParticleSystemEntity::setParticleSystemManager(nullptr);
#endif
  // A level deleted directly must not stay current.
  if (m_pInstance == this) m_pInstance = nullptr;
}

// ---- instance management ----

Level* Level::instance() {
  // The pointer is set only after the constructor returns. Code run by the constructor must not
  // call instance(), since it would find null and start building another level.
  if (!m_pInstance) m_pInstance = SRB_NEW Level();
  return m_pInstance;
}

// Takes ownership of the level passed in. Passing the current level changes nothing, and passing
// null deletes the current one and leaves none.
void Level::setInstance(Level* level) {
  if (m_pInstance && m_pInstance != level) delete m_pInstance;
  m_pInstance = level;
}

bool Level::killInstance() {
  if (!m_pInstance) return false;
  // The pointer still names the level while its destructor body runs, so zones being closed there
  // can reach it through instance().
  delete m_pInstance;
  m_pInstance = nullptr;
  return true;
}

// ---- naming ----

void Level::setName(const ZString& name) {
  // The length is tested before anything is copied, so a refused name leaves the old one whole. A
  // name of exactly kMaxNameLength characters is accepted.
  if (name.getLength() > kMaxNameLength) {
    ZCore::dprintf("Error : level name \"%s\" is longer than %d characters; the level keeps the name \"%s\"\n",
                   name.getAsChar(), kMaxNameLength, m_name.getAsChar());
    return;
  }
  m_name = name;
  m_name.makeLowercase();
}

void Level::setName(const char* name) {
  // Null is ignored and the old name stays. Other text goes through the overload above, so the
  // length limit and the lower-casing apply to it too.
  if (!name) return;
  ZGString text(name);
  setName(text);
}

// ---- the frame ----

bool Level::evolve(const GameTimer& timer) {
#if defined(QUIMBLES_OLDER)
  m_ParticleSystemManager.updateSelected();
#endif
  // Entities and zones may ask for moves, passages and removals while these walks run. The
  // requests are only queued, because carrying them out would change the lists being walked.
  m_ActiveEntityList.evolve(timer);
  ZSListIterator<Zone*> it(m_ZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* zone = it.currentItem();
    if (zone && zone->isEvolvingEnabled()) zone->evolve(timer);
  }
  // Removals must come last: they delete entities, and the two queues before them hold pointers
  // that may name the same ones. An entity queued for a move and a removal in one frame is first
  // moved, then deleted.
  applyZoneMoves();
  applyGroupPassages();
  applyRemovals();
  return true;
}

void Level::applyZoneMoves() {
  ZSListIterator<SceneEntity*> entities(m_EntitiesMovingZones.getList());
  ZSListIterator<Zone*> targets(m_EntityMovingTargetZones);
  // The queues are parallel lists: the first entity goes with the first target, the second with
  // the second. queuePair keeps them equally long, and this pairing depends on it.
  for (entities.first(), targets.first(); !entities.isDone() && !targets.isDone(); entities.next(), targets.next())
    entities.currentItem()->updateZone(targets.currentItem());
  while (m_EntitiesMovingZones.removeFromHead()) {
  }
  m_EntityMovingTargetZones.empty();
}

void Level::applyGroupPassages() {
  ZSListIterator<SceneEntity*> entities(m_EntitiesChangingGroups.getList());
  ZSListIterator<Zone*> targets(m_GroupChangeTargetZones);
  for (entities.first(), targets.first(); !entities.isDone() && !targets.isDone(); entities.next(), targets.next()) {
    SceneEntity* entity = entities.currentItem();
    Zone* target = targets.currentItem();
    // The old group closes before the entity moves, because afterwards getZone() would no longer
    // lead to it. An entity without a zone has nothing to close, and a null target opens nothing.
    if (Zone* source = entity->getZone()) source->closeGroupParent();
    entity->updateZone(target);
    if (target) {
      target->openGroupParent();
      // A group that an earlier passage of this frame opened does not open
      // again: the entity, deactivated with its old group, wakes here.
      if (target->isOpen()) entity->activate();
    }
  }
  while (m_EntitiesChangingGroups.removeFromHead()) {
  }
  m_GroupChangeTargetZones.empty();
}

void Level::applyRemovals() {
  // The queue is emptied first: removeFromGame deletes the entity, and a
  // removal must not find the queue still pointing at it (one queued while
  // these run waits for the next frame).
  SceneEntity* entity = nullptr;
  ZSList<SceneEntity*> removals(nullptr);
  ZSListIterator<SceneEntity*> tail(removals);
  while (m_EntitiesRemoved.removeFromHead(&entity)) {
    // Appends, to keep the order in which entries leave the queue. The iterator moves on only from
    // the second entry: after C it stays, after B it steps to B, so A lands behind B and the list
    // reads C, B, A.
    tail.insertItemAfterCurrent(entity);
    if (removals.getNumItems() > 1) tail.next();
  }
  // In the queue's order, from its head (the entity queued last first).
  while (!removals.isEmpty()) {
    removals.removeFromHead(&entity);
    entity->removeFromGame();
  }
}

// The alpha list is drawn after the level's entities and zones, because it holds what queued
// itself while they were drawn. Zones with rendering disabled are skipped.
bool Level::tempRender() {
  m_ActiveEntityList.render();
  m_ControlEntityList.render();
  ZSListIterator<Zone*> it(m_ZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* zone = it.currentItem();
    if (zone && zone->isRenderingEnabled()) zone->render();
  }
  renderAlphaList();
  renderSpheres();
  return true;
}

bool Level::evolveCollision(const GameTimer& timer) {
  m_ActiveEntityList.evolveCollision(timer);
  ZSListIterator<Zone*> it(m_ZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    // Unlike evolve(), this does not ask whether the zone has evolving enabled: every zone in the
    // list takes part.
    if (it.currentItem()) it.currentItem()->evolveCollision(timer);
  }
  return true;
}

#if defined(QUIMBLES_OLDER)
void Level::resetUpdated() {
  m_ActiveEntityList.resetUpdated();
  // The level's own iterator: nothing this walk calls walks the zone list.
  ZSListIterator<Zone*>& it = *m_pZoneListIterator;
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()) it.currentItem()->resetUpdated();
  }
}
#else
void Level::resetUpdated(const GameTimer& timer) {
  m_ActiveEntityList.resetUpdated(timer);
  ZSListIterator<Zone*> it(m_ZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()) it.currentItem()->resetUpdated(timer);
  }
}
#endif

bool Level::initialize() {
#if defined(QUIMBLES_OLDER)
  m_ParticleSystemManager.initialize();
#endif
  Zone* first = nullptr;
  ZSListIterator<Zone*> it(m_ZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* zone = it.currentItem();
    if (!zone) continue;
    // Each zone of the level's list starts the hand-down with its own two camera heights.
    zone->passDownCameraInfo(zone->getCameraAbsoluteHeight(), zone->getCameraRelativeHeight());
    // Overwritten by each zone in turn, so after the loop it holds the last non-null zone in list
    // order. That zone's group is the one opened.
    first = zone;
  }
  // Without a zone, or when its group does not open, the level reports failure and the active
  // entities stay unactivated.
  if (!first) return false;
  if (!first->openGroupParent()) return false;
  m_ActiveEntityList.activate();
  return true;
}

LightEntity* Level::addAmbientLight(ZColor) { return nullptr; }

// From here on the level owns the zone and deletes it in its destructor. The result comes from
// looking the zone up again after the insertion.
bool Level::addZone(Zone* zone) {
  m_ZoneList.insertItem(zone);
  ZSListIterator<Zone*> it(m_ZoneList);
  return it.findItem(zone, true);
}

// ---- look-ups ----

SceneEntity* Level::findSceneEntity(const ZString& name) {
  // The first hit wins, so an entity of the level's own lists hides one of the same name in a
  // zone, and an active one hides a control one.
  if (SceneEntity* found = m_ActiveEntityList.findSceneEntity(name)) return found;
  if (SceneEntity* found = m_ControlEntityList.findSceneEntity(name)) return found;
  ZSListIterator<Zone*> it(m_ZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* zone = it.currentItem();
    if (!zone) continue;
    if (SceneEntity* found = zone->findSceneEntity(name)) return found;
  }
  return nullptr;
}

void Level::addSceneEntity(SceneEntity* entity) {
  // The choice matters later: the level draws and searches both lists, but evolves, and gathers
  // colliders from, the active list only.
  if (entity->isControl())
    m_ControlEntityList.addSceneEntity(entity);
  else
    m_ActiveEntityList.addSceneEntity(entity);
}

Zone* Level::findZone(const ZString& name) {
  ZSListIterator<Zone*> it(m_ZoneList);
  for (it.first(); !it.isDone(); it.next()) {
    Zone* zone = it.currentItem();
    if (!zone) continue;
    if (Zone* found = zone->findZone(name)) return found;
  }
  return nullptr;
}

void Level::queuePair(EntityList& entities, ZSList<Zone*>& targets, SceneEntity* entity, Zone* target) {
  // The first request of a frame wins. If an entity asks for zone A and then for zone B, it goes
  // to A; adding B's target without a second entity would shift every pair after it.
  if (entities.contains(entity)) {
    // The list's own report, and no target: the two queues stay paired.
    entities.addSceneEntity(entity);
    return;
  }
  entities.addSceneEntity(entity);
  targets.insertItem(target);
}

void Level::storeMovingEntity(SceneEntity* entity, Zone* target) {
  queuePair(m_EntitiesMovingZones, m_EntityMovingTargetZones, entity, target);
}

void Level::storeGroupPassage(SceneEntity* entity, Zone* target) {
  queuePair(m_EntitiesChangingGroups, m_GroupChangeTargetZones, entity, target);
}

// The entity stays alive and in its place until applyRemovals runs at the end of evolve(), so the
// caller may go on using it for the rest of its step.
void Level::removeEntityFromGameDelayed(SceneEntity* entity) { m_EntitiesRemoved.addSceneEntity(entity); }

void Level::gatherEntityColliders(EntityList& entities, ZSList<SceneEntity*>& list, SceneEntity* entity,
                                  bool withTriggers) {
  ZSListIterator<SceneEntity*> it(entities.getList());
  for (it.first(); !it.isDone(); it.next()) {
    SceneEntity* e = it.currentItem();
    // Leaves out entities already marked as evolved for collision, inactive ones, the asking
    // entity itself and those that collide with NPCs only.
    if (!e || e->getbCollisionEvolvedFlag() || !e->isActive() || e == entity || e->isNPCOnlyCollision()) continue;
    if (e->getBoundingVolume()) {
      // withTriggers lifts the tests on the collidable flag and the property. A non-collidable
      // entity with a bounding volume is thus gathered with triggers and left out without. One
      // that has both volumes is judged here and never reaches the trigger branch.
      if (withTriggers || (e->getbCollidable() && !(e->getProperties() & SceneEntity::PROPERTY_NOT_GATHERED)))
        list.insertItem(e);
    } else if (e->getTriggerVolume() && withTriggers) {
      list.insertItem(e);
    }
  }
}

void Level::getAllEntityColliders(ZSList<SceneEntity*>& list, SceneEntity* entity, bool withTriggers) {
  gatherEntityColliders(m_ActiveEntityList, list, entity, withTriggers);
}

#if defined(QUIMBLES_OLDER)
void Level::getAllEntityColliders(ZSList<SceneEntity*>& list, SceneEntity* subject) {
  // This overload chooses by the entity-collision property alone and asks neither for activity nor
  // for the evolved flag.
  ZSListIterator<SceneEntity*> it(m_ActiveEntityList.getList());
  for (it.first(); !it.isDone(); it.next()) {
    SceneEntity* e = it.currentItem();
    if (e && (e->getProperties() & SceneEntity::PROPERTY_ENTITY_COLLISION) && e->getBoundingVolume() && e != subject)
      list.insertItem(e);
  }
}
#endif

void Level::getAllEntityPathColliders(ZSList<SceneEntity*>& list, SceneEntity* entity) {
  ZSListIterator<SceneEntity*> it(m_ActiveEntityList.getList());
  for (it.first(); !it.isDone(); it.next()) {
    SceneEntity* e = it.currentItem();
    // The evolved flag plays no part here, so the result does not depend on how far the collision
    // step has come. Trigger volumes alone do not count.
    if (!e || !e->isActive() || !e->getBoundingVolume() || !e->getbCollidable()) continue;
#if !defined(QUIMBLES_OLDER)
    if (e->getType() == SceneEntity::ENTITY_TOKEN1 || e->getType() == SceneEntity::ENTITY_TOKEN2) continue;
#endif
    if (e == entity) continue;
    list.insertItem(e);
  }
}

// ---- alpha list ----

void Level::addEntityToAlphaList(SceneEntity* entity) {
  // An entity drawn by the alpha pass itself must not queue again (that
  // pass would never end).
  if (m_bInAlphaPass) return;
  SorbelCamera* camera = SorbelCameraManager::instance()->getpDefaultCamera();
  // The view is taken once, when the first entity queues, so that all depths of the list are
  // measured along the same axis and can be compared.
  if (m_AlphaRenderList.isEmpty()) {
    m_bAlphaViewValid = camera != nullptr;
    // For a pure rotation the transpose is the inverse, so this turns world directions into the
    // camera's own axes.
    if (camera) m_AlphaViewRotation.transpose(camera->getCameraMatrix());
  }
  AlphaListNode* node = SRB_NEW AlphaListNode;
  node->m_pEntity = entity;
  node->m_ZDepth = 0.0f;
  // Without a camera the depth stays 0 for the whole list, and sorting then has nothing to tell
  // the entries apart.
  if (m_bAlphaViewValid && camera) {
    const ZVec3 offset = entity->getPosition() - camera->getPosition();
    ZVec3 view;
    m_AlphaViewRotation.rotatePoint(offset, view);
    node->m_ZDepth = view.z;
  }
  // Inserting at the head leaves the entity queued first at the tail.
  m_AlphaRenderList.insertItemAtHead(node);
}

int Level::AlphaCompare(AlphaListNode* const& a, AlphaListNode* const& b) {
  // Only the sign "before" is ever given: depths 2 and 5 answer -1, while 5 and 2, or two equal
  // depths, answer 0. Smaller depths thus belong nearer the head.
  return a->m_ZDepth < b->m_ZDepth ? -1 : 0;
}

void Level::sortAlphaList() {
  // The player's entry nearest the tail (the first one queued under that
  // name) is held out and drawn first.
  AlphaListNode* player = nullptr;
  ZDListIterator<AlphaListNode*> it(m_AlphaRenderList);
  for (it.last(); !it.isDone(); it.previous()) {
    if (it.currentItem()->m_pEntity->getName() == "torvo") {
      it.removeCurrent(&player);
      break;
    }
  }
  m_AlphaRenderList.sort(&Level::AlphaCompare);
  // The tail is where renderAlphaList starts, so the entry put back here is drawn before all
  // others whatever its depth.
  if (player) m_AlphaRenderList.insertItemAtTail(player);
}

void Level::renderAlphaList() {
  sortAlphaList();
  // Set around the whole walk, because render() may call addEntityToAlphaList, which would
  // lengthen the list being walked.
  m_bInAlphaPass = 1;
  for (m_AlphaRenderListIterator.last(); !m_AlphaRenderListIterator.isDone(); m_AlphaRenderListIterator.previous()) {
    SceneEntity* entity = m_AlphaRenderListIterator.currentItem()->m_pEntity;
    entity->setAlphaRender(true);
    entity->render();
    entity->setAlphaRender(false);
  }
  m_bInAlphaPass = 0;
  clearAlphaList();
}

void Level::clearAlphaList() {
  AlphaListNode* node = nullptr;
  // The level owns the nodes but not the entities they point to, so only the nodes are deleted.
  while (!m_AlphaRenderList.isEmpty()) {
    m_AlphaRenderList.removeFromHead(&node);
    delete node;
  }
  // Takes the member iterator off the nodes just deleted.
  m_AlphaRenderListIterator.first();
}

void Level::renderSpheres() {
  ZSListIterator<ZVec3*> centres(spheres);
  ZSListIterator<int*> sizes(radii);
  // Centres and radii are paired by position, and the walk ends with the shorter list. Neither
  // list is emptied, so the spheres are drawn again each frame.
  for (centres.first(), sizes.first(); !centres.isDone() && !sizes.isDone(); centres.next(), sizes.next())
    RWWrapper::instance()->drawWireSphere(*centres.currentItem(), static_cast<float>(*sizes.currentItem()));
}
