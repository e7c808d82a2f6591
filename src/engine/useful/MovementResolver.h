// MovementResolver: the per-entity mover of the collision pass, and the
// frame's record of what the entity touched.
//
// The collision sets file every contact they resolve for the subject (and
// the touch-only contacts with trigger volumes and non-collidable
// entities) in the resolver's two lists, newest first; the lists own their
// records. The AI reads them after the collision pass through the two
// iterators; the entity lists' start-of-frame reset empties them
// (ClearColliders).
//
// This is the resolver's record keeping and the least form of the move:
// the subject travels its velocity without meeting anything (the movement
// code replaces it with the move against the level and its entities).
// Main thread only.
#pragma once

#include "ZSList.h"
#include "ZVec3.h"

class SceneEntity;
class PlanarCollisionResolve;
class EntityCollisionResolve;

class MovementResolver {
 public:
  MovementResolver();
  // Clears the contacts, then deletes the iterators.
  ~MovementResolver();
  MovementResolver(const MovementResolver&) = delete;
  MovementResolver& operator=(const MovementResolver&) = delete;

  void setSubject(SceneEntity* subject) { m_pSubject = subject; }
  SceneEntity* getSubject() const { return m_pSubject; }

  // One move of the subject with the velocity `movement` over `time`
  // seconds: the displacement is movement x 100 x time. With update_vel the
  // velocity becomes the move's outcome, displacement x 0.01 / time (a
  // step of 0 or less leaves it as it was). Always true.
  bool move(ZVec3& movement, float time, bool update_vel);

  // File the record at the head of its list, which then owns it; the very
  // record already in the list changes nothing.
  void addPlanarCollider(PlanarCollisionResolve* record);
  void addEntityCollider(EntityCollisionResolve* record);
  // Deletes every record of both lists and leaves them empty.
  void ClearColliders();

  // Iterators over the polygon and the entity contacts; a reader positions
  // them itself.
  ZSListIterator<PlanarCollisionResolve*>* getCollIterator() { return m_pCollidedPrimitivesListIterator; }
  ZSListIterator<EntityCollisionResolve*>* getCollEntityIterator() { return m_pCollidedEntityListIterator; }
  int getNumPlanarColliders() const { return m_CollidedPrimitivesList.getNumItems(); }
  int getNumEntityColliders() const { return m_CollidedEntityList.getNumItems(); }

  SceneEntity* getCabEntity() const { return m_pCabEntity; }

 private:
  SceneEntity* m_pSubject;
  ZVec3 m_MoveSpeed;
  bool m_bPreJump;
  ZSList<EntityCollisionResolve*> m_CollidedEntityList;
  ZSListIterator<EntityCollisionResolve*>* m_pCollidedEntityListIterator;
  ZSList<PlanarCollisionResolve*> m_CollidedPrimitivesList;
  ZSListIterator<PlanarCollisionResolve*>* m_pCollidedPrimitivesListIterator;
  SceneEntity* m_pCabEntity;
  ZVec3 m_vPrevCollisionDel;
};
