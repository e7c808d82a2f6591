// The older builds' dynamic path search.
//
// One dynamic path, "DynPath1", serves every search of a control: made on
// the first search and put in the level's entity list (so the level evolves
// and renders it, and deletes it with the level), cleared and reused by the
// later ones. The search fills it from the goal end back towards the start;
// the start is appended last, so the path is followed from t 1 (the start)
// towards t 0. A failed search leaves the path with what it holds and the
// valid flag clear.
//
// The old build searches with the fan of PathControl.cpp (without entity
// probes: the older search is given no moving entity). The oldest build has
// its own, simpler fan below.
#include <cmath>

#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "Level.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "QuimblesDebugSwitches.h"
#include "RWPathSplineEntity.h"
#include "SRBMemory.h"
#include "ZBuildVariant.h"
#include "ZCore.h"

bool PathControl::findPath(const ZVec3& start, const ZVec3& end, float /*unused*/, CollisionOctree* octree) {
  if (m_pDynamicPath) {
    m_pDynamicPath->clearPath();
  } else {
    RWPathSplineEntity* path = SRB_NEW RWPathSplineEntity;
    path->setPathType(PathEntity::ePathOpen);
    path->setName("DynPath1");
    m_pDynamicPath = path;
    if (Level* level = Level::existingInstance()) {
      level->getEntityList()->addSceneEntity(path);
      m_pLevelPath = path;
    }
  }
  m_pOctree = octree;
  m_pEntity = nullptr;

  CollisionSphere root;
  if constexpr (!ZBuildVariant::kEarly) {
    root.setRadius(static_cast<float>(m_SearchRayLength * 0.7));
    root.setPosition(start);
    m_SphereStack.pushItem(&root);
  }
  m_CurrentSearchRayLength = m_SearchRayLength;

#if defined(QUIMBLES_VARIANT_EARLY)
  const bool found = searchTree(0, start, end);
  // The slots the search left unused are no points of the path.
  PathEntity& path = *m_pDynamicPath;
  if (path.m_Points.size() > path.m_ArraySize) path.m_Points.remove(path.m_ArraySize, path.m_Points.size() - path.m_ArraySize);
#else
  const bool found = searchTree(0, start, end, 0);
#endif

  if (!found || m_pDynamicPath->getPointCount() < 2) {
    m_bDynamicPathValid = 0;
  } else {
    m_bDynamicPathValid = 1;
    m_pDynamicPath->addPoint(SRB_NEW ZVec3(start), false);
    m_FollowPathDirection = 1;
    m_t = 1.0f;
    m_pDynamicPath->initialize();
  }

  gDebugEntityRenderingType = 1;
  if constexpr (!ZBuildVariant::kEarly) m_SphereStack.popItem();
  return m_bDynamicPathValid != 0;
}

#if defined(QUIMBLES_VARIANT_EARLY)

namespace {

// v turned by `angle` about the vertical axis.
ZVec3 turnedY(const ZVec3& v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return ZVec3(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
}

}  // namespace

bool PathControl::rayIsClear(const ZVec3& from, ZVec3& end) {
  if (!m_pOctree) return true;
  ZVec3 hit;
  float t = 0.0f;
  PlanarCollisionPrimitive* polygon = m_pOctree->getFirstLineSegmentIntersection(hit, t, LineSegment3D(from, end));
  if (!polygon) return true;
  if (!(polygon->getNormal().y > 0.7f)) return false;
  end.y += m_SearchRayLength;
  return m_pOctree->getFirstLineSegmentIntersection(hit, t, LineSegment3D(from, end)) == nullptr;
}

bool PathControl::storeSearchPoint(const ZVec3& point) {
  PathEntity& path = *m_pDynamicPath;
  if (path.m_ArraySize < 0 || path.m_ArraySize >= path.m_Points.size()) return false;
  delete path.m_Points[path.m_ArraySize];
  path.m_Points[path.m_ArraySize] = SRB_NEW ZVec3(point);
  ++path.m_ArraySize;
  return true;
}

bool PathControl::searchTree(int depth, const ZVec3& from, const ZVec3& target) {
  if (depth >= m_MaxSearchTreeDepth || (target - from).length() < m_SearchRayLength) {
    // The last level: the stores of the levels above go into fresh slots.
    PathEntity& path = *m_pDynamicPath;
    ZASSERT(path.m_Points.isEmpty());
    for (int i = 0; i < path.m_Points.size(); ++i) delete path.m_Points[i];
    path.m_Points.empty(false);
    if (m_MaxSearchTreeDepth > 0) path.m_Points.add(m_MaxSearchTreeDepth);
    for (int i = 0; i < path.m_Points.size(); ++i) path.m_Points[i] = nullptr;
    path.m_ArraySize = 0;
    return true;
  }

  ZVec3 v = target - from;
  v.normalize();
  v *= m_SearchRayLength;

  ZVec3 end = from + v;
  end.y = from.y;
  if (rayIsClear(from, end) && searchTree(depth + 1, end, target)) return storeSearchPoint(end);

  for (int i = 1; i <= m_SearchRayDiversionLevelCount; ++i) {
    for (int side = 0; side < 2; ++side) {
      const float angle = static_cast<float>(i) * m_SearchDeltaAngle * (side == 0 ? 1.0f : -1.0f);
      ZVec3 fanEnd = from + turnedY(v, angle);
      if (rayIsClear(from, fanEnd) && searchTree(depth + 1 + i, fanEnd, target)) return storeSearchPoint(fanEnd);
    }
  }
  return false;
}

#endif  // QUIMBLES_VARIANT_EARLY
