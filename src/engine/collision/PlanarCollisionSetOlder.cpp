// The older builds' polygon test and push-out.
//
// processPCS records each contact of the moving volume with a candidate
// polygon, deepest first, without marking the polygon for drawing and
// without storing it in the record. The oldest build tests a sphere of its
// own at the volume's place, of the volume's size and with the step's
// travel, so that the caller's volume is never changed; the old build
// gives the volume the travel and tests it (timed in profiler slot 1).
//
// collide applies one record: the first face record in list order, or else
// the first edge or vertex record (priority between 0 and 10), pushing by
// its normal times 1.1 times its depth. Only a face record can answer a
// floor, and only by its kind code (2, normal y above 0.8).
#include <typeinfo>

#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "GameTimer.h"
#include "HierarchicalCollisionPrimitive.h"
#include "MovementResolver.h"
#include "OlderPushOut.h"
#include "PlanarCollisionSet.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "ZBuildVariant.h"

namespace {

constexpr unsigned kPlanarTimer = 1;
constexpr int kFacePriority = 0;

PlanarCollisionResolve* firstWithPriority(const ZSList<PlanarCollisionResolve*>& list, bool face) {
  ZSListIterator<PlanarCollisionResolve*> it(const_cast<ZSList<PlanarCollisionResolve*>&>(list));
  for (it.first(); !it.isDone(); it.next()) {
    const int priority = it.currentItem()->getCollisionPriority();
    if (face ? priority == kFacePriority
             : (priority > kFacePriority && priority < CollisionPrimitive::kUntestedPriority))
      return it.currentItem();
  }
  return nullptr;
}

#if !defined(QUIMBLES_VARIANT_EARLY)
// The contact a sphere test records (normal, point, depth, kind).
void takeContact(CollisionPrimitive& to, const CollisionPrimitive& from) {
  to.setCollisionNormal(from.getCollisionNormal());
  to.setCollisionPoint(from.getCollisionPoint());
  to.setCollisionValue(from.getCollisionValue());
  to.setCollisionPriority(from.getCollisionPriority());
}
#endif

}  // namespace

#if defined(QUIMBLES_VARIANT_EARLY)
void PlanarCollisionSet::processPCS(ZSList<PlanarCollisionPrimitive*>& pcs,
                                    const HierarchicalCollisionPrimitive& sphere, const ZVec3& travel) {
  CollisionSphere probe;
  probe.setPosition(sphere.getGlobalPosition());
  probe.setRadius(sphere.getMaxSize());
  probe.setTravel(travel);
  ZSListIterator<PlanarCollisionPrimitive*> it(pcs);
  for (it.first(); !it.isDone(); it.next()) {
    if (!probe.IsIntersecting(*it.currentItem(), true)) continue;
    if (PlanarCollisionResolve* record = probe.getCollisionResolve()) insert(record);
  }
}
#else
namespace {

// Tests the volume against each candidate that forEach hands over, in the
// list's order, filing a record per contact in the set.
template <class ForEach>
void fileContacts(PlanarCollisionSet& set, ForEach forEach, HierarchicalCollisionPrimitive& sphere,
                  const ZVec3& travel) {
  VexStartTimer(kPlanarTimer);
  // The player's volume is a CollisionSphere itself: its exact type spares
  // the cast.
  const bool plainSphere = typeid(sphere) == typeid(CollisionSphere);
  CollisionSphere* moving = plainSphere ? static_cast<CollisionSphere*>(&sphere) : dynamic_cast<CollisionSphere*>(&sphere);
  if (moving) moving->setTravel(travel);
  // A single sphere (no children) is tested by each polygon itself, as the
  // sphere's own test hands it over.
  CollisionSphere* single = moving && !moving->hasChildren() ? moving : nullptr;
  if (plainSphere && single && single->getpParentPosition()) {
    // A linked sphere (the player's, on his position and rotation) would
    // work out its world centre from the entity's for every polygon and edge
    // tested. Nothing moves during the walk, so a stand-in at that centre,
    // worked out once, gives each polygon the same floats: the same radius,
    // parent scale and travel, and the sphere's contact, which each hit
    // hands back to it.
    CollisionSphere placed;
    placed.setPosition(single->getGlobalPosition());
    placed.setRadius(single->getRadius());
    placed.setpParentScale(single->getpParentScale());
    placed.setTravel(travel);
    takeContact(placed, *single);
    forEach([&](PlanarCollisionPrimitive& polygon) {
      if (!polygon.IsIntersecting(placed, true)) return;
      takeContact(*single, placed);
      set.insert(single->getCollisionResolve());
    });
  } else {
    forEach([&](PlanarCollisionPrimitive& polygon) {
      if (!(single ? polygon.IsIntersecting(*single, true) : sphere.IsIntersecting(polygon, true))) return;
      set.insert(sphere.getCollisionResolve());
    });
  }
  VexStopTimer(kPlanarTimer);
}

}  // namespace

void PlanarCollisionSet::processPCS(ZSList<PlanarCollisionPrimitive*>& pcs, HierarchicalCollisionPrimitive& sphere,
                                    const ZVec3& travel) {
  fileContacts(
      *this,
      [&pcs](auto&& test) {
        ZSListIterator<PlanarCollisionPrimitive*> it(pcs);
        for (it.first(); !it.isDone(); it.next()) test(*it.currentItem());
      },
      sphere, travel);
}

void PlanarCollisionSet::processPCS(const std::vector<PlanarCollisionPrimitive*>& pcs,
                                    HierarchicalCollisionPrimitive& sphere, const ZVec3& travel) {
  fileContacts(
      *this,
      [&pcs](auto&& test) {
        for (auto it = pcs.rbegin(); it != pcs.rend(); ++it) test(**it);
      },
      sphere, travel);
}

void PlanarCollisionSet::resetPCS(const std::vector<PlanarCollisionPrimitive*>& pcs) {
  for (auto it = pcs.rbegin(); it != pcs.rend(); ++it) (*it)->setCollisionPriority(CollisionPrimitive::kUntestedPriority);
}
#endif

bool PlanarCollisionSet::collide(SceneEntity* obj, ZVec3& travel) {
  constexpr bool timed = !ZBuildVariant::kEarly;
  if (timed) VexStartTimer(kPlanarTimer);
  bool floor = false;
  PlanarCollisionResolve* taken = firstWithPriority(m_List, true);
  if (taken) {
    floor = taken->getType() == PlanarCollisionResolve::eTypeFloor;
  } else {
    taken = firstWithPriority(m_List, false);
  }
  if (taken) {
    if (MovementResolver* resolver = obj->getMovementResolver()) {
      PlanarCollisionResolve* copy = SRB_NEW PlanarCollisionResolve();
      *copy = *taken;
      resolver->addPlanarCollider(copy);
    }
    olderpush::apply(*obj, taken->getCollisionNormal(), taken->getCollisionValue(), travel);
  }
  if (timed) VexStopTimer(kPlanarTimer);
  return floor;
}
