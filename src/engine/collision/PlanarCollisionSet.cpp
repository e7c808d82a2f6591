/*
 * Collects a moving volume's polygon contacts and pushes the entity out of one of them. processPCS
 * tests the candidates and files records through insert, collide chooses and applies one, and
 * clear deletes them all. The polygons themselves carry state between passes: one that recorded a
 * contact is turned away by its sweep until resetPCS reopens it.
 */
#include "PlanarCollisionSet.h"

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

// Profiler slot of the polygon set.
constexpr unsigned kPlanarTimer = 1;
// Push-out factor and velocity bend of a polygon contact.
constexpr float kPushFactor = 1.1f;
constexpr float kBounce = 1.8f;
// Priorities: 0 face, 1 edge, 2 vertex, 10 untested.
constexpr int kFacePriority = 0;
constexpr int kUntestedPriority = 10;

}  // namespace
#endif

PlanarCollisionSet::PlanarCollisionSet() : m_List(nullptr) {}

PlanarCollisionSet::~PlanarCollisionSet() {
  clear();
  ZASSERT(m_List.isEmpty(), "The list has not been emptied in PlanarCollisionSet\n");
}

// Only the head is sure to be in depth order: inserting 5, 3, 4, 2 gives 5, 2, 4, 3. A record
// equal to the head goes behind it, so the earlier one stays first.
void PlanarCollisionSet::insert(PlanarCollisionResolve* record) {
  ZSListIterator<PlanarCollisionResolve*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) {
    if (it.currentItem()->getCollisionValue() >= record->getCollisionValue()) {
      it.insertItemAfterCurrent(record);
      return;
    }
  }
  m_List.insertItem(record);
}

#if !defined(QUIMBLES_OLDER)
void PlanarCollisionSet::processPCS(ZSList<PlanarCollisionPrimitive*>& pcs, HierarchicalCollisionPrimitive& sphere,
                                    const ZVec3& travel) {
  VexStartTimer(kPlanarTimer);
  // Must come before the loop: the sweep takes centre minus travel as the start of the path when
  // the centre ended behind a polygon.
  if (CollisionSphere* moving = dynamic_cast<CollisionSphere*>(&sphere)) moving->setTravel(travel);
  ZSListIterator<PlanarCollisionPrimitive*> it(pcs);
  for (it.first(); !it.isDone(); it.next()) {
    PlanarCollisionPrimitive* polygon = it.currentItem();
    polygon->setDrawMe(true);
    if (!sphere.IsIntersecting(*polygon, true)) continue;
    PlanarCollisionResolve* record = sphere.getCollisionResolve();
    record->setpPlanar(polygon);
    insert(record);
  }
  VexStopTimer(kPlanarTimer);
}

bool PlanarCollisionSet::collide(SceneEntity* obj, ZVec3& travel, ZVec3* new_vel) {
  VexStartTimer(kPlanarTimer);
  const ZVec3 entryTravel = travel;
  ZVec3 push(0.0f, 0.0f, 0.0f);
  PlanarCollisionResolve* taken = nullptr;

  ZSListIterator<PlanarCollisionResolve*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) {
    // A face wins even over a deeper edge contact: with an edge at 0.5 ahead of a face at 0.2, the
    // face is applied and the push is 0.22.
    if (it.currentItem()->getCollisionPriority() == kFacePriority) {
      taken = it.currentItem();
      break;
    }
  }
  if (taken) {
    const ZVec3 normal = taken->getCollisionNormal();
    // The extra tenth leaves a gap: a sphere of radius 1 at distance 0.5 from the plane moves
    // 0.55, to 1.05, and no longer touches it.
    push += normal * (kPushFactor * taken->getCollisionValue());
    // Reverses 0.8 of the travel along the normal and keeps the rest: travel (1,-1,0) on normal
    // (0,1,0) adds (1,0.8,0) to new_vel.
    if (new_vel) *new_vel += entryTravel - normal * (kBounce * normal.dot(entryTravel));
  } else {
    for (it.first(); !it.isDone(); it.next()) {
      const int priority = it.currentItem()->getCollisionPriority();
      if (priority > kFacePriority && priority < kUntestedPriority) {
        taken = it.currentItem();
        break;
      }
    }
    if (taken) push += taken->getCollisionNormal() * (kPushFactor * taken->getCollisionValue());
  }
  if (taken) {
    if (MovementResolver* resolver = obj->getMovementResolver()) {
      // The resolver gets its own copy because clear deletes the set's record. An entity without a
      // resolver is still pushed.
      PlanarCollisionResolve* copy = SRB_NEW PlanarCollisionResolve();
      *copy = *taken;
      resolver->addPlanarCollider(copy);
    }
  }

  // With no record taken the push is zero and the answer is false.
  obj->getPosition() += push;
  travel += push;
  const bool floor = taken && taken->isFloorCollision(obj);
  VexStopTimer(kPlanarTimer);
  return floor;
}

#endif  // !QUIMBLES_OLDER

void PlanarCollisionSet::resetPCS(ZSList<PlanarCollisionPrimitive*>& pcs) {
  ZSListIterator<PlanarCollisionPrimitive*> it(pcs);
  for (it.first(); !it.isDone(); it.next()) it.currentItem()->setCollisionPriority(CollisionPrimitive::kUntestedPriority);
}

void PlanarCollisionSet::clear() {
  PlanarCollisionResolve* record = nullptr;
  while (!m_List.isEmpty()) {
    m_List.removeFromHead(&record);
    delete record;
  }
}
