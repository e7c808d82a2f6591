// EntityChaser: an entity's chase behaviour (owned by the entity): it
// drives the chaser's path control towards another entity, leaves a trail
// of crumbs where the target went and returns to the designer path
// afterwards.
//
// Plans go through the chaser's path control: a straight line where the way
// is free, the target's crumbs when it is not, the control's ray-fan search
// last. A target in another zone is reached through at most two portals.
// The chaser records its own route zone by zone and retraces it backwards
// on returnToPath, then searches back onto its designer path. update and
// endReturn are virtual so that the entity's calls can be observed. Main
// thread only.
//
// The route and the trail are kept newest first and bounded: at most
// kMaxRoutePoints sampled route points and kMaxCrumbs crumbs, the oldest
// entry reused once full. The movie-item build (QUIMBLES_VARIANT_LATE3)
// keeps both in singly linked lists of positions (its crumbs carry no
// zone), where the oldest entry is reached by a walk from the head; the
// bounds are the same, so a long chase neither grows them nor loses a
// recent point.
#pragma once
#include <cstdint>

#include "ZDList.h"
#include "ZSList.h"
#include "ZVec3.h"

class GameTimer;
class SceneEntity;
class PathControl;
class PathEntity;
class WayPointEntity;
class ZoneConnection;
class CollisionOctree;
class Zone;

#if !defined(QUIMBLES_VARIANT_LATE3)
// A point on the chased entity's trail.
struct Crumb {
  ZVec3 m_Position;
  Zone* m_pZone;
};
#endif

class EntityChaser {
 public:
  // The route's sampled points and the trail's crumbs kept at most.
  static constexpr int kMaxRoutePoints = 100;
  static constexpr int kMaxCrumbs = 31;

  EntityChaser();
  // Ends a running return to the designer path first.
  virtual ~EntityChaser();
  EntityChaser(const EntityChaser&) = delete;
  EntityChaser& operator=(const EntityChaser&) = delete;

  // Begins a chase (a fresh return waypoint, route and trail). Without a
  // chaser entity only the chase flags change.
  void start();
  // One frame of chasing or returning.
  virtual void update(const GameTimer& timer);
  // The return waypoint becomes the target; the route is retraced.
  void returnToPath();
  void startReturn();
  // Ends the return to the designer path: the return and the trail are
  // dropped.
  virtual void endReturn();

  void setPathControl(PathControl* pathControl) { m_pPathControl = pathControl; }
  void setChaseTarget(SceneEntity* target) { m_pChaseTarget = target; }
  SceneEntity* getChaseTarget() const { return m_pChaseTarget; }
  void setChaser(SceneEntity* chaser) { m_pChaser = chaser; }
  SceneEntity* getChaser() const { return m_pChaser; }
  PathControl* getPathControl() const { return m_pPathControl; }
  void setCaughtRadius(float radius) { m_TargetCaughtRadius = radius; }
  float getCaughtRadius() const { return m_TargetCaughtRadius; }
  bool isReturningToPath() const { return m_bReturningToPath != 0; }
  // True when there is a path control and it has a dynamic path.
  bool hasPathToTarget() const;
  bool isCaught() const { return m_Caught != 0; }
  bool isActive() const { return m_Active != 0; }
  int crumbCount() const { return m_CrumbList.getNumItems(); }
  int routePointCount() const { return m_NewPoints.getNumItems(); }
  int returnPathCount() const { return m_ReturnPathStack.getNumItems(); }
  ZoneConnection* getConnectionTarget() const { return m_pConnectionTarget; }
  // The distance the goal may move before a re-plan, for a chaser d away
  // from it.
  static float repathRadius(float repathScale, float d);

 protected:
#if defined(QUIMBLES_VARIANT_LATE3)
  typedef ZVec3* CrumbItem;
  typedef ZSList<ZVec3*> PointList;
  typedef ZSList<CrumbItem> CrumbList;
  typedef ZSListIterator<CrumbItem> CrumbIterator;
#else
  typedef Crumb* CrumbItem;
  typedef ZDList<ZVec3*> PointList;
  typedef ZDList<CrumbItem> CrumbList;
  typedef ZDListIterator<CrumbItem> CrumbIterator;
#endif

  // Plans towards the current goal (portal, target, crumbs, search).
  void findPath();
  // findPath, then the plan followed from t 1 towards 0.
  void plan();
  // The portal search from `zone` at `position`; sets m_pConnectionTarget
  // at depth 0.
  bool findZoneConnection(Zone* zone, const ZVec3& position, int depth, float lengthSoFar);
  // The portal search from the chaser, planning when it finds a way.
  void searchZonesAndPlan();
  // m_NewPoints made into a path (newest first); the route ends empty.
  PathEntity* createReturnPath();
  void processReturnPath();
  void processCrumbTrail();
  void emptyCrumbTrail();
  void clearReturnStack();
  void deleteRoutePoints();
  void deleteDynamicPath();
  void dropReturnTarget();
  CollisionOctree* chaserOctree() const;
  bool targetInChaserZone() const;

  SceneEntity* m_pChaseTarget;
  SceneEntity* m_pChaser;
  float m_TargetRepathRadius;
  PathControl* m_pPathControl;
  ZVec3 m_TargetTestPosition;
  float m_TargetCaughtRadius;
  uint8_t m_Caught;
  uint8_t m_Active;
  SceneEntity* m_pIntermediateTarget;
  ZoneConnection* m_pConnectionTarget;
  uint8_t m_bReturningToPath;
  WayPointEntity* m_pReturnTarget;
  ZSList<PathEntity*> m_ReturnPathStack;
  PointList m_NewPoints;
  CollisionOctree* m_LastReturnPathOctree;
  CrumbList m_CrumbList;
  int m_SampleTimer;
  uint8_t m_bChase2d;
  ZVec3 m_TargetPos;
  uint8_t m_bChaserInNewZone;
  float m_MinPathLength;
};

// The chaser's layout in each form (route and trail as doubly or singly
// linked lists; the older builds' three-float vector).
#if defined(QUIMBLES_VARIANT_LATE3)
static_assert(sizeof(EntityChaser) == 256, "the movie-item build's chaser: singly linked route and trail");
#elif defined(QUIMBLES_OLDER)
static_assert(sizeof(EntityChaser) == 248, "the older builds' chaser: three-float vectors");
#else
static_assert(sizeof(EntityChaser) == 272, "the chaser: doubly linked route and trail");
#endif
