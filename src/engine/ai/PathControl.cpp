/*
 * Holds the state of an entity's path following: its defaults, the switch onto a static path and
 * the return from a dynamic one. Following itself does nothing here, so position and t change only
 * through the accessors.
 */
#include "PathControl.h"

#include "PathEntity.h"
#include "ZCore.h"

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

// Only the dynamic path is owned; the static path is left alone.
PathControl::~PathControl() { delete m_pDynamicPath; }

// Following a path needs the path entities and the path search of the AI;
// until they exist the control stays where it is.
void PathControl::followPath(const GameTimer&) {}

void PathControl::setT(float t) {
  ZASSERT((0 <= t && t <= 1), "oops");
  m_t = t;
}

void PathControl::setStaticPath(PathEntity* path) {
  m_pStaticPath = path;
  if (path) {
    m_OnStaticPath = 1;
    m_bIsActive = 1;
  }
}

// m_t keeps its value. The dynamic pointer is cleared after the delete because the destructor
// deletes it again.
void PathControl::stopReturningToPath() {
  if (m_pStaticPath) m_OnStaticPath = 1;
  m_lastStaticT = 0.0f;
  m_StaticFollowDirection = 0.0f;
  m_returningToStaticPath = 0;
  delete m_pDynamicPath;
  m_pDynamicPath = nullptr;
}
