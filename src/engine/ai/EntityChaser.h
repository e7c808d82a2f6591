// EntityChaser: an entity's chase behaviour (owned by the entity): it
// drives the chaser's path control towards another entity, leaves a trail
// of crumbs where the target went and returns to the designer path
// afterwards.
//
// This is the record with its defaults, the hand-over of the path control
// and the end of a return. The per-frame chase (update) comes with the AI's
// chase code; update and endReturn are virtual so that the entity's calls
// can be observed.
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

// A point on the chased entity's trail.
struct Crumb {
  ZVec3 m_Position;
  Zone* m_pZone;
};

class EntityChaser {
 public:
  EntityChaser();
  // Ends a running return to the designer path first.
  virtual ~EntityChaser();
  EntityChaser(const EntityChaser&) = delete;
  EntityChaser& operator=(const EntityChaser&) = delete;

  // Advances the chase by one frame.
  virtual void update(const GameTimer& timer);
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
  bool isReturningToPath() const { return m_bReturningToPath != 0; }
  // True when there is a path control and it has a dynamic path.
  bool hasPathToTarget() const;

 protected:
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
  ZDList<ZVec3*> m_NewPoints;
  CollisionOctree* m_LastReturnPathOctree;
  ZDList<Crumb*> m_CrumbList;
  int m_SampleTimer;
  uint8_t m_bChase2d;
  ZVec3 m_TargetPos;
  uint8_t m_bChaserInNewZone;
  float m_MinPathLength;
};
