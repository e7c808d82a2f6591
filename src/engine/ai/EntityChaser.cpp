/*
 * Holds the state of a chase and frees what it owns. The return path, the trail of crumbs and the
 * new points are lists of pointers; endReturn drops the first two, and the destructor also deletes
 * the points.
 */
#include "EntityChaser.h"
#include "PathControl.h"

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

EntityChaser::~EntityChaser() {
  // Inside a destructor a virtual call resolves to this class, so an override of endReturn in a
  // derived class is not run here.
  if (m_bReturningToPath) endReturn();
  // Points and crumbs are the chaser's own records.
  ZVec3* point = nullptr;
  while (!m_NewPoints.isEmpty()) {
    m_NewPoints.removeFromHead(&point);
    delete point;
  }
  Crumb* crumb = nullptr;
  // Already empty if endReturn ran above.
  while (!m_CrumbList.isEmpty()) {
    m_CrumbList.removeFromHead(&crumb);
    delete crumb;
  }
}

// Chasing needs the path search of the AI; until it exists the chase does
// not advance.
void EntityChaser::update(const GameTimer&) {}

void EntityChaser::endReturn() {
  m_bReturningToPath = 0;
  m_pReturnTarget = nullptr;
  // Only the list is emptied: its PathEntity objects are not deleted, unlike the crumbs below.
  m_ReturnPathStack.empty();
  Crumb* crumb = nullptr;
  while (!m_CrumbList.isEmpty()) {
    m_CrumbList.removeFromHead(&crumb);
    delete crumb;
  }
}

bool EntityChaser::hasPathToTarget() const { return m_pPathControl && m_pPathControl->getDynamicPath() != nullptr; }
