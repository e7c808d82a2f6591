/*
 * Finds which entities a moving volume touches and pushes the subject out of the deepest contact.
 * processECS turns each candidate's answer into a record: records with depth join the set through
 * insert, and touches without depth go straight to the subject's movement resolver. collide then
 * reads the head record, moves the entity, and leaves the record in place. The set owns its
 * records until clear deletes them, so a caller that wants a fresh step has to clear in between.
 */
#include "EntityCollisionSet.h"

#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "GameTimer.h"
#include "HierarchicalCollisionPrimitive.h"
#include "MovementResolver.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "ZCore.h"

#if !defined(QUIMBLES_OLDER)
namespace {

// Profiler slot of the entity set.
constexpr unsigned kEntityTimer = 2;
constexpr float kPushFactor = 1.1f;
// A rolling body's push and bounce.
constexpr float kRollingPushFactor = 1.05f;
constexpr float kBounce = 1.8f;
// Kicks add the other entity's power only this many steps apart.
constexpr int kKickInterval = 9;

}  // namespace
#endif

EntityCollisionSet::EntityCollisionSet() : m_List(nullptr), m_pSubject(nullptr) {}

EntityCollisionSet::~EntityCollisionSet() {
  clear();
  ZASSERT(m_List.isEmpty(), "The list has not been emptied in EntityCollisionSet\n");
}

// Keeps the deepest record at the head, which is all collide relies on; the rest is not fully
// sorted. The new record goes behind the first one at least as deep: 2 added to 5, 3 gives 5, 2,
// 3. On a tie the earlier head stays. The set takes ownership.
void EntityCollisionSet::insert(EntityCollisionResolve* record) {
  ZSListIterator<EntityCollisionResolve*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()->getCollisionValue() >= record->getCollisionValue()) {
      it.insertItemAfterCurrent(record);
      return;
    }
  }
  m_List.insertItem(record);
}

#if !defined(QUIMBLES_OLDER)
void EntityCollisionSet::processECS(ZSList<SceneEntity*>& pcs, HierarchicalCollisionPrimitive& sphere,
                                    const ZVec3& travel) {
  VexStartTimer(kEntityTimer);
  // Set before any candidate is asked, since the contact tests receive only the volume. A volume
  // that is not a sphere gets no travel.
  if (CollisionSphere* moving = dynamic_cast<CollisionSphere*>(&sphere)) moving->setTravel(travel);
#if !defined(QUIMBLES_VARIANT_LATE2)
  const bool camera = m_pSubject && (m_pSubject->getProperties() & SceneEntity::PROPERTY_NO_PREDICTION) != 0;
#endif
  ZSListIterator<SceneEntity*> it(pcs);
  for (it.first(); !it.isDone();) {
    SceneEntity* candidate = it.currentItem();
    if (candidate == m_pSubject) {
      it.next();
      continue;
    }
#if defined(QUIMBLES_VARIANT_LATE2)
    EntityCollisionResolve* record = candidate->getEntityCollisionResolve(sphere);
#else
    EntityCollisionResolve* record = candidate->getEntityCollisionResolve(sphere, camera);
#endif
    if (!record) {
      // Removal already brings the iterator to the following candidate, so next() here would skip
      // one.
      it.removeCurrent();
      continue;
    }
    if (record->getCollisionValue() == 0.0f) {
      MovementResolver* resolver = m_pSubject ? m_pSubject->getMovementResolver() : nullptr;
      // Ownership of the record passes to the resolver here, so it must not also join the set,
      // whose clear would delete it again.
      if (resolver)
        resolver->addEntityCollider(record);
      else
        delete record;
    } else {
      insert(record);
    }
    it.next();
  }
  VexStopTimer(kEntityTimer);
}

bool EntityCollisionSet::collide(SceneEntity* obj, ZVec3& travel, ZVec3* new_vel) {
  if (m_List.isEmpty()) return false;
  VexStartTimer(kEntityTimer);
  const ZVec3 entryTravel = travel;
  ZSListIterator<EntityCollisionResolve*> head(m_List);
  EntityCollisionResolve* record = head.currentItem();
  const ZVec3 normal = record->getCollisionNormal();
  const float value = record->getCollisionValue();
  SceneEntity* other = record->getEntity();
  ZVec3 push(0.0f, 0.0f, 0.0f);

  if (obj->getProperties() & SceneEntity::PROPERTY_ROLLING) {
    push += normal * value * kRollingPushFactor;
    if (new_vel) {
      // Travel (0, -1, 0) on normal (0, 1, 0) gives a bend of (0, 1.8, 0); with the travel added
      // back, (0, 0.8, 0) remains. A factor of 1 would merely cancel the motion into the surface.
      ZVec3 bend = normal * (-kBounce * normal.dot(entryTravel));
      const float power = other ? other->getfCollisionPower() : 0.0f;
      if (power > 0.0f && obj->m_iKicked >= kKickInterval) {
        bend += normal * power;
        obj->m_iKicked = 0;
      }
      *new_vel += bend + entryTravel;
      *new_vel += normal * normal.dot(record->getCollisionVelocity());
    }
  } else {
    // A depth of 0.5 pushes by 0.55, a little past the surface.
    push += normal * (kPushFactor * value);
  }

  if (MovementResolver* resolver = obj->getMovementResolver()) {
    EntityCollisionResolve* copy = SRB_NEW EntityCollisionResolve();
    ZVec3 zero(0.0f, 0.0f, 0.0f);
    copy->setCollisionVelocity(zero);
    *copy = *record;
    resolver->addEntityCollider(copy);
  }
  if (MovementResolver* resolver = other ? other->getMovementResolver() : nullptr) {
    // The other entity sees the contact from its side: opposite normal, obj as the partner and
    // obj's travel as the velocity. The setters follow the assignment because it would overwrite
    // them.
    EntityCollisionResolve* mirror = SRB_NEW EntityCollisionResolve();
    *mirror = *record;
    ZVec3 reversed = -normal;
    ZVec3 displacement = entryTravel;
    mirror->setCollisionNormal(reversed);
    mirror->setEntity(obj);
    mirror->setCollisionVelocity(displacement);
    resolver->addEntityCollider(mirror);
  }

  // The entity is moved before the floor question, so isFloorCollision sees the corrected
  // position.
  obj->getPosition() += push;
  const bool floor = record->isFloorCollision(obj);
  travel += push;
  VexStopTimer(kEntityTimer);
  return floor;
}

#endif  // !QUIMBLES_OLDER

void EntityCollisionSet::clear() {
  EntityCollisionResolve* record = nullptr;
  while (!m_List.isEmpty()) {
    m_List.removeFromHead(&record);
    delete record;
  }
}
