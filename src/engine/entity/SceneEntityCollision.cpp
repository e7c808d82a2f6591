// SceneEntity's collision queries: whether another entity's moving volume
// touches this entity, which nearby entities a path search must avoid and
// whether a point is free of them, where an entity surface lies below the
// entity, whether it faces another entity and whether the line of sight to
// another entity is free of level geometry.
//
// The queries reuse the entity's own bounding sphere: they link it to a
// test position, change its radius and, for the point and ground tests, the
// entity's position for the duration of a test, and restore all of it
// before they return. A bounding volume that is not a sphere (a ledge's
// box) is never resized: a scratch sphere of the query's radius at the
// volume's place stands in for it.
#include <cmath>

#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "CollisionRay.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "ZMath.h"
#include "Zone.h"

namespace {

// Motion prediction of the tested entity: its velocity is in hundredths of
// a unit per step of a thirtieth of a second.
constexpr float kPredictionScale = 100.0f;
constexpr float kPredictionStep = 0.033f;
// Velocity a contact carries.
constexpr float kContactVelocityScale = 3.3f;
// Radii of the path queries.
constexpr float kPathCullRadius = 1000.0f;
constexpr float kPointRadius = 20.0f;
constexpr float kGroundProbeRadius = 1.0f;
// Ground probes: every 30 units down to (not including) 300 below, ten at
// most (counted too: far from the origin a step of 30 can round away).
constexpr float kGroundProbeStep = 30.0f;
constexpr float kGroundProbeDepth = 300.0f;
constexpr int kGroundProbes = 10;
constexpr float kFloorNormalY = 0.8f;
// Facing: within pi - 2.5 rad of the forward axis.
constexpr float kFacingAcos = 2.5f;

// The sphere a query tests with: the entity's bounding sphere with its
// radius changed, or a scratch sphere at the bounding volume's place when
// the volume is not a sphere. Restores the radius when it goes.
class QuerySphere {
 public:
  QuerySphere(HierarchicalCollisionPrimitive& volume, float radius)
      : m_pSphere(dynamic_cast<CollisionSphere*>(&volume)), m_SavedRadius(0.0f) {
    if (m_pSphere) {
      m_SavedRadius = m_pSphere->getRadius();
    } else {
      m_pSphere = &m_Scratch;
      m_Scratch.setPosition(volume.getPosition());
    }
    m_pSphere->setRadius(radius);
  }
  ~QuerySphere() {
    if (m_pSphere != &m_Scratch) m_pSphere->setRadius(m_SavedRadius);
  }
  QuerySphere(const QuerySphere&) = delete;
  QuerySphere& operator=(const QuerySphere&) = delete;

  CollisionSphere& sphere() { return *m_pSphere; }

 private:
  CollisionSphere m_Scratch;
  CollisionSphere* m_pSphere;
  float m_SavedRadius;
};

// Whether `candidate` answers a contact with the volume; the record is
// deleted. The normal's y and the contact's y go to the optional outputs.
#if defined(QUIMBLES_VARIANT_EARLY)
bool touches(SceneEntity& candidate, CollisionSphere& volume, float* normalY = nullptr, float* pointY = nullptr) {
#else
bool touches(SceneEntity& candidate, HierarchicalCollisionPrimitive& volume, float* normalY = nullptr,
             float* pointY = nullptr) {
#endif
#if defined(QUIMBLES_VARIANT_LATE2) || defined(QUIMBLES_OLDER)
  EntityCollisionResolve* record = candidate.getEntityCollisionResolve(volume);
#else
  EntityCollisionResolve* record = candidate.getEntityCollisionResolve(volume, false);
#endif
  if (!record) return false;
  if (normalY) *normalY = record->getCollisionNormal().y;
  if (pointY) *pointY = record->getCollisionPoint().y;
  delete record;
  return true;
}

}  // namespace

#if defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's volumes sit in world space; ours follow their entity
// through the parent links, so the bounding volume is linked to the entity
// for the test, which places it where that build's volume stood.
EntityCollisionResolve* SceneEntity::getEntityCollisionResolve(CollisionSphere& probe) {
  if (!m_pBoundingVolume || !(m_PropertiesBitField & PROPERTY_ENTITY_COLLISION)) return nullptr;
  attachVolume(*m_pBoundingVolume, &m_Position);
  const bool hit = m_pBoundingVolume->IsIntersecting(probe, true);
  EntityCollisionResolve* record = nullptr;
  if (hit) {
    record = SRB_NEW EntityCollisionResolve();
    record->setEntity(this);
    record->setCollisionValue(m_pBoundingVolume->getCollisionValue());
    record->setCollisionNormal(m_pBoundingVolume->getCollisionNormal());
    record->setCollisionPoint(m_pBoundingVolume->getCollisionPoint());
    if (!m_bCollidable) record->setCollisionValue(0.0f);
  }
  detachVolume(*m_pBoundingVolume);
  return record;
}
#elif defined(QUIMBLES_VARIANT_OLD)
EntityCollisionResolve* SceneEntity::getEntityCollisionResolve(HierarchicalCollisionPrimitive& other) {
  if (!m_pBoundingVolume || !(m_PropertiesBitField & PROPERTY_ENTITY_COLLISION)) return nullptr;
  const bool linked = !(m_PropertiesBitField & PROPERTY_VOLUMES_UNLINKED);
  // The volumes stay linked to the entity afterwards.
  if (linked) {
    m_pBoundingVolume->setpParentPosition(&m_Position);
    m_pBoundingVolume->setpParentRotation(&m_Rotation);
  }
  EntityCollisionResolve* record = nullptr;
  if (m_pBoundingVolume->IsIntersecting(other, true)) {
    record = SRB_NEW EntityCollisionResolve();
    record->setEntity(this);
    record->setCollisionValue(m_pBoundingVolume->getCollisionValue());
    record->setCollisionNormal(m_pBoundingVolume->getCollisionNormal());
    record->setCollisionPoint(m_pBoundingVolume->getCollisionPoint());
    if (!m_bCollidable) record->setCollisionValue(0.0f);
  }
  if (m_bCollidable && !record && m_pTriggerVolume) {
    if (linked) {
      m_pTriggerVolume->setpParentPosition(&m_Position);
      m_pTriggerVolume->setpParentRotation(&m_Rotation);
    }
    if (m_pTriggerVolume->IsIntersecting(other, false)) {
      // A touch that never pushes.
      record = SRB_NEW EntityCollisionResolve();
      record->setEntity(this);
      record->setCollisionValue(0.0f);
    }
  }
  return record;
}
#else
#if defined(QUIMBLES_VARIANT_LATE2)
EntityCollisionResolve* SceneEntity::getEntityCollisionResolve(HierarchicalCollisionPrimitive& other) {
  constexpr bool camera = false;
  if (!m_pBoundingVolume && !m_pTriggerVolume) return nullptr;
#else
EntityCollisionResolve* SceneEntity::getEntityCollisionResolve(HierarchicalCollisionPrimitive& other, bool camera) {
  if (!m_pBoundingVolume && !m_pTriggerVolume && !m_pCameraCollisionVolume) return nullptr;
#endif
  if (!isActive()) return nullptr;

  const bool noPrediction = (m_PropertiesBitField & PROPERTY_NO_PREDICTION) != 0;
  ZVec3 testPosition = m_Position;
  if (!noPrediction) testPosition = m_Position + (m_Vel * kPredictionScale) * kPredictionStep;

  EntityCollisionResolve* record = nullptr;
  HierarchicalCollisionPrimitive* solids[2] = {camera ? m_pCameraCollisionVolume : nullptr, m_pBoundingVolume};
  for (HierarchicalCollisionPrimitive* volume : solids) {
    if (!volume || record) continue;
    attachVolume(*volume, &testPosition);
    if (volume->IsIntersecting(other, true)) {
      record = SRB_NEW EntityCollisionResolve();
      ZVec3 normal = volume->getCollisionNormal();
      ZVec3 point = volume->getCollisionPoint();
      ZVec3 velocity = noPrediction ? ZVec3(0.0f, 0.0f, 0.0f) : m_Vel * kContactVelocityScale;
      record->setEntity(this);
      record->setCollisionValue(volume->getCollisionValue());
      record->setCollisionNormal(normal);
      record->setCollisionPoint(point);
      record->setCollisionVelocity(velocity);
      if (!m_bCollidable) record->setCollisionValue(0.0f);
    }
    detachVolume(*volume);
  }

  if (!record && m_pTriggerVolume) {
    // The trigger volume stays linked to the entity afterwards.
    attachVolume(*m_pTriggerVolume, &m_Position);
    if (m_pTriggerVolume->IsIntersecting(other, false)) {
      record = SRB_NEW EntityCollisionResolve();
      ZVec3 zero(0.0f, 0.0f, 0.0f);
      record->setEntity(this);
      record->setCollisionValue(0.0f);
      record->setCollisionNormal(zero);
      record->setCollisionPoint(zero);
      record->setCollisionVelocity(zero);
    }
  }
  return record;
}
#endif  // the older builds' forms

void SceneEntity::checkPathCollision() {
  m_ecs.empty();
  Level::instance()->getAllEntityPathColliders(m_ecs, this);
  if (m_pCurrentZone) m_pCurrentZone->getAllEntityPathColliders(m_ecs, this);
  if (!m_pBoundingVolume) return;

  QuerySphere query(*m_pBoundingVolume, kPathCullRadius);
  CollisionSphere& sphere = query.sphere();
  attachVolume(sphere, &m_Position);
  ZSListIterator<SceneEntity*> it(m_ecs);
  for (it.first(); !it.isDone();) {
    SceneEntity* candidate = it.currentItem();
    if (candidate != this && !touches(*candidate, sphere)) {
      it.removeCurrent();
      continue;
    }
    it.next();
  }
  detachVolume(sphere);
}

bool SceneEntity::checkPointEntityCollision(ZVec3& point, bool* flag) {
  if (!m_pBoundingVolume) return false;
  QuerySphere query(*m_pBoundingVolume, kPointRadius);
  CollisionSphere& sphere = query.sphere();
  attachVolume(sphere, &point);
  const ZVec3 savedPosition = m_Position;
  m_Position = point;

  bool hit = false;
  ZSListIterator<SceneEntity*> it(m_ecs);
  for (it.first(); !it.isDone() && !hit; it.next()) {
    SceneEntity* candidate = it.currentItem();
    if (candidate == this) continue;
    if (touches(*candidate, sphere)) hit = true;
  }
  if (hit && flag) *flag = false;
  m_Position = savedPosition;
  detachVolume(sphere);
  return hit;
}

bool SceneEntity::findEntityGroundHeight(float* height) {
  if (!m_pBoundingVolume) return false;
  QuerySphere query(*m_pBoundingVolume, kGroundProbeRadius);
  CollisionSphere& sphere = query.sphere();
  const ZVec3 savedPosition = m_Position;
  ZVec3 probe = m_Position;
  attachVolume(sphere, &probe);

  bool found = false;
  for (int probes = 0; !found && probes < kGroundProbes && probe.y > savedPosition.y - kGroundProbeDepth; ++probes) {
    ZSListIterator<SceneEntity*> it(m_ecs);
    for (it.first(); !it.isDone(); it.next()) {
      SceneEntity* candidate = it.currentItem();
      if (candidate == this) continue;
      float normalY = 0.0f;
      float pointY = 0.0f;
      if (touches(*candidate, sphere, &normalY, &pointY) && normalY > kFloorNormalY) {
        if (height) *height = pointY;
        found = true;
      }
    }
    probe.y -= kGroundProbeStep;
    m_Position = probe;
  }
  m_Position = savedPosition;
  detachVolume(sphere);
  return found;
}

bool SceneEntity::isFacingEntity(const SceneEntity& other) const {
  ZVec3 forward = m_Rotation.getForwardVec();
  forward.normalize();
  ZVec3 away = m_Position - other.m_Position;
  away.normalize();
  const float c = forward.dot(away);
  return c < 0.0f && zacos(c) > kFacingAcos;
}

bool SceneEntity::isLOSFree(const SceneEntity& other) {
  CollisionOctree* octree = m_pCurrentZone ? m_pCurrentZone->getCollisionOctree() : nullptr;
  if (!octree) return true;
  LineSegment3D segment(m_Position, other.m_Position);
  ZVec3 hitPoint(0.0f, 0.0f, 0.0f);
  float t = 0.0f;
  return octree->getFirstLineSegmentIntersection(hitPoint, t, segment) == nullptr;
}

void SceneEntity::removeFromPathCollision(SceneEntity* entity) {
  ZSListIterator<SceneEntity*> it(m_ecs);
  if (it.findItem(entity, true)) it.removeCurrent();
}
