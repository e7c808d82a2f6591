#include "MovementResolver.h"

#include "CollisionPrimitive.h"
#include "SRBMemory.h"
#include "SceneEntity.h"

MovementResolver::MovementResolver()
    : m_pSubject(nullptr),
      m_MoveSpeed(0.0f, 0.0f, 0.0f),
      m_bPreJump(false),
      m_CollidedEntityList(nullptr),
      m_pCollidedEntityListIterator(nullptr),
      m_CollidedPrimitivesList(nullptr),
      m_pCollidedPrimitivesListIterator(nullptr),
      m_pCabEntity(nullptr),
      m_vPrevCollisionDel(0.0f, 0.0f, 0.0f) {
  m_pCollidedEntityListIterator = SRB_NEW ZSListIterator<EntityCollisionResolve*>(m_CollidedEntityList);
  m_pCollidedPrimitivesListIterator = SRB_NEW ZSListIterator<PlanarCollisionResolve*>(m_CollidedPrimitivesList);
}

MovementResolver::~MovementResolver() {
  ClearColliders();
  delete m_pCollidedEntityListIterator;
  delete m_pCollidedPrimitivesListIterator;
}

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
    delete entity;
  }
  // The readers' iterators must never stand on a freed node.
  m_pCollidedPrimitivesListIterator->first();
  m_pCollidedEntityListIterator->first();
}

bool MovementResolver::move(ZVec3& movement, float time, bool update_vel) {
  if (!m_pSubject) return true;
  const ZVec3 travel = (movement * 100.0f) * time;
  m_pSubject->setPosition(m_pSubject->getPosition() + travel);
  if (update_vel && time > 0.0f) movement = (travel * 0.01f) / time;
  return true;
}
