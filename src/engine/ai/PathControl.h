// PathControl: an entity's path follower (owned by the entity). It follows
// the designer's static path or a dynamic path it searched itself, keeping
// the path parameter t (0 at the path's start, 1 at its end), the follow
// speed and direction and the position and direction reached.
//
// This is the record with its defaults and accessors. The per-frame
// following (followPath) and the path search come with the AI's path code;
// they are virtual so that the entity's calls can be observed.
#pragma once
#include <cstdint>

#include "ZArray.h"
#include "ZVec3.h"

class GameTimer;
class PathEntity;
class CollisionOctree;
class CollisionSphere;
class SceneEntity;

class PathControl {
 public:
  PathControl();
  virtual ~PathControl();
  PathControl(const PathControl&) = delete;
  PathControl& operator=(const PathControl&) = delete;

  // Advances the following by the frame's time.
  virtual void followPath(const GameTimer& timer);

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
  int getMaxSearchTreeDepth() const { return m_MaxSearchTreeDepth; }

 protected:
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
};
