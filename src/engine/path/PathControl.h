// PathControl: an entity's path follower (owned by the entity). It follows
// the designer's static path or a dynamic path it searched itself, keeping
// the path parameter t (0 at the path's start, 1 at its end), the follow
// speed and direction and the position and direction reached.
//
// The dynamic path is searched by a recursive fan of rays from the start
// towards the end, each ray tested against the level's collision octree and
// against the entities the moving entity may touch; the finished path runs
// from the point farthest along the search (t 0) back to the start (t 1)
// and is followed from t 1 towards 0. Main thread only; a search runs to
// its end inside one call.
#pragma once
#include <cstdint>

#include "ZArray.h"
#include "ZVec3.h"

class GameTimer;
class PathEntity;
class CollisionOctree;
class CollisionSphere;
class SceneEntity;
class LineSegment3D;

class PathControl {
 public:
  PathControl();
  virtual ~PathControl();
  PathControl(const PathControl&) = delete;
  PathControl& operator=(const PathControl&) = delete;

  // Advances the following by the frame's time (speed x 100 units per
  // second); virtual so that the entity's calls can be observed. The new t.
  virtual float followPath(const GameTimer& timer);
  // Advances `worldDist` along the path followed; the new t. A returning
  // control that reaches the end of its dynamic path links up with its
  // static path at the saved t (hasReachedEnd true for that step).
  float followPath(float worldDist);

  // Searches a dynamic path from start towards end and follows it; false
  // (the control halted, no dynamic path) when the search finds none.
  // `radius` is not used. Without an octree every segment is free and the
  // path is not dropped to the ground.
#if defined(QUIMBLES_OLDER)
  // The older builds' search (PathControlOlder.cpp): the one dynamic path
  // "DynPath1" (made on the first search and put in the level's entity
  // list, reused after) gets the points from the end back to the start and
  // is followed from t 1 towards 0. The third argument is not read. True
  // when the path is valid (two points or more).
  bool findPath(const ZVec3& start, const ZVec3& end, float unused, CollisionOctree* octree);
#else
  bool findPath(const ZVec3& start, const ZVec3& end, float radius, CollisionOctree* octree, SceneEntity* chaser);
#endif
  // A two-point dynamic path from start to end when the straight line is
  // free of level polygons and entities. The caller sets the follow
  // direction. False leaves an empty dynamic path the caller must replace
  // before the next follow step.
  bool makeStraightPath(const ZVec3& start, const ZVec3& end, float radius, CollisionOctree* octree,
                        SceneEntity* chaser);
  // Searches back to the static path's point at the saved t (50 above it);
  // the control returns only when the search succeeded.
  void returnToStaticPath(ZVec3& startPos, float radius, CollisionOctree* octree, SceneEntity* entity);
  // True when the segment meets no polygon of the octree (no octree: true).
  bool hasLineOfSight(const ZVec3& start, const ZVec3& end);
  // A path sets the dynamic path valid and the control active; null clears
  // the valid flag. The path replaced is not deleted.
  void setDynamicPath(PathEntity* path);
  // Deletes the dynamic path (none after). In the older builds the path
  // that the search put in the level's entity list is taken out of it
  // first, or left alone when the level has already deleted it.
  void deleteDynamicPath();
  // Removes from the dynamic path the points a free shortcut makes
  // unnecessary (first and last kept); probes with the entity of the last
  // search or straight path.
  void filterPathForView();
  void setOctree(CollisionOctree* octree) { m_pOctree = octree; }
  CollisionOctree* getOctree() const { return m_pOctree; }
  bool isDynamicPathValid() const { return m_bDynamicPathValid != 0; }
  bool isReturningToStaticPath() const { return m_returningToStaticPath != 0; }
  float getCurrentSearchRayLength() const { return m_CurrentSearchRayLength; }

  bool isActive() const { return m_bIsActive != 0; }
  bool isOnStaticPath() const { return m_OnStaticPath != 0; }
  bool hasReachedEnd() const { return m_bHasReachedEnd != 0; }
  void setReachedEnd(bool on) { m_bHasReachedEnd = on; }
  void setFollowSpeed(float speed) { m_FollowSpeed = speed; }
  float getFollowSpeed() const { return m_FollowSpeed; }
  ZVec3& getPathDirection() { return m_PathDirection; }
  ZVec3& getPathPosition() { return m_PathPosition; }
  float getT() const { return m_t; }
  // The value must lie in 0..1 (checked by assertion); it is stored all the
  // same.
  void setT(float t);
  bool getFollowPathDirection() const { return m_FollowPathDirection != 0; }
  void setFollowPathDirection(bool backwards) { m_FollowPathDirection = backwards; }
  PathEntity* getStaticPath() const { return m_pStaticPath; }
  PathEntity* getDynamicPath() const { return m_pDynamicPath; }
  // A path also makes the control active and on its static path; null
  // leaves both flags.
  void setStaticPath(PathEntity* path);
  // Back on the static path (when there is one), not returning; the
  // dynamic path is deleted.
  void stopReturningToPath();
  void setSearchRayLength(float length) { m_SearchRayLength = length; }
  float getSearchRayLength() const { return m_SearchRayLength; }
  int getMaxSearchTreeDepth() const { return m_MaxSearchTreeDepth; }

 protected:
  // One level of the search: true when it or a nested level put points
  // into the dynamic path.
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's search (PathControlOlder.cpp): a ray towards the
  // target, then a fan of rays turned by +-i x m_SearchDeltaAngle; the end
  // of each ray of the way found is stored, nearest the target first, in
  // the slots that the last level gives the dynamic path.
  bool searchTree(int depth, const ZVec3& from, const ZVec3& target);
  // The oldest build's ray test from `from` to `end`: clear when the octree
  // has no polygon on it; a floor-like polygon (normal y above 0.7) is
  // stepped over by raising `end` by one ray length, clear when that ray
  // meets nothing.
  bool rayIsClear(const ZVec3& from, ZVec3& end);
  // Stores a copy of `point` in the dynamic path's next slot; false when the
  // slots are all used.
  bool storeSearchPoint(const ZVec3& point);
#else
  bool searchTree(int depth, const ZVec3& searchLocation, const ZVec3& destination, int directionBias);
#endif
  // True when the segment is free of entities (probed along it) and of
  // level polygons; isfloor tells that the blocking polygon was floor-like.
  bool testSegment(LineSegment3D segment, bool& isfloor);
  // The dynamic path deleted and replaced by a new empty "DynPath1".
  void newDynamicPath();
  // The static t and follow direction saved when on the static path.
  void saveStaticPosition();

  PathEntity* m_pDynamicPath;
  PathEntity* m_pStaticPath;
  float m_t;
  float m_FollowSpeed;
  float m_SearchDeltaAngle;
  int m_SearchRayDiversionLevelCount;
  int m_MaxSearchTreeDepth;
  float m_SearchRayLength;
  float m_CurrentSearchRayLength;
  uint8_t m_FollowPathDirection;
  ZVec3 m_PathPosition;
  ZVec3 m_PathDirection;
  CollisionOctree* m_pOctree;
  ZArray<CollisionSphere*> m_SphereStack;
  uint8_t m_bHasReachedEnd;
  uint8_t m_bDynamicPathValid;
  uint8_t m_OnStaticPath;
  float m_lastStaticT;
  float m_StaticFollowDirection;
  uint8_t m_returningToStaticPath;
  uint8_t m_bIsActive;
  SceneEntity* m_pEntity;
#if defined(QUIMBLES_OLDER)
  // The dynamic path this control put in the level's entity list (the
  // level owns it), whether or not it is the one followed now.
  PathEntity* m_pLevelPath = nullptr;
#endif
};
