// PlanarCollisionSet and EntityCollisionSet: one step of collision
// resolution for a moving volume.
//
// A set lives on its caller's stack for one move (or one camera pass). The
// caller gathers the moving volume's contacts with the candidate level
// polygons (processPCS) or candidate entities (processECS) as resolve
// records, and collide then applies exactly one record to the moving
// entity: it pushes the entity out along the record's normal, may bend its
// velocity, files copies of the record with the movement resolvers
// involved and answers whether the contact was a floor. The caller clears
// the set after each collide and repeats until nothing touches.
//
// Order of a set: a new record goes just after the first record whose value
// is at least its own, or to the head when there is none. The head always
// holds the deepest contact; the records after it stand newest first.
//
// The moving volume is expected to be a CollisionSphere (every caller
// passes one): it is given the step's travel for the swept polygon tests. A
// volume of another kind is tested without travel.
//
// The older builds (QUIMBLES_OLDER) have earlier forms
// (PlanarCollisionSetOlder.cpp, EntityCollisionSetOlder.cpp): no velocity
// is bent, the floor answer is the record's kind (floor), every push-out is
// 1.1 times the depth, no polygon is marked or stored, and the oldest build
// tests a sphere of the volume's size in place of the volume and pushes the
// entity's bounding volume instead of the entity.
//
// A set owns its records. Main thread only; one set's operations never
// nest.
#pragma once

#include "ZSList.h"
#include "ZVec3.h"

#if defined(QUIMBLES_VARIANT_OLD)
#include <vector>
#endif

class SceneEntity;
class PlanarCollisionPrimitive;
class HierarchicalCollisionPrimitive;
class PlanarCollisionResolve;

class PlanarCollisionSet {
 public:
  PlanarCollisionSet();
  // Clears the set.
  ~PlanarCollisionSet();
  PlanarCollisionSet(const PlanarCollisionSet&) = delete;
  PlanarCollisionSet& operator=(const PlanarCollisionSet&) = delete;

#if defined(QUIMBLES_VARIANT_EARLY)
  // Tests a sphere at the volume's place, of the volume's size and with the
  // travel, against each candidate and adds a record per contact.
  void processPCS(ZSList<PlanarCollisionPrimitive*>& pcs, const HierarchicalCollisionPrimitive& sphere,
                  const ZVec3& travel);
#else
  // Tests the volume against each candidate (marking it for the collision
  // debug view) and adds a record per contact.
  void processPCS(ZSList<PlanarCollisionPrimitive*>& pcs, HierarchicalCollisionPrimitive& sphere,
                  const ZVec3& travel);
#endif
#if defined(QUIMBLES_OLDER)
  // Applies the first face record (priority 0), or else the first edge or
  // vertex record: the push is the normal times 1.1 times the depth, added
  // to `travel` and to the entity's position (the oldest build: to its
  // bounding volume's position); a copy goes to the entity's resolver. True
  // when the applied face record is of the floor kind.
  bool collide(SceneEntity* obj, ZVec3& travel);
#else
  // Applies the first face record, or else the first edge or vertex record:
  // the entity moves out by the normal times 1.1 times the depth, the push
  // is added to `travel`, a face contact bends `new_vel` (when given). True
  // when the record is a floor for the entity.
  bool collide(SceneEntity* obj, ZVec3& travel, ZVec3* new_vel);
#endif
  // Marks every candidate polygon untested (priority 10).
  void resetPCS(ZSList<PlanarCollisionPrimitive*>& pcs);
#if defined(QUIMBLES_VARIANT_OLD)
  // The same two over the move's kept array of candidates, read from its
  // end (the order of the list the octree's list form would give).
  void processPCS(const std::vector<PlanarCollisionPrimitive*>& pcs, HierarchicalCollisionPrimitive& sphere,
                  const ZVec3& travel);
  void resetPCS(const std::vector<PlanarCollisionPrimitive*>& pcs);
#endif
  void clear();
  int size() const { return m_List.getNumItems(); }
  const ZSList<PlanarCollisionResolve*>& getList() const { return m_List; }

  // Inserts the record by the set's order (exposed for the entity set's
  // twin and for callers that build records themselves).
  void insert(PlanarCollisionResolve* record);

 private:
  ZSList<PlanarCollisionResolve*> m_List;
};
