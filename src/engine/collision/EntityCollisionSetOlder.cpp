// The older builds' entity test and push-out.
//
// processECS asks each candidate (the subject skipped) for its contact
// with the moving volume. No answer keeps the candidate for the next pass;
// a touch without depth (or with an entity that is not collidable) is filed
// with the subject's movement resolver and the candidate leaves the list,
// so it is not asked again in this move; any other contact joins the set,
// deepest first. The oldest build asks with a sphere of its own at the
// given sphere's place and size, carrying the travel; the old build gives
// the moving volume the travel and asks with it (profiler slot 2).
//
// collide applies the deepest contact, 1.1 times its depth along its
// normal, and always answers true: every entity push counts as a landing
// for the move.
#include <typeinfo>

#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "EntityCollisionSet.h"
#include "GameTimer.h"
#include "HierarchicalCollisionPrimitive.h"
#include "MovementResolver.h"
#include "OlderPushOut.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "ZBuildVariant.h"

namespace {

constexpr unsigned kEntityTimer = 2;

}  // namespace

#if defined(QUIMBLES_VARIANT_EARLY)
void EntityCollisionSet::processECS(ZSList<SceneEntity*>& pcs, const CollisionSphere& sphere, const ZVec3& travel) {
  CollisionSphere probe;
  probe.setPosition(sphere.getGlobalPosition());
  probe.setRadius(sphere.getRadius());
  probe.setTravel(travel);
  CollisionSphere& moving = probe;
#else
void EntityCollisionSet::processECS(ZSList<SceneEntity*>& pcs, HierarchicalCollisionPrimitive& sphere,
                                    const ZVec3& travel) {
  VexStartTimer(kEntityTimer);
  // The player's volume is a CollisionSphere itself: its exact type spares
  // the cast.
  CollisionSphere* asSphere = typeid(sphere) == typeid(CollisionSphere) ? static_cast<CollisionSphere*>(&sphere)
                                                                        : dynamic_cast<CollisionSphere*>(&sphere);
  if (asSphere) asSphere->setTravel(travel);
  HierarchicalCollisionPrimitive& moving = sphere;
#endif
  MovementResolver* resolver = m_pSubject ? m_pSubject->getMovementResolver() : nullptr;
  ZSListIterator<SceneEntity*> it(pcs);
  for (it.first(); !it.isDone();) {
    SceneEntity* candidate = it.currentItem();
    if (!candidate || candidate == m_pSubject) {
      it.next();
      continue;
    }
    EntityCollisionResolve* record = candidate->getEntityCollisionResolve(moving);
    if (!record) {
      it.next();
      continue;
    }
    if (record->getCollisionValue() == 0.0f) {
      // A subject without a resolver has nowhere to file the touch: it is
      // dropped and the candidate stays.
      if (!resolver) {
        delete record;
        it.next();
        continue;
      }
      EntityCollisionResolve* copy = SRB_NEW EntityCollisionResolve();
      *copy = *record;
      resolver->addEntityCollider(copy);
      delete record;
      it.removeCurrent();
      continue;
    }
    insert(record);
    it.next();
  }
#if !defined(QUIMBLES_VARIANT_EARLY)
  VexStopTimer(kEntityTimer);
#endif
}

bool EntityCollisionSet::collide(SceneEntity* obj, ZVec3& travel) {
  if (m_List.isEmpty()) return true;
  constexpr bool timed = !ZBuildVariant::kEarly;
  if (timed) VexStartTimer(kEntityTimer);
  ZSListIterator<EntityCollisionResolve*> head(m_List);
  EntityCollisionResolve* record = head.currentItem();
  if (MovementResolver* resolver = obj->getMovementResolver()) {
    EntityCollisionResolve* copy = SRB_NEW EntityCollisionResolve();
    *copy = *record;
    resolver->addEntityCollider(copy);
  }
  olderpush::apply(*obj, record->getCollisionNormal(), record->getCollisionValue(), travel);
  if (timed) VexStopTimer(kEntityTimer);
  return true;
}
