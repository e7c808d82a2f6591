// EntityCollisionSet: the entity half of a collision step (see
// PlanarCollisionSet.h for the shape of a step and the order of a set).
#pragma once

#include "ZSList.h"
#include "ZVec3.h"

class SceneEntity;
class HierarchicalCollisionPrimitive;
class CollisionSphere;
class EntityCollisionResolve;

class EntityCollisionSet {
 public:
  EntityCollisionSet();
  // Clears the set.
  ~EntityCollisionSet();
  EntityCollisionSet(const EntityCollisionSet&) = delete;
  EntityCollisionSet& operator=(const EntityCollisionSet&) = delete;

  // The entity being moved; set before use.
  void setSubject(SceneEntity* subject) { m_pSubject = subject; }
  SceneEntity* getSubject() const { return m_pSubject; }

#if defined(QUIMBLES_OLDER)
  // Asks each candidate (the subject itself skipped) for its contact with
  // the moving volume, given the travel (the oldest build: a sphere at the
  // given sphere's place and size). A candidate that does not touch stays
  // in the caller's list; a touch-only record (value 0) goes to the
  // subject's movement resolver and the candidate leaves the list (without
  // a resolver the record is deleted and nothing is kept); any other record
  // joins the set.
#if defined(QUIMBLES_VARIANT_EARLY)
  void processECS(ZSList<SceneEntity*>& pcs, const CollisionSphere& sphere, const ZVec3& travel);
#else
  void processECS(ZSList<SceneEntity*>& pcs, HierarchicalCollisionPrimitive& sphere, const ZVec3& travel);
#endif
  // Applies the deepest record (the head): push = normal x 1.1 x depth,
  // added to `travel` and the entity's position (the oldest build: its
  // bounding volume's position); a copy goes to the entity's resolver.
  // Always true (an empty set changes nothing).
  bool collide(SceneEntity* obj, ZVec3& travel);
#else
  // Asks each candidate (the subject itself skipped) for its contact with
  // the volume. A candidate that does not touch leaves the caller's list; a
  // touch-only record (value 0) goes to the subject's movement resolver (or
  // is deleted when it has none); any other record joins the set.
  void processECS(ZSList<SceneEntity*>& pcs, HierarchicalCollisionPrimitive& sphere, const ZVec3& travel);
  // Applies the deepest record (the head) to the entity and hands copies to
  // both entities' movement resolvers (the other entity's mirrored). True
  // when the record is a floor for the entity.
  bool collide(SceneEntity* obj, ZVec3& travel, ZVec3* new_vel);
#endif
  void clear();
  int size() const { return m_List.getNumItems(); }
  const ZSList<EntityCollisionResolve*>& getList() const { return m_List; }

  void insert(EntityCollisionResolve* record);

 private:
  ZSList<EntityCollisionResolve*> m_List;
  SceneEntity* m_pSubject;
};
