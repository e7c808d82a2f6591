/*
 * Steers one entity after another and later walks it back along the way it came. While chasing,
 * update samples the target's positions into a crumb trail and the chaser's own into a route, and
 * replans when the target has moved far enough or the current path is used up. When the chaser
 * changes zone, the route so far is turned into a return path and stacked; returning pops those
 * paths one by one. Both modes drive the same path control and its single dynamic path, so each
 * switch deletes the old path first. start must run before update does anything useful, since it
 * finds the path control and sets the active flag.
 */
#include "EntityChaser.h"

#include <cstdio>

#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "RWPathSplineEntity.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "WayPointEntity.h"
#include "ZCore.h"
#include "Zone.h"
#include "ZoneConnection.h"

namespace {

// Gives an empty string for null, so the %s in the messages gets a valid pointer; startReturn
// prints before it has tested the chaser.
const char* nameOf(SceneEntity* e) { return e ? e->getName().getAsChar() : ""; }

// The route and the trail in either list form: newest at the head.
template <class T>
void pushNewest(ZDList<T>& list, const T& item) {
  list.insertItemAtHead(item);
}
template <class T>
void pushNewest(ZSList<T>& list, const T& item) {
  list.insertItem(item);
}

// The list must hold an item; both callers test isEmpty first.
template <class T>
T newestOf(const ZDList<T>& list) {
  ZDListIterator<T> it(list);
  it.first();
  return it.currentItem();
}
template <class T>
T newestOf(const ZSList<T>& list) {
  // The iterator is read as constructed, without first(), so this relies on it starting at the
  // head.
  ZSListIterator<T> it(list);
  return it.currentItem();
}

// Unlinks the oldest item (the tail) and hands it out; false on an empty
// list.
template <class T>
bool takeOldest(ZDList<T>& list, T* item) {
  return list.removeFromTail(item);
}
// A singly linked list keeps no tail: the walk stands on the last node,
// whose predecessor the iterator then knows, and removes it there.
template <class T>
bool takeOldest(ZSList<T>& list, T* item) {
  const int count = list.getNumItems();
  if (count <= 0) return false;
  ZSListIterator<T> it(list);
  // With three items the loop takes two steps and stops on the third, the oldest.
  for (int i = 1; i < count && !it.isDone(); ++i) it.next();
  return it.removeCurrent(item);
}

#if defined(QUIMBLES_VARIANT_LATE3)
// This build's crumbs are bare positions.
const ZVec3& crumbPosition(const ZVec3* crumb) { return *crumb; }
ZVec3* newCrumb() { return SRB_NEW ZVec3; }
// The zone is dropped here, but stays in the signature so that processCrumbTrail can make the same
// call in either build.
void setCrumb(ZVec3* crumb, const ZVec3& at, Zone*) { *crumb = at; }
#else
const ZVec3& crumbPosition(const Crumb* crumb) { return crumb->m_Position; }
Crumb* newCrumb() { return SRB_NEW Crumb; }
void setCrumb(Crumb* crumb, const ZVec3& at, Zone* zone) {
  crumb->m_Position = at;
  crumb->m_pZone = zone;
}
#endif

}  // namespace

EntityChaser::EntityChaser()
    : m_pChaseTarget(nullptr),
      m_pChaser(nullptr),
      m_TargetRepathRadius(400.0f),
      m_pPathControl(nullptr),
      m_TargetTestPosition(0.0f, 0.0f, 0.0f),
      m_TargetCaughtRadius(100.0f),
      m_Caught(0),
      m_Active(0),
      m_pIntermediateTarget(nullptr),
      m_pConnectionTarget(nullptr),
      m_bReturningToPath(0),
      m_pReturnTarget(nullptr),
      m_ReturnPathStack(nullptr),
      m_NewPoints(nullptr),
      m_LastReturnPathOctree(nullptr),
      m_CrumbList(nullptr),
      m_SampleTimer(0),
      m_bChase2d(0),
      m_TargetPos(0.0f, 0.0f, 0.0f),
      m_bChaserInNewZone(0),
      m_MinPathLength(0.0f) {}

// endReturn reads the chaser's name and works on the path control, so both must still exist at
// this point if their pointers are set. The control itself is not deleted here, as the chaser owns
// it.
EntityChaser::~EntityChaser() {
  endReturn();
  m_pReturnTarget = nullptr;
}

// ---- small steps ------------------------------------------------------------------------------

CollisionOctree* EntityChaser::chaserOctree() const {
  Zone* zone = m_pChaser ? m_pChaser->getZone() : nullptr;
  return zone ? zone->getCollisionOctree() : nullptr;
}

// Compares zone pointers only, so it is also true when neither entity has a zone.
bool EntityChaser::targetInChaserZone() const {
  return m_pChaseTarget && m_pChaser && m_pChaseTarget->getZone() == m_pChaser->getZone();
}

// The pointer is cleared after the deletion because findPath and hasPathToTarget take a non-null
// dynamic path to mean that there is one to follow.
void EntityChaser::deleteDynamicPath() {
  if (!m_pPathControl) return;
  m_pPathControl->deleteDynamicPath();
  m_pPathControl->setDynamicPath(nullptr);
}

// The list owns its points until createReturnPath moves them into a path, so they are deleted here
// only while still listed.
void EntityChaser::deleteRoutePoints() {
  ZVec3* point = nullptr;
  while (!m_NewPoints.isEmpty()) {
    m_NewPoints.removeFromHead(&point);
    delete point;
  }
}

void EntityChaser::emptyCrumbTrail() {
  CrumbItem crumb = nullptr;
  while (!m_CrumbList.isEmpty()) {
    m_CrumbList.removeFromHead(&crumb);
    delete crumb;
  }
}

// Deletes only the paths still waiting. The one being walked has been popped and belongs to the
// path control's dynamic path, which deleteDynamicPath handles.
void EntityChaser::clearReturnStack() {
  PathEntity* path = nullptr;
  while (!m_ReturnPathStack.isEmpty()) {
    m_ReturnPathStack.removeFromHead(&path);
    delete path;
  }
}

void EntityChaser::dropReturnTarget() {
  if (!m_pReturnTarget) return;
  m_pReturnTarget->setZone(nullptr);
  delete m_pReturnTarget;
  m_pReturnTarget = nullptr;
}

// Near the target the radius is d / 10 plus a tenth of the scale; beyond ten times the scale it is
// the scale itself. With a scale of 400, d = 1000 gives 400 * (0.25 + 0.1) = 140, and d = 5000
// gives 400. A close target thus triggers a new plan after a smaller move.
float EntityChaser::repathRadius(float repathScale, float d) {
  if (d <= 10.0f * repathScale) return static_cast<float>(repathScale * (d / (10.0 * repathScale) + 0.1));
  return repathScale;
}

// A chase path is followed from T = 1 down to 0, and update plans again at 0. Return paths run the
// other way, from 0 to 1.
void EntityChaser::plan() {
  findPath();
  if (m_pPathControl) {
    m_pPathControl->setFollowPathDirection(true);
    m_pPathControl->setT(1.0f);
  }
}

// Resets the shortest length first, since findZoneConnection accepts only routes shorter than it
// and would otherwise measure against the previous search. On failure the old connection is
// cleared, so update searches again next time.
void EntityChaser::searchZonesAndPlan() {
  m_MinPathLength = 1e7f;
  if (findZoneConnection(m_pChaser->getZone(), m_pChaser->getPosition(), 0, 0.0f))
    plan();
  else
    m_pConnectionTarget = nullptr;
}

// ---- start ------------------------------------------------------------------------------------

void EntityChaser::start() {
  if (m_pChaser) {
    if (!m_pPathControl) {
      // The entity's own control when it has one (it owns it either way).
      if (!m_pChaser->getPathControl()) m_pChaser->setPathControl(SRB_NEW PathControl);
      m_pPathControl = m_pChaser->getPathControl();
    }
    if (m_bReturningToPath) {
      std::printf("Entity Chaser start %s  (m_bReturningToPath tested as TRUE!!!!!!!!!!!!)\n", nameOf(m_pChaser));
      // The part of the return path not yet walked becomes the route again,
      // back to the first point the chaser sees.
      PathEntity* path = m_pPathControl->getDynamicPath();
      const ZVec3 at = m_pChaser->getPosition();
      // Return paths are laid newest point first, so walking from the last index pushes the oldest
      // point first and keeps the newest at the list's head. The points are copied because the
      // path is deleted after the loop.
      for (int i = path ? path->getPointCount() - 1 : -1; i >= 0; --i) {
        const ZVec3 point = *path->getPoint(i);
        pushNewest(m_NewPoints, SRB_NEW ZVec3(point));
        if (m_pPathControl->hasLineOfSight(at, point)) break;
      }
      deleteDynamicPath();
    }
    std::printf("Entity Chaser start %s  (m_bReturningToPath = false)\n", nameOf(m_pChaser));
    m_bReturningToPath = 0;
  }

  if (m_pChaseTarget && m_pChaser && m_pPathControl) {
    if (m_pReturnTarget) {
      dropReturnTarget();
      std::printf("Entity Chaser start 2 %s  (m_bReturningToPath = false)\n", nameOf(m_pChaser));
    }
    // Marks where the chase began; returnToPath later makes this waypoint the chase target.
    m_pReturnTarget = SRB_NEW WayPointEntity;
    m_pReturnTarget->setGlobal(true);
    m_pReturnTarget->setPosition(m_pChaser->getPosition());
    m_pReturnTarget->setZone(m_pChaser->getZone());

    clearReturnStack();
    deleteDynamicPath();
    deleteRoutePoints();
    ZASSERT(m_NewPoints.getNumItems() == 0, "m_NewPoints.getNumItems() ==0");
    m_LastReturnPathOctree = chaserOctree();
    // Seeds the route with the starting position, so a later return path leads back to it as long
    // as the point cap has not recycled it.
    pushNewest(m_NewPoints, SRB_NEW ZVec3(m_pChaser->getPosition()));
    emptyCrumbTrail();
    if (targetInChaserZone())
      plan();
    else
      searchZonesAndPlan();
  }
  m_Active = 1;
  m_Caught = 0;
}

// ---- update -----------------------------------------------------------------------------------

void EntityChaser::update(const GameTimer&) {
  // Cycles through 0 to 4, and positions are sampled at 0, so on every fifth call. It advances
  // even while the chaser is idle.
  m_SampleTimer = (m_SampleTimer + 1) % 5;
  if (!m_Active || !m_pChaseTarget || !m_pChaser || !m_pPathControl) return;
  processCrumbTrail();

  if (m_bReturningToPath) {
    // A return path is finished when T reaches exactly 1; until then nothing is replanned.
    if (m_pPathControl->getT() != 1.0f) return;
    deleteDynamicPath();
    PathEntity* next = nullptr;
    if (!m_ReturnPathStack.isEmpty()) {
      m_ReturnPathStack.removeFromHead(&next);
      m_pPathControl->setDynamicPath(next);
      m_pPathControl->setFollowPathDirection(false);
      m_pPathControl->setT(0.0f);
    } else {
      // The chase target may be the return waypoint itself, so it is cleared before that waypoint
      // is deleted. With no target left, later updates stop at the check near the top.
      m_pChaseTarget = nullptr;
      dropReturnTarget();
      std::printf("Entity Chaser update %s    (m_bReturningToPath = false)\n", nameOf(m_pChaser));
      m_bReturningToPath = 0;
      clearReturnStack();
      deleteDynamicPath();
      ZVec3 at = m_pChaser->getPosition();
      m_pPathControl->returnToStaticPath(at, 100.0f, chaserOctree(), m_pChaser);
    }
    return;
  }

  if (targetInChaserZone() || m_pConnectionTarget) {
    // A zone change is noticed by comparing octrees, against the one the current route was
    // recorded in.
    if (chaserOctree() != m_LastReturnPathOctree) m_bChaserInNewZone = 1;
    // Must run before the flag is cleared below: it uses the flag to close the route of the zone
    // just left.
    processReturnPath();
    if (m_bChaserInNewZone) {
      m_bChaserInNewZone = 0;
      m_pConnectionTarget = nullptr;
      m_LastReturnPathOctree = chaserOctree();
      if (targetInChaserZone())
        plan();
      else
        searchZonesAndPlan();
      return;
    }
    if (!m_pConnectionTarget) {
      m_TargetPos = m_pChaseTarget->getPosition();
      m_bChase2d = 0;
    }
    const float d = (m_TargetPos - m_pChaser->getPosition()).length();
    // On the way to a connection, the distance is to the connection's goal and not to the target,
    // so neither the caught test nor the repath test applies.
    if (m_pConnectionTarget) return;
    if (d < m_TargetCaughtRadius) {
      m_Caught = 1;
      return;
    }
    m_Caught = 0;
    const float moved2 = (m_TargetPos - m_TargetTestPosition).lengthSquared();
    const float r = repathRadius(m_TargetRepathRadius, d);
    // Compares squares to avoid a root. m_TargetTestPosition is the target position findPath last
    // tried to reach directly, so slow drift adds up until it exceeds the radius.
    if (moved2 > r * r || m_pPathControl->getT() == 0.0f) plan();
    return;
  }
  searchZonesAndPlan();
}

// ---- planning ---------------------------------------------------------------------------------

void EntityChaser::findPath() {
  if (!m_pPathControl || !m_pChaser || !m_pChaseTarget) return;
  m_pChaser->checkPathCollision();
  m_pChaser->removeFromPathCollision(m_pChaseTarget);
  CollisionOctree* octree = chaserOctree();
  const ZVec3 from = m_pChaser->getPosition();

  if (m_pConnectionTarget) {
    // Aims 50 units from the connection, against its normal: a connection at z = 200 with normal
    // (0, 0, 1) gives a goal at z = 150.
    const ZVec3 goal = m_pConnectionTarget->getPosition() - m_pConnectionTarget->getNormal() * 50.0f;
    m_TargetTestPosition = goal;
    m_TargetPos = goal;
    if (m_pPathControl->makeStraightPath(from, goal, 50.0f, octree, m_pChaser)) return;
  } else {
    ZVec3 goal = m_pChaseTarget->getPosition();
    m_TargetPos = goal;
    m_bChase2d = 0;
    m_pChaseTarget->checkPathCollision();
    // Straight down from the goal into the target zone's level; a target
    // without zone or octree counts as the ray hitting nothing.
    Zone* targetZone = m_pChaseTarget->getZone();
    CollisionOctree* targetOctree = targetZone ? targetZone->getCollisionOctree() : nullptr;
    CollisionRay ray;
    ray.setOrigin(goal);
    ray.setDirection(ZVec3(0.0f, -1.0f, 0.0f));
    ZVec3 hit;
    float t = 0.0f;
    const bool hits = targetOctree && targetOctree->getFirstRayIntersection(hit, t, ray) != nullptr;
    // The two-point hop path laid at the chaser when the target is out of
    // straight reach.
    auto startHop = [&]() {
      // Both callers make sure there is no dynamic path, so none is replaced here. The points are
      // laid end first: T starts at 1, on the second point, where the chaser stands, and falls
      // towards the point 100 units along z.
      PathEntity* hop = SRB_NEW RWPathSplineEntity;
      m_pPathControl->setDynamicPath(hop);
      hop->setUpPoints(2);
      hop->addPoint(SRB_NEW ZVec3(from.x, from.y, from.z + 100.0f), false);
      hop->addPoint(SRB_NEW ZVec3(from), false);
      m_pPathControl->setFollowPathDirection(true);
      m_pPathControl->setT(1.0f);
      hop->initialize();
      if (octree) hop->moveToGround(octree, m_pChaser, true);
    };
    bool straight = false;
    if (hits && goal.y - hit.y <= 300.0f) {
      straight = true;
    } else if (hits) {
      // The level lies more than 300 below the target, which may be standing on another entity.
      // With the target at y = 1000 and the level at 500, an entity top at 800 is 200 below, so
      // the current path is left as it is; a top at 650 is 350 below, and a hop is laid if there
      // is no path.
      float top = 0.0f;
      if (m_pChaseTarget->findEntityGroundHeight(&top) && goal.y - top < 300.0f) return;
      if (!m_pPathControl->getDynamicPath()) startHop();
      return;
    } else if (m_pPathControl->getDynamicPath()) {
      straight = true;
    } else {
      startHop();
      return;
    }
    if (straight) {
      // Stored before the height is flattened, because update compares it with the target's real
      // position.
      m_TargetTestPosition = goal;
      goal.y = from.y;
      if (m_pPathControl->makeStraightPath(from, goal, 50.0f, octree, m_pChaser)) return;
    }
    // The target's trail, newest first.
    CrumbIterator it(m_CrumbList);
    for (it.first(); !it.isDone(); it.next()) {
      const ZVec3 crumb = crumbPosition(it.currentItem());
      m_TargetPos = crumb;
      // The chaser stands on this crumb's spot, so the older ones lie further back along the trail
      // and are not tried.
      if (crumb.x == from.x && crumb.z == from.z) break;
      // Limits only the climb: with the chaser at y = 100, a crumb at 115 or 40 is tried and one
      // at 120 is skipped.
      if (crumb.y - from.y < 20.0f && m_pPathControl->makeStraightPath(from, crumb, 50.0f, octree, m_pChaser))
        return;
    }
  }
  // The search, aimed at the target itself.
  m_TargetPos = m_pChaseTarget->getPosition();
  const float distance = (m_TargetPos - from).length();
  const int depth = m_pPathControl->getMaxSearchTreeDepth();
  // Lets a search of full depth reach 1.5 times the straight distance: 1200 units at depth 6 gives
  // rays of 300, or 1800 in all. The test on depth avoids a division by zero.
  if (depth > 0) m_pPathControl->setSearchRayLength(static_cast<float>(1.5 * distance / depth));
#if defined(QUIMBLES_OLDER)
  m_pPathControl->findPath(from, m_TargetPos, 50.0f, octree);
#else
  m_pPathControl->findPath(from, m_TargetPos, 50.0f, octree, m_pChaser);
#endif
}

// Depth-first search for the shortest way to the target's zone, measured through the connections'
// centres. It returns true only when it beats m_MinPathLength, so the caller must reset that
// first.
bool EntityChaser::findZoneConnection(Zone* zone, const ZVec3& position, int depth, float lengthSoFar) {
  if (!zone || !m_pChaseTarget) return false;
  if (zone == m_pChaseTarget->getZone()) {
    const float total = lengthSoFar + (m_pChaseTarget->getPosition() - position).length();
    if (total < m_MinPathLength) {
      m_MinPathLength = total;
      return true;
    }
    return false;
  }
  // Comes after the target zone test, so a zone two connections away can still match but is not
  // searched further.
  if (depth >= 2) return false;
  bool found = false;
  ZSListIterator<ZoneConnection*> it(*zone->getConnectionList());
  for (it.first(); !it.isDone(); it.next()) {
    ZoneConnection* connection = it.currentItem();
    const ZVec3 centre = connection->getPosition();
    if (findZoneConnection(connection->getToZone(), centre, depth + 1, lengthSoFar + (position - centre).length())) {
      found = true;
      // Each success is shorter than the last, so the final assignment is the best. For routes of
      // 500, 300 and 400, the first two set the connection and the third is rejected.
      if (depth == 0) m_pConnectionTarget = connection;
    }
  }
  return found;
}

// ---- the return -------------------------------------------------------------------------------

void EntityChaser::returnToPath() {
  m_pChaseTarget = m_pReturnTarget;
  startReturn();
}

void EntityChaser::startReturn() {
  std::printf("Entity Chaser start return %s   (m_bReturningToPath = true)\n", nameOf(m_pChaser));
  m_bReturningToPath = 1;
  m_pConnectionTarget = nullptr;
  m_pIntermediateTarget = nullptr;
  if (m_pChaser && m_pPathControl) {
    pushNewest(m_NewPoints, SRB_NEW ZVec3(m_pChaser->getPosition()));
    // Doubles a lone point, so that the return path is built from at least two.
    if (m_NewPoints.getNumItems() == 1) pushNewest(m_NewPoints, SRB_NEW ZVec3(m_pChaser->getPosition()));
    m_ReturnPathStack.insertItem(createReturnPath());
    // createReturnPath puts the chase path back into the control before returning, so it is
    // deleted here, ahead of the new one being installed.
    deleteDynamicPath();
    PathEntity* path = nullptr;
    m_ReturnPathStack.removeFromHead(&path);
    m_pPathControl->setDynamicPath(path);
    m_pPathControl->setFollowPathDirection(false);
    m_pPathControl->setT(0.0f);
  }
  m_Active = 1;
  m_Caught = 0;
}

PathEntity* EntityChaser::createReturnPath() {
  PathEntity* path = SRB_NEW RWPathSplineEntity;
  // The count is read before the loop below empties the list. Each point then passes to the path
  // and is not deleted here.
  path->setUpPoints(m_NewPoints.getNumItems());
  ZVec3* point = nullptr;
  while (!m_NewPoints.isEmpty()) {
    m_NewPoints.removeFromHead(&point);
    path->addPoint(point, false);
  }
  path->initialize();
  if (m_pPathControl) {
    PathEntity* previous = m_pPathControl->getDynamicPath();
    // Installed only for the filtering, which takes no path argument and works through the
    // control; the previous path goes back in below.
    m_pPathControl->setDynamicPath(path);
    // The points were recorded in this octree's zone, which the chaser may have left already. The
    // control is set to the chaser's current octree afterwards.
    m_pPathControl->setOctree(m_LastReturnPathOctree);
    m_pPathControl->filterPathForView();
    path->smooth(0);
    if (m_LastReturnPathOctree) path->moveToGround(m_LastReturnPathOctree, m_pChaser, true);
    m_pPathControl->setOctree(chaserOctree());
    m_pPathControl->setDynamicPath(previous);
  }
  return path;
}

void EntityChaser::processReturnPath() {
  const bool sampling = m_SampleTimer == 0;
  const ZVec3 at = m_pChaser->getPosition();
  if (sampling) {
    if (m_NewPoints.isEmpty()) {
      pushNewest(m_NewPoints, SRB_NEW ZVec3(at));
    } else if (*newestOf(m_NewPoints) != at) {
      ZVec3* point = nullptr;
      // Below the cap a new point is allocated. At the cap the oldest one is unlinked and its
      // storage reused, so the list stops growing and the earliest part of the route is lost.
      if (m_NewPoints.getNumItems() < kMaxRoutePoints || !takeOldest(m_NewPoints, &point))
        point = SRB_NEW ZVec3;
      *point = at;
      pushNewest(m_NewPoints, point);
    }
  }
  if (m_bChaserInNewZone) {
    // When sampling, the block above has already made the current position the newest point.
    if (!sampling) pushNewest(m_NewPoints, SRB_NEW ZVec3(at));
    PathEntity* path = createReturnPath();
    if (path->getPointCount() > 1)
      m_ReturnPathStack.insertItem(path);
    else
      delete path;
    m_LastReturnPathOctree = chaserOctree();
    // The next zone's route starts where the last one ended, so the stacked paths join up.
    pushNewest(m_NewPoints, SRB_NEW ZVec3(at));
  }
}

void EntityChaser::processCrumbTrail() {
  if (m_SampleTimer != 0) return;
  const ZVec3 at = m_pChaseTarget->getPosition();
  // A target standing still adds no crumbs, which keeps the capped trail for positions that differ
  // from the one before.
  if (!m_CrumbList.isEmpty() && crumbPosition(newestOf(m_CrumbList)) == at) return;
  CrumbItem crumb = nullptr;
  if (m_CrumbList.getNumItems() < kMaxCrumbs || !takeOldest(m_CrumbList, &crumb)) crumb = newCrumb();
  setCrumb(crumb, at, m_pChaseTarget->getZone());
  pushNewest(m_CrumbList, crumb);
}

// Abandons a chase or a return at any stage and frees the waypoint, paths, points and crumbs. It
// leaves m_Active alone.
void EntityChaser::endReturn() {
  if (m_pChaser)
    std::printf("Entity Chaser endreturn %s\n", nameOf(m_pChaser));
  else
    std::printf("Entity Chaser endreturn (empty chaser)\n");
  if (m_pReturnTarget) {
    m_pChaseTarget = nullptr;
    dropReturnTarget();
    if (m_pChaser)
      std::printf("Entity Chaser endreturn 01 %s    (m_bReturningToPath = false)\n", nameOf(m_pChaser));
    else
      std::printf("\nEntity Chaser endreturn empty    (m_bReturningToPath = false)\n");
  }
  m_bReturningToPath = 0;
  clearReturnStack();
  deleteRoutePoints();
  if (m_pPathControl) {
    deleteDynamicPath();
    m_pPathControl->stopReturningToPath();
  }
  emptyCrumbTrail();
}

// Tells only that a dynamic path exists, so it is true during a return as well.
bool EntityChaser::hasPathToTarget() const { return m_pPathControl && m_pPathControl->getDynamicPath() != nullptr; }
