#include "MovementResolver.h"

#include <cmath>

#include "CharacterActorEntity.h"
#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "EntityCollisionSet.h"
#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "PlanarCollisionSet.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "ZBuildVariant.h"
#include "ZMatrix4.h"
#include "Zone.h"

bool g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR = false;
int collisionsInList = 0;

#if !defined(QUIMBLES_OLDER)
namespace {

const ZVec3 kZero(0.0f, 0.0f, 0.0f);

// A stored contact pushes by its depth times this.
constexpr float kStoredPushFactor = 1.05f;
constexpr float kBounce = 1.8f;
constexpr int kKickInterval = 9;
constexpr int kKickLimit = 100;
// A cab is under the subject: its contact normal points this much up.
constexpr float kCabNormalY = 0.8f;
constexpr float kDegreesToRadians = 0.0174533f;

// The player's sweep: normal and door-squeeze factors, and how far the
// narrowed sweep is lowered per unit of narrowing.
constexpr float kSweepFactor = 2.0f;
constexpr float kSqueezeFactor = 0.55f;
constexpr float kSweepDrop = 20.0f;
// The player's standing height: the bounding volume is lifted by 90 minus
// the height of the root above the lower foot (plus 7); a height more than
// 50 away from 90 is taken as 40.
constexpr float kStandHeight = 90.0f;
constexpr float kFootOffset = 7.0f;
constexpr float kStandTolerance = 50.0f;
constexpr float kFallbackHeight = 40.0f;
// Child 0 of the player's volume stands this much short of the head.
constexpr float kHeadOffset = 7.0f;
// The default camera joins the player's move as a sphere of at most this
// radius, and at least 70 inside its near bound.
constexpr float kCameraRadius = 100.0f;
constexpr float kCameraNearMargin = 70.0f;

// A record whose entity can push: it exists, has a bounding volume and is
// collidable.
SceneEntity* solidEntity(EntityCollisionResolve* record) {
  SceneEntity* entity = record ? record->getEntity() : nullptr;
  if (!entity || !entity->getBoundingVolume() || !entity->getbCollidable()) return nullptr;
  return entity;
}

void gatherEntities(ZSList<SceneEntity*>& list, SceneEntity* subject, Zone& zone, bool all) {
  if (Level* level = Level::existingInstance()) level->getAllEntityColliders(list, subject, all);
  zone.getAllEntityColliders(list, subject, all);
}

}  // namespace
#endif

namespace {
const char* const kOptionsMenu = "OPTIONS";
const char* const kCollisionLine = "Collision primitives";

#if !defined(ZRELEASE)
// An empty text line (no text, no string shown).
void addBlankLine(DebugMenuMenu& menu) {
  DebugMenuItemStr* blank = SRB_NEW DebugMenuItemStr();
  blank->setDescription("");
  menu.addItem(blank);
}
#endif
}  // namespace

MovementResolver::MovementResolver()
    : m_pSubject(nullptr),
#if defined(QUIMBLES_VARIANT_EARLY)
      m_Gravity(0.0f),
      m_bAirborne(false),
      m_bJumping(false),
      m_bFalling(false),
      m_AirTravel(0.0f, 0.0f, 0.0f),
      m_InitialJumpVelocity(0.0f),
      m_TerminalVelocity(0.0f),
#endif
      m_MoveSpeed(0.0f, 0.0f, 0.0f),
      m_bPreJump(false),
      m_CollidedEntityList(nullptr),
      m_pCollidedEntityListIterator(nullptr),
      m_CollidedPrimitivesList(nullptr),
      m_pCollidedPrimitivesListIterator(nullptr),
#if !defined(QUIMBLES_OLDER)
      m_pCabEntity(nullptr),
      m_vPrevCollisionDel(0.0f, 0.0f, 0.0f),
#endif
      m_pPrevLive(nullptr),
      m_pNextLive(s_pLive) {
  if (s_pLive) s_pLive->m_pPrevLive = this;
  s_pLive = this;
#if defined(QUIMBLES_VARIANT_EARLY)
  setGravity(9.8f);
  setInitialJumpVelocity(7.0f);
  setTerminalVelocity(180.0f);
#endif
#if !defined(ZRELEASE)
  if (DebugMenu* menu = DebugMenu::existingInstance()) {
    DebugMenuMenu* root = menu->get_pMenu();
    DebugMenuMenu* options = root ? root->findMenu(kOptionsMenu) : nullptr;
    if (options) {
      // The oldest build frames the line with empty lines, added again by
      // every resolver.
      if constexpr (ZBuildVariant::kEarly) addBlankLine(*options);
      if (!options->findItem(kCollisionLine)) options->addItem(kCollisionLine, &collisionsInList, 0, 0, 0);
      if constexpr (ZBuildVariant::kEarly) addBlankLine(*options);
    }
  }
#endif
  m_pCollidedEntityListIterator = SRB_NEW ZSListIterator<EntityCollisionResolve*>(m_CollidedEntityList);
  m_pCollidedPrimitivesListIterator = SRB_NEW ZSListIterator<PlanarCollisionResolve*>(m_CollidedPrimitivesList);
}

MovementResolver::~MovementResolver() {
  ClearColliders();
#if !defined(QUIMBLES_OLDER)
  setCab(nullptr);
#endif
  delete m_pCollidedEntityListIterator;
  delete m_pCollidedPrimitivesListIterator;
  if (m_pPrevLive)
    m_pPrevLive->m_pNextLive = m_pNextLive;
  else
    s_pLive = m_pNextLive;
  if (m_pNextLive) m_pNextLive->m_pPrevLive = m_pPrevLive;
}

MovementResolver* MovementResolver::s_pLive = nullptr;

void MovementResolver::refer(SceneEntity* entity) {
  if (entity) ++entity->m_MoverReferences;
}

void MovementResolver::release(SceneEntity* entity) {
  if (!entity) return;
  ZASSERT(entity->m_MoverReferences > 0, "MovementResolver: an entity released more often than referred to");
  --entity->m_MoverReferences;
}

#if !defined(QUIMBLES_OLDER)
void MovementResolver::setCab(SceneEntity* cab) {
  refer(cab);
  release(m_pCabEntity);
  m_pCabEntity = cab;
}
#endif

void MovementResolver::deleteRecord(EntityCollisionResolve* record) {
  release(record->getEntity());
  delete record;
}

void MovementResolver::forgetEntity(const SceneEntity* entity) {
  // Once the last reference is gone, no resolver further on names it.
  for (MovementResolver* r = s_pLive; r && entity && entity->m_MoverReferences > 0; r = r->m_pNextLive) {
#if !defined(QUIMBLES_OLDER)
    if (r->m_pCabEntity == entity) r->setCab(nullptr);
#endif
    // The cab carries the subject from the contacts of its last move: a
    // contact naming the entity is deleted with it.
    ZSList<EntityCollisionResolve*> kept(nullptr);
    EntityCollisionResolve* record = nullptr;
    while (!r->m_CollidedEntityList.isEmpty()) {
      r->m_CollidedEntityList.removeFromHead(&record);
      if (record->getEntity() == entity)
        deleteRecord(record);
      else
        kept.insertItem(record);
    }
    // Back in their order (each pass reverses it).
    while (!kept.isEmpty()) {
      kept.removeFromHead(&record);
      r->m_CollidedEntityList.insertItem(record);
    }
    r->m_pCollidedEntityListIterator->first();
  }
}

// ---- contact lists ----

void MovementResolver::addPlanarCollider(PlanarCollisionResolve* record) {
  ZSListIterator<PlanarCollisionResolve*> it(m_CollidedPrimitivesList);
  if (it.findItem(record, true)) return;
  m_CollidedPrimitivesList.insertItem(record);
  m_pCollidedPrimitivesListIterator->first();
}

void MovementResolver::addEntityCollider(EntityCollisionResolve* record) {
  ZSListIterator<EntityCollisionResolve*> it(m_CollidedEntityList);
  if (it.findItem(record, true)) return;
  m_CollidedEntityList.insertItem(record);
  refer(record->getEntity());
  m_pCollidedEntityListIterator->first();
}

void MovementResolver::ClearColliders() {
  PlanarCollisionResolve* planar = nullptr;
  while (!m_CollidedPrimitivesList.isEmpty()) {
    m_CollidedPrimitivesList.removeFromHead(&planar);
    delete planar;
  }
  EntityCollisionResolve* entity = nullptr;
  while (!m_CollidedEntityList.isEmpty()) {
    m_CollidedEntityList.removeFromHead(&entity);
    deleteRecord(entity);
  }
  // The readers' iterators must never stand on a freed node.
  m_pCollidedPrimitivesListIterator->first();
  m_pCollidedEntityListIterator->first();
}

#if !defined(QUIMBLES_OLDER)
// ---- the cab and the stored contacts ----

SceneEntity* MovementResolver::getCab() {
  if (!m_pSubject) return nullptr;
  ZSListIterator<EntityCollisionResolve*> it(m_CollidedEntityList);
  for (it.first(); !it.isDone(); it.next()) {
    EntityCollisionResolve* record = it.currentItem();
    SceneEntity* entity = solidEntity(record);
    if (!entity) continue;
    // Touch-only records carry a zero normal, which never passes.
    if (record->getCollisionNormal().y > kCabNormalY &&
        m_pSubject->getPosition().y - record->getCollisionPoint().y > 0.0f)
      return entity;
  }
  return nullptr;
}

ZVec3 MovementResolver::applyCabVelocity(float time) {
  SceneEntity* cab = m_pCabEntity;
  if (!cab || !m_pSubject) return kZero;
  const ZVec3 cabMove = cab->getVel() * 100.0f * time;
  const ZVec3 offset = m_pSubject->getPosition() - (cab->getPosition() - cabMove);
  ZMatrix4 turn;
  turn.buildRotY(cab->getVelRot().y * kDegreesToRadians);
  ZVec3 turned;
  turn.rotatePoint(offset, turned);
  const ZVec3 carried = cab->getPosition() + turned;
  m_pSubject->getRotation() *= turn;
  return carried - m_pSubject->getPosition();
}

void MovementResolver::proccessStoredResolvers(ZVec3& travel, ZVec3* new_vel) {
  if (!m_pSubject) return;
  const bool rolling = (m_pSubject->getProperties() & SceneEntity::PROPERTY_ROLLING) != 0;
  ZSListIterator<EntityCollisionResolve*> it(m_CollidedEntityList);
  for (it.first(); !it.isDone(); it.next()) {
    EntityCollisionResolve* record = it.currentItem();
    SceneEntity* entity = solidEntity(record);
    if (!entity) continue;
    const ZVec3 normal = record->getCollisionNormal();
    const float value = record->getCollisionValue();
    if (rolling) {
      if (new_vel) {
        ZVec3 bend = normal * (-kBounce * normal.dot(travel));
        const float power = entity->getfCollisionPower();
        if (power > 0.0f && m_pSubject->m_iKicked >= kKickInterval) {
          bend += normal * power;
          m_pSubject->m_iKicked = 0;
        }
        *new_vel += bend + travel;
        *new_vel += normal * normal.dot(record->getCollisionVelocity());
      }
      travel += normal * value * kStoredPushFactor;
    } else {
      travel += normal * (kStoredPushFactor * value);
    }
  }
}

// ---- the move ----

bool MovementResolver::move(ZVec3& movement, float time, bool update_vel) {
  SceneEntity* subject = m_pSubject;
  if (!subject) return true;
  subject->setbCollisionEvolvedFlag(true);
  subject->setCollisionDelay(subject->getCollisionDelay() - 1);
  if (subject->getCollisionDelay() > 0) return true;
  if (!subject->getBoundingVolume()) return true;

  m_MoveSpeed = movement;
  if (subject->m_iKicked < kKickLimit) ++subject->m_iKicked;
  const float dt = time > kMaxStep ? kMaxStep : time;
  ZVec3 travel = movement * 100.0f * dt + applyCabVelocity(dt);

  // A subject without a zone has no octree and no portals: it stays where
  // it is, but its cab is still looked up.
  Zone* zone = subject->getZone();
  if (zone && zone->getCollisionOctree()) {
    if (subject->getName() == kPlayerName)
      movePlayer(movement, travel, dt, update_vel);
    else
      moveGeneral(movement, travel, dt, update_vel);
  }

  setCab(getCab());
  if (zone) zone->checkConnections(*subject);
  return true;
}

void MovementResolver::moveGeneral(ZVec3& movement, ZVec3& travel, float time, bool update_vel) {
  SceneEntity* subject = m_pSubject;
  Zone& zone = *subject->getZone();
  HierarchicalCollisionPrimitive& volume = *subject->getBoundingVolume();

  ZSList<SceneEntity*> entities;
  gatherEntities(entities, subject, zone, false);

  CollisionSphere sweep;
  sweep.setRadius(2.0f * (volume.getMaxSize() + travel.length()));
  sweep.setPosition(volume.getGlobalPosition());
  ZSList<PlanarCollisionPrimitive*> polygons;
  zone.getCollisionOctree()->getAllSphereColliders(polygons, sweep);

  const ZVec3 oldPosition = subject->getPosition();
  const ZVec3 old_vel = travel;
  subject->setPosition(oldPosition + travel);
  collisionsInList = polygons.getNumItems();
  PlanarCollisionSet pcs;
  EntityCollisionSet ecs;
  ecs.setSubject(subject);
  ZVec3 new_vel = kZero;

  proccessStoredResolvers(travel, &new_vel);

  int floor_collisions = 0;
  int pass = 0;
  for (; pass < kMaxPasses; ++pass) {
    pcs.resetPCS(polygons);
    pcs.processPCS(polygons, volume, travel);
    ecs.processECS(entities, volume, travel);
    if (pcs.size() > 0) {
      floor_collisions += pcs.collide(subject, travel, &new_vel) ? 1 : 0;
      pcs.clear();
      ecs.clear();
    } else if (ecs.size() > 0) {
      floor_collisions += ecs.collide(subject, travel, &new_vel) ? 1 : 0;
      ecs.clear();
    } else {
      break;
    }
  }

  pcs.resetPCS(polygons);
  pcs.clear();
  ecs.clear();
  subject->setPosition(oldPosition + travel);
  // A move that twelve passes could not resolve is cancelled: the subject
  // stays where it was, and its velocity comes from the displacement it
  // asked for, not from the bounces of passes that never took effect.
  const bool cancelled = pass == kMaxPasses;
  if (cancelled) {
    subject->setPosition(oldPosition);
    travel = old_vel;
  }

  if (update_vel && time > 0.0f) {
    if (!cancelled && new_vel.lengthSquared() > 1.0f)
      movement = new_vel * 0.01f / time;
    else
      movement = travel * 0.01f / time;
  }
  subject->setbCollisionResult(floor_collisions != 0);
}

void MovementResolver::movePlayer(ZVec3& movement, ZVec3& travel, float time, bool update_vel) {
  SceneEntity* subject = m_pSubject;
  Zone& zone = *subject->getZone();
  HierarchicalCollisionPrimitive& volume = *subject->getBoundingVolume();
  const float multiplier = g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR ? kSqueezeFactor : kSweepFactor;

  ZSList<SceneEntity*> entities;
  gatherEntities(entities, subject, zone, true);

  // The default camera collides with the player, except in first person.
  SorbelCamera* camera = SorbelCameraManager::instance()->getpDefaultCamera();
  bool cameraTakesPart = false;
  CollisionSphere* cameraSphere = nullptr;
  float stored_cam_radius = 0.0f;
  if (camera) {
    HierarchicalCollisionPrimitive* cameraVolume = camera->getBoundingVolume();
    if (!(cameraVolume && StandardCamera::getCameraMode() == StandardCamera::kFirstPersonMode)) {
      cameraTakesPart = true;
      camera->setActive(true);
      entities.insertItem(camera);
      cameraSphere = dynamic_cast<CollisionSphere*>(cameraVolume);
      if (cameraSphere) {
        stored_cam_radius = cameraSphere->getRadius();
        float radius = camera->getNearBound() - kCameraNearMargin;
        if (radius > kCameraRadius) radius = kCameraRadius;
        if (radius < 0.0f) radius = 0.0f;
        cameraSphere->setRadius(radius);
      }
    }
  }

  CollisionSphere sweep;
  sweep.setRadius(multiplier * (volume.getMaxSize() + travel.length()));
  sweep.setPosition(volume.getGlobalPosition() - ZVec3(0.0f, kSweepDrop * (kSweepFactor - multiplier), 0.0f));
  sweep.setTravel(travel);
  ZSList<PlanarCollisionPrimitive*> polygons;
  CollisionOctree& octree = *zone.getCollisionOctree();
  octree.getAllSphereColliders(polygons, sweep);

  const ZVec3 oldPosition = subject->getPosition();
  const ZVec3 old_vel = travel;
  subject->setPosition(oldPosition + travel);
  collisionsInList = polygons.getNumItems();
  PlanarCollisionSet pcs;
  EntityCollisionSet ecs;
  ecs.setSubject(subject);

  // Lift the volume so that its bottom follows the feet. The skeleton is a
  // character's; any other subject of that name keeps the standing height.
  HierarchicalCollisionPrimitive* child = volume.getChild(0);
  CharacterActorEntity* actor = dynamic_cast<CharacterActorEntity*>(subject);
  float cur_actor_high = kStandHeight;
  if (child && actor) {
    const ZVec3 root = actor->getrootBonePos();
    const ZVec3 left = actor->getleftFootPos();
    const ZVec3 right = actor->getrightFootPos();
    const float lowerFoot = left.y < right.y ? left.y : right.y;
    cur_actor_high = root.y - lowerFoot + kFootOffset;
    if (std::fabs(kStandHeight - cur_actor_high) > kStandTolerance) cur_actor_high = kFallbackHeight;
  }
  ZVec3 undo = m_vPrevCollisionDel;
  volume.movePrimitive(undo, nullptr);
  ZVec3 lift(0.0f, kStandHeight - cur_actor_high, 0.0f);
  volume.movePrimitive(lift, nullptr);
  m_vPrevCollisionDel.set(0.0f, cur_actor_high - kStandHeight, 0.0f);

  proccessStoredResolvers(travel, nullptr);

  // Child 0 reaches toward the head.
  if (child && actor) {
    ZVec3 head = actor->getheadPos() - subject->getPosition();
    head.y = 0.0f;
    ZVec3 local = child->getPosition();
    local.z = head.length() - kHeadOffset;
    child->setPosition(local);
  }

  int floor_collisions = 0;
  int pass = 0;
  for (; pass < kMaxPasses; ++pass) {
    pcs.resetPCS(polygons);
    pcs.processPCS(polygons, volume, travel);
    ecs.processECS(entities, volume, travel);
    if (pcs.size() > 0) {
      floor_collisions += pcs.collide(subject, travel, nullptr) ? 1 : 0;
      pcs.clear();
      ecs.clear();
    } else if (ecs.size() > 0) {
      floor_collisions += ecs.collide(subject, travel, nullptr) ? 1 : 0;
      ecs.clear();
      // An entity pushed the player further than it meant to go: the
      // candidates must cover the longer path.
      if (travel.lengthSquared() > old_vel.lengthSquared()) {
        sweep.setRadius(kSweepFactor * (volume.getMaxSize() + travel.length()));
        polygons.empty();
        octree.getAllSphereColliders(polygons, sweep);
      }
    } else {
      break;
    }
  }

  pcs.resetPCS(polygons);
  pcs.clear();
  ecs.clear();
  subject->setPosition(oldPosition + travel);
  if (pass == kMaxPasses) {
    subject->setPosition(oldPosition);
    travel = old_vel;
  }

  if (update_vel && time > 0.0f) movement = travel * 0.01f / time;
  if (floor_collisions != 0) {
    movement.y = 0.0f;
    subject->setbCollisionResult(true);
  } else {
    subject->setbCollisionResult(false);
  }

  if (cameraTakesPart) {
    camera->setActive(false);
    if (cameraSphere) cameraSphere->setRadius(stored_cam_radius);
  }
}
#endif  // !QUIMBLES_OLDER
