/*
 * Keeps a walker on one of two paths: a static path set from outside and a dynamic path that is
 * planned here and deleted here. A plan first saves the place on the static path, then builds
 * points from the goal back to the start, so T 0 is the goal, T 1 is the start, and a plan is
 * walked backwards. followPath moves m_t along the dynamic path while there is one, and otherwise
 * along the static path. returnToStaticPath plans a way to the saved place, and followPath
 * switches over when that plan's end is reached. The segment tests read m_pOctree and m_pEntity,
 * so each plan sets both before it tests anything.
 */
#include "PathControl.h"

#include <cmath>
#include <cstdio>

#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "GameTimer.h"
#include "Level.h"
#include "PathEntity.h"
#include "RWPathSplineEntity.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "ZCore.h"

namespace {

// v rotated by `angle` about the vertical axis: x' = x cos a + z sin a,
// z' = z cos a - x sin a.
[[maybe_unused]] ZVec3 rotatedY(const ZVec3& v, float angle) {
  // A quarter turn takes (0, 0, 1) to (1, 0, 0); y passes through unchanged, so a raised ray keeps
  // its height when it is turned.
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return ZVec3(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
}

[[maybe_unused]] ZVec3* copyOf(const ZVec3& v) { return SRB_NEW ZVec3(v); }

// One walk along `path`. The older builds' walk has no end flag: there an
// end is reached when an open path's walk answers its end's T.
float walkPath(PathEntity& path, float distance, float t, ZVec3& position, ZVec3& direction, int backwards,
               bool& reachedEnd) {
#if defined(QUIMBLES_OLDER)
  const float next = path.moveAlongPath(distance, t, position, direction, backwards);
  reachedEnd = path.getPathType() == PathEntity::ePathOpen && (backwards ? next <= 0.0f : next >= 1.0f);
  return next;
#else
  return path.moveAlongPath(distance, t, position, direction, backwards, reachedEnd);
#endif
}

}  // namespace

// Starts active but with no path, so followPath answers T 0 until a path is set. The search
// defaults are rays of 100 units, at most 4 legs, and a fan of 11 steps of 0.174533 radians (10
// degrees) to each side.
PathControl::PathControl()
    : m_pDynamicPath(nullptr),
      m_pStaticPath(nullptr),
      m_t(0.0f),
      m_FollowSpeed(0.0f),
      m_SearchDeltaAngle(0.174533f),
      m_SearchRayDiversionLevelCount(11),
      m_MaxSearchTreeDepth(4),
      m_SearchRayLength(100.0f),
      m_CurrentSearchRayLength(0.0f),
      m_FollowPathDirection(0),
      m_PathPosition(0.0f, 0.0f, 0.0f),
      m_PathDirection(0.0f, 0.0f, 0.0f),
      m_pOctree(nullptr),
      m_bHasReachedEnd(0),
      m_bDynamicPathValid(0),
      m_OnStaticPath(0),
      m_lastStaticT(0.0f),
      m_StaticFollowDirection(0.0f),
      m_returningToStaticPath(0),
      m_bIsActive(1),
      m_pEntity(nullptr) {}

// Only the dynamic path is deleted here; the static path is merely referenced.
PathControl::~PathControl() {
  deleteDynamicPath();
  m_SphereStack.empty(true);
}

// The path held before is not deleted, so the callers here delete it first. Any non-null path is
// marked valid at once, which is why the planners assign a still empty path to m_pDynamicPath
// directly.
void PathControl::setDynamicPath(PathEntity* path) {
  m_pDynamicPath = path;
  if (path) {
    m_bDynamicPathValid = 1;
    m_bIsActive = 1;
  } else {
    m_bDynamicPathValid = 0;
  }
}

// Must run before a plan overwrites m_t. Successful plans clear m_OnStaticPath, so a re-plan in
// the middle of a chase skips this and the point where the static path was left survives. The
// direction flag is kept as a float, 1 for backwards and 0 for forwards.
void PathControl::saveStaticPosition() {
  if (m_pStaticPath && m_OnStaticPath) {
    m_lastStaticT = m_t;
    m_StaticFollowDirection = m_FollowPathDirection ? 1.0f : 0.0f;
  }
}

// Harmless without a path. m_bDynamicPathValid is not touched; setDynamicPath(nullptr) clears it
// where that matters.
void PathControl::deleteDynamicPath() {
#if defined(QUIMBLES_OLDER)
  // A path that is also in the level's entity list has to leave that list before it is deleted. If
  // there is no level or the list no longer has it, only the pointer is dropped, since deleting
  // would free it twice.
  if (m_pDynamicPath && m_pDynamicPath == m_pLevelPath) {
    m_pLevelPath = nullptr;
    Level* level = Level::existingInstance();
    // Not in the list any more: the level has deleted it.
    if (!level || !level->getEntityList()->removeSceneEntity(m_pDynamicPath)) {
      m_pDynamicPath = nullptr;
      return;
    }
  }
#endif
  delete m_pDynamicPath;
  m_pDynamicPath = nullptr;
}

void PathControl::newDynamicPath() {
  deleteDynamicPath();
  RWPathSplineEntity* path = SRB_NEW RWPathSplineEntity;
  path->setName("DynPath1");
  m_pDynamicPath = path;
}

// ---- following ------------------------------------------------------------------------------

float PathControl::followPath(const GameTimer& timer) {
  // The speed counts in hundreds of units per second: speed 1.5 over a 0.02 s frame gives 1.5 *
  // 100 * 0.02 = 3 units.
  return followPath(m_FollowSpeed * (100.0f * timer.getDeltaSeconds()));
}

// Answers the new T. The end flag is cleared before the early returns, so a halted control never
// repeats an old arrival.
float PathControl::followPath(float worldDist) {
  bool reached = false;
  m_bHasReachedEnd = 0;
  if (!m_bIsActive) return m_t;
  if (m_pDynamicPath) {
    // An invalid dynamic path makes the walker stand still; it does not fall through to the static
    // path.
    if (!m_bDynamicPathValid) return m_t;
    m_t = walkPath(*m_pDynamicPath, worldDist, m_t, m_PathPosition, m_PathDirection, m_FollowPathDirection, reached);
    m_bHasReachedEnd = reached;
    ZASSERT((0 <= m_t && m_t <= 1), "oops");
    if (reached && m_returningToStaticPath) {
      std::printf("linking up with static path\n");
      m_returningToStaticPath = 0;
      m_OnStaticPath = 1;
      // The direction has to be restored before the walk below, which uses it.
      m_FollowPathDirection = m_StaticFollowDirection != 0.0f;
      deleteDynamicPath();
      setDynamicPath(nullptr);
      if (m_pStaticPath) {
        // A walk of distance 0 from the saved T moves nothing along the path but refreshes
        // position and direction from the static path.
        m_t = walkPath(*m_pStaticPath, 0.0f, m_lastStaticT, m_PathPosition, m_PathDirection, m_FollowPathDirection,
                       reached);
        ZASSERT((0 <= m_t && m_t <= 1), "oops");
      }
      m_bHasReachedEnd = 1;
    }
  } else if (m_pStaticPath) {
    m_t = walkPath(*m_pStaticPath, worldDist, m_t, m_PathPosition, m_PathDirection, m_FollowPathDirection, reached);
    m_bHasReachedEnd = reached;
    ZASSERT((0 <= m_t && m_t <= 1), "oops");
    m_OnStaticPath = 1;
  }
  return m_t;
}

// ---- the search -----------------------------------------------------------------------------

// The older builds search in PathControlOlder.cpp.
#if !defined(QUIMBLES_OLDER)

bool PathControl::findPath(const ZVec3& start, const ZVec3& end, float /*radius*/, CollisionOctree* octree,
                           SceneEntity* chaser) {
  // Comes first because m_t still holds the static path's T here; a successful search sets it to
  // 1.
  saveStaticPosition();
  delete m_pDynamicPath;
  setDynamicPath(nullptr);
  RWPathSplineEntity* path = SRB_NEW RWPathSplineEntity;
  path->setName("DynPath1");
  // Assigned directly so that m_bDynamicPathValid stays 0 until the search has succeeded; the test
  // after the search relies on that.
  m_pDynamicPath = path;
  m_pOctree = octree;
  m_pEntity = chaser;

  CollisionSphere root;
  // The start's marker covers 0.7 of a ray, 70 units by default. A first end 100 units away with
  // its probe radius of 1 stays clear of it, while a later ray folding back to the start is
  // refused.
  root.setRadius(static_cast<float>(m_SearchRayLength * 0.7));
  root.setPosition(start);
  m_SphereStack.pushItem(&root);
  m_CurrentSearchRayLength = m_SearchRayLength;

  if (!searchTree(0, start, end, 0)) {
    std::printf("search tree failed 01\n");
    delete m_pDynamicPath;
    setDynamicPath(nullptr);
    // Happens when the depth limit is 0: searchTree then succeeds at once without adding a point.
    m_bIsActive = 0;
  } else if (m_pDynamicPath->getPointCount() == 0) {
    std::printf("search tree failed 02\n");
    m_bIsActive = 0;
    delete m_pDynamicPath;
    setDynamicPath(nullptr);
  } else {
    std::printf("search tree successful\n");
    m_bIsActive = 1;
    m_bDynamicPathValid = 1;
    // The search adds its points while unwinding, the farthest first, so the start goes in last
    // and lies at T 1. Hence the walk begins at 1 and runs backwards.
    m_pDynamicPath->addPoint(copyOf(start), false);
    m_FollowPathDirection = 1;
    m_t = 1.0f;
    m_pDynamicPath->initialize();
  }
  // Popped on success and failure alike, so that the next search does not meet this one's root
  // marker.
  m_SphereStack.popItem();

  if (!m_bDynamicPathValid) return false;
  // The order matters: shortcuts are tested between the search's own points, then the remaining
  // path is smoothed, and the smoothed path is put on the ground.
  filterPathForView();
  m_pDynamicPath->smooth(10);
  if (m_pOctree) m_pDynamicPath->moveToGround(m_pOctree, m_pEntity, true);
  m_OnStaticPath = 0;
  return true;
}

#endif  // !QUIMBLES_OLDER

#if !defined(QUIMBLES_VARIANT_EARLY)
// Depth-first search, one leg per level: the direct ray first, then a fan around it. True means
// that the path's points have been added, each level adding its own end after the deeper ones.
// False means that every ray from here failed. m_CurrentSearchRayLength is shared by all levels,
// so a length shortened deep in the tree still holds after returning to a shallower one.
bool PathControl::searchTree(int depth, const ZVec3& searchLocation, const ZVec3& destination, int directionBias) {
  // Running out of depth counts as success, so a path may stop short of the goal. With the default
  // of 4 it has four legs and the start, five points, and the chaser gets nearer before it plans
  // again.
  if (depth >= m_MaxSearchTreeDepth) {
    m_pDynamicPath->setUpPoints(m_MaxSearchTreeDepth + 1);
    return true;
  }
  bool followSearch = true;
  bool closeToTarget = false;
  bool isfloor = false;
  CollisionSphere sphere;

  float distance = (searchLocation - destination).length();
  // Within one ray of the goal the ray shrinks to the distance left, so that it does not
  // overshoot.
  if (distance < m_CurrentSearchRayLength) {
    m_CurrentSearchRayLength = distance;
    closeToTarget = true;
  }

  // The direct ray, level.
  ZVec3 direction = destination - searchLocation;
  direction.y = 0.0f;
  direction.normalize();
  ZVec3 newEnd = searchLocation + direction * m_CurrentSearchRayLength;
  sphere.setRadius(static_cast<float>(m_CurrentSearchRayLength * 0.01));

  if (!testSegment(LineSegment3D(searchLocation, newEnd), isfloor)) {
    followSearch = false;
    if (isfloor) {
      // A step up: the end raised by one ray length, kept raised even when
      // the raised segment is blocked too.
      newEnd.y += m_CurrentSearchRayLength;
      if (testSegment(LineSegment3D(searchLocation, newEnd), isfloor)) followSearch = true;
    }
  }

  if (closeToTarget) {
    if (followSearch) {
      m_pDynamicPath->setUpPoints(m_MaxSearchTreeDepth);
      m_pDynamicPath->addPoint(copyOf(newEnd), false);
      return true;
    }
    // The goal is near but blocked: the ray is halved for the deeper levels and this level goes on
    // to its fan. With a full ray of 100, a length of 40 becomes 20, 10, then 5 on successive
    // blocked tries; at 5, no longer above 6.25, the full length is restored and this branch
    // fails.
    if (m_CurrentSearchRayLength > static_cast<float>(m_SearchRayLength / 16.0)) {
      m_CurrentSearchRayLength *= 0.5f;
    } else {
      m_CurrentSearchRayLength = m_SearchRayLength;
      return false;
    }
  }

  // Visited: the probe around the end meets a marker of this branch.
  auto visited = [this, &sphere]() {
    for (int k = m_SphereStack.size() - 1; k >= 0; --k) {
      if (sphere.IsIntersecting(*m_SphereStack[k], false)) return true;
    }
    return false;
  };

  sphere.setPosition(newEnd);
  if (followSearch && visited()) followSearch = false;

  if (followSearch) {
    sphere.setRadius(static_cast<float>(m_CurrentSearchRayLength * 0.9));
    m_SphereStack.pushItem(&sphere);
    // The marker stays on the stack only while the deeper levels run, so it blocks loops within
    // this branch but not other branches.
    if (searchTree(depth + 1, newEnd, destination, 0)) {
      m_SphereStack.popItem();
      m_pDynamicPath->addPoint(copyOf(newEnd), false);
      return true;
    }
    m_SphereStack.popItem();
  }

  // The fan's base: the direct ray turned half a step per bias level.
  sphere.setRadius(static_cast<float>(m_CurrentSearchRayLength * 0.01));
  // The bias is the fan level that led here, so the fan keeps leaning the same way: after level 3
  // at 10 degrees a step, the base is turned by 15 degrees. The direct ray above ignores the bias.
  const ZVec3 base =
      searchLocation + rotatedY(newEnd - searchLocation, directionBias * m_SearchDeltaAngle / 2.0f);
  const ZVec3 baseRay = base - searchLocation;

  const int maxdiversionlevel = 3;
  // Each fan level is tried once, widely spaced ones first: 1, 4, 7, 10, then 2, 5, 8, 11, then 3,
  // 6, 9, each to both sides. With 10 degree steps that is 10, 40, 70 and 100 degrees before the
  // gaps are filled, 22 rays in all.
  for (int diversionlevel = 0; diversionlevel < maxdiversionlevel; ++diversionlevel) {
    for (int i = diversionlevel + 1; i <= m_SearchRayDiversionLevelCount; i += maxdiversionlevel) {
      for (int side = 0; side < 2; ++side) {
        const int level = side == 0 ? i : -i;
        ZVec3 candidate = searchLocation + rotatedY(baseRay, level * m_SearchDeltaAngle);
        followSearch = true;
        if (!testSegment(LineSegment3D(searchLocation, candidate), isfloor)) {
          followSearch = false;
          if (isfloor) {
            // A candidate blocked by floor is tried again one ray length higher, and the raised
            // end replaces it only if that way is free.
            ZVec3 raised = candidate;
            raised.y += m_CurrentSearchRayLength;
            if (testSegment(LineSegment3D(searchLocation, raised), isfloor)) {
              followSearch = true;
              candidate = raised;
            }
          }
        }
        sphere.setPosition(candidate);
        if (followSearch && visited()) followSearch = false;
        if (followSearch) {
          // The marker radius stays on the sphere for the later candidates'
          // visited tests.
          sphere.setRadius(static_cast<float>(m_CurrentSearchRayLength * 0.9));
          m_SphereStack.pushItem(&sphere);
          if (searchTree(depth + 1, candidate, destination, level)) {
            m_SphereStack.popItem();
            m_pDynamicPath->addPoint(copyOf(candidate), false);
            return true;
          }
          m_SphereStack.popItem();
        }
      }
    }
  }
  return false;
}

#endif  // !QUIMBLES_VARIANT_EARLY

// True when neither the entity test nor the octree blocks the segment. isfloor has a meaning only
// on false: it tells whether the nearest blocker is a floor polygon, which the search may try to
// climb.
bool PathControl::testSegment(LineSegment3D segment, bool& isfloor) {
  const ZVec3 start = segment.getStart();
  ZVec3 dir = segment.getEnd() - start;
  const float origLength = dir.length();
  const float origLength2 = dir.lengthSquared();
  const bool degenerateSegment = origLength2 <= 0.00001f;
  dir.normalize();
  const ZVec3 step = dir * static_cast<float>(origLength / 10.0);
  isfloor = false;

  bool entityHit = false;
  ZVec3 entityPoint = start;
  if (m_pEntity) {
    // At most ten probes, whatever rounding does to the walk's end test.
    for (int k = 1; k <= 10; ++k) {
      ZVec3 probe = start + step * static_cast<float>(k);
      // The end itself is normally not probed: a segment of 100 is probed at 10, 20 and so on up
      // to 90. A segment of almost no length gets a single probe next to its start.
      if (!degenerateSegment && (probe - start).lengthSquared() >= origLength2) break;
      if (m_pEntity->checkPointEntityCollision(probe, &isfloor)) {
        entityHit = true;
        entityPoint = probe;
        isfloor = false;
        break;
      }
      if (degenerateSegment) break;
    }
  }

  PlanarCollisionPrimitive* polygon = nullptr;
  if (m_pOctree) {
    ZVec3 hit;
    float t = 0.0f;
    polygon = m_pOctree->getFirstLineSegmentIntersection(hit, t, segment);
    if (polygon) {
      // An entity hit counts as no floor, so the polygon decides isfloor only when it is nearer or
      // the only hit. A normal with y above 0.7 leans less than about 45 degrees from the
      // vertical.
      const bool polygonNearer = (hit - start).lengthSquared() < (entityPoint - start).lengthSquared();
      if (!entityHit || polygonNearer) isfloor = polygon->getNormal().y > static_cast<float>(0.7);
    }
  }
  return !entityHit && !polygon;
}

// Drops points that a free straight line can skip, trying the farthest point first. If point 0
// sees point 3 of five, points 1 and 2 go, leaving 0, 3 and 4, and the scan continues from the old
// point 3. The first and last points always stay.
void PathControl::filterPathForView() {
  if (!m_pDynamicPath || m_pDynamicPath->getPointCount() < 3) return;
  bool isfloor = false;
  for (int i = 0; i < m_pDynamicPath->getPointCount(); ++i) {
    for (int j = m_pDynamicPath->getPointCount() - 1; i + 1 < j; --j) {
      if (testSegment(LineSegment3D(*m_pDynamicPath->getPoint(i), *m_pDynamicPath->getPoint(j)), isfloor)) {
        // The index stays at i + 1 because each removal moves the next point into that place.
        for (int k = 0; k < j - i - 1; ++k) m_pDynamicPath->removePoint(i + 1);
        break;
      }
    }
  }
}

// Plans a single leg if the way is free. On failure the new, empty path stays in place marked
// invalid, so followPath stands still until another plan is made. m_FollowPathDirection is not set
// here, though the points run from goal to start as in findPath.
bool PathControl::makeStraightPath(const ZVec3& start, const ZVec3& end, float /*radius*/, CollisionOctree* octree,
                                   SceneEntity* chaser) {
  saveStaticPosition();
  newDynamicPath();
  m_pOctree = octree;
  m_pEntity = chaser;
  if (!hasLineOfSight(start, end)) {
    m_bDynamicPathValid = 0;
    return false;
  }
  ZVec3 unit = end - start;
  const float length2 = unit.lengthSquared();
  unit.normalize();
  if (m_pEntity) {
    for (int k = 1;; ++k) {
      // The line of sight covers only the octree, so entity collisions are probed every 50 units:
      // at 50 and 100 for a length of 120. A way of 50 units or less gets no probe.
      ZVec3 probe = start + unit * (50.0f * static_cast<float>(k));
      if ((probe - start).lengthSquared() >= length2) break;
      if (m_pEntity->checkPointEntityCollision(probe, nullptr)) {
        m_bDynamicPathValid = 0;
        return false;
      }
    }
  }
  m_pDynamicPath->setUpPoints(2);
  m_pDynamicPath->addPoint(copyOf(end), false);
  m_pDynamicPath->addPoint(copyOf(start), false);
  m_pDynamicPath->smooth(10);
  if (m_pOctree) m_pDynamicPath->moveToGround(m_pOctree, m_pEntity, true);
  m_OnStaticPath = 0;
  m_bDynamicPathValid = 1;
  m_bIsActive = 1;
  m_t = 1.0f;
  return true;
}

// Tests the octree alone, not entities. Without an octree every line counts as free.
bool PathControl::hasLineOfSight(const ZVec3& start, const ZVec3& end) {
  if (!m_pOctree) return true;
  ZVec3 hit;
  float t = 0.0f;
  return m_pOctree->getFirstLineSegmentIntersection(hit, t, LineSegment3D(start, end)) == nullptr;
}

// Does nothing without a static path. The goal is the static path's point at the saved T, raised
// by 50 units.
void PathControl::returnToStaticPath(ZVec3& startPos, float radius, CollisionOctree* octree, SceneEntity* entity) {
  std::printf("PathControl::returnToStaticPath\n");
  if (!m_pStaticPath) return;
  ZVec3 target = m_pStaticPath->getPos(m_lastStaticT);
  target.y += 50.0f;
  // Returning only when there is a path back: a failed search leaves the
  // control halted, and a later plan's end must not link to the static
  // path.
#if defined(QUIMBLES_OLDER)
  (void)entity;
  if (findPath(startPos, target, radius, octree)) {
    m_returningToStaticPath = 1;
  } else if (m_pStaticPath && (target - startPos).length() < m_SearchRayLength) {
    // Within one ray of the point left: this search makes no path there (a
    // path needs two points besides the start), so the walker would stand
    // for good. It is back already: onto the static path at the T it left,
    // as the end of a path back links up.
    std::printf("linking up with static path\n");
    m_OnStaticPath = 1;
    m_FollowPathDirection = m_StaticFollowDirection != 0.0f;
    deleteDynamicPath();
    setDynamicPath(nullptr);
    bool reached = false;
    m_t = walkPath(*m_pStaticPath, 0.0f, m_lastStaticT, m_PathPosition, m_PathDirection, m_FollowPathDirection,
                   reached);
    // The failed search has halted the control, and followPath would return at its first test
    // without this.
    m_bIsActive = 1;
  }
#else
  if (findPath(startPos, target, radius, octree, entity)) m_returningToStaticPath = 1;
#endif
}

void PathControl::setT(float t) {
  ZASSERT((0 <= t && t <= 1), "oops");
  m_t = t;
}

// m_t is left as it is, so a caller wanting another starting place uses setT. A dynamic path, if
// there is one, still takes precedence in followPath.
void PathControl::setStaticPath(PathEntity* path) {
  m_pStaticPath = path;
  if (path) {
    m_OnStaticPath = 1;
    m_bIsActive = 1;
  }
}

// Abandons the way back: the saved T and direction are reset to the path's start and forwards, and
// with the dynamic path gone followPath uses the static path again, if there is one.
void PathControl::stopReturningToPath() {
  if (m_pStaticPath) m_OnStaticPath = 1;
  m_lastStaticT = 0.0f;
  m_StaticFollowDirection = 0.0f;
  m_returningToStaticPath = 0;
  deleteDynamicPath();
}
