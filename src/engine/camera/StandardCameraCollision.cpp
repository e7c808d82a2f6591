// The follow camera's line of sight and collision.
//
// Line of sight. Eight probe segments form a tube of radius view_coll_bound
// around the line from just in front of the eye (20 along the view) to the
// subject's origin: segment i is offset along the camera's up axis turned
// by i x 45 degrees about the view (0 up, 2 -side, 4 down, 6 side). Each is
// tested against the octree of the camera's zone and, when it differs, of
// the subject's zone (a zone without octree, or no zone, sees everything).
//
// When some but not all segments are blocked, the search turns the camera
// about its aim point (the pivot at the aim distance along the view), away
// from the centre c of the blocked run, looking at the pivot all along:
// 5 degree steps until the segment j nearest c is clear, then steps of 1
// degree back until it is blocked again, then 0.2 degrees forward until it
// is clear once more, which leaves the view at the obstacle's edge. Each
// phase takes at most m_maxVisabilityAngle steps. In the last phase the
// segment o opposite j guards against turning into another obstacle: while
// it is blocked the camera is pulled toward the pivot in tenths of the
// distance (ten at most). A search that runs out of steps (or of pulls)
// puts the camera back where the probe found it, keeps the turns, and marks
// a tough spot: no probing until the subject is 100 units away from where
// the search gave up.
//
// Collision. The camera's sphere is swept from the position of the
// previous frame to the new one through the polygons of its zone's octree
// (resolved first) and the entities around it (its subject first), at most
// eight resolve steps; a frame that needs all eight keeps its old place.
//
// The distance band follows the camera's real distance while it is in
// collision and grows back 10 units a frame when it is free.
#include <cmath>
#include <cstdio>

#include "CollisionOctree.h"
#include "CollisionRay.h"
#include "CollisionSphere.h"
#include "EntityCollisionSet.h"
#include "GameTimer.h"
#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "PlanarCollisionSet.h"
#include "StandardCamera.h"
#include "Zone.h"

namespace {

// Segment i's turn about the view, i x 45 degrees in radians.
constexpr float kSegmentTurn = 141.37167f / 180.0f;
// The probes start this far in front of the eye.
constexpr float kProbeStart = 20.0f;
// Turning step of the search: 5 degrees in radians, shrunk and reversed
// by this factor at each phase change.
constexpr float kSearchStep = 0.0872665f;
constexpr float kPhaseFactor = -0.2f;
constexpr float kSegmentDegrees = 45.0f;
constexpr float kDegreesToRadians = 0.017453292f;
// A blocked run must be centred on a segment within this.
constexpr float kCentredRun = 0.6f;
constexpr int kPulls = 10;
constexpr float kPullShare = 0.1f;
// The tough spot holds while the subject stays within 100 units.
constexpr float kToughSpotDistanceSquared = 10000.0f;
// Frames an obstacle is remembered.
constexpr int kRememberedFrames = 6;
constexpr int kResolveSteps = 8;
// Band adaptation.
constexpr float kBandGrowth = 10.0f;
constexpr float kBandWidth = 20.0f;
constexpr float kLowestNearEdge = 150.0f;
// The re-levelling waits while the camera looks more than about 48 degrees
// up or down.
constexpr float kLevelUpY = 0.67f;
// Profiler slots: one segment, the second octree.
constexpr unsigned kSegmentTimer = 9;
constexpr unsigned kSecondOctreeTimer = 16;

CollisionOctree* octreeOf(const SceneEntity* entity) {
  Zone* zone = entity ? entity->getZone() : nullptr;
  return zone ? zone->getCollisionOctree() : nullptr;
}

}  // namespace

bool StandardCamera::ifSegmentVisible(int segment) {
  VexStartTimer(kSegmentTimer);
  CollisionOctree* cameraOctree = octreeOf(this);
  CollisionOctree* subjectOctree = octreeOf(m_pSubject);
  if (!cameraOctree || !subjectOctree || !m_pSubject) {
    VexStopTimer(kSegmentTimer);
    return true;
  }
  ZMatrix4 turned = m_CameraMatrix;
  turned.rotZ(static_cast<float>(segment) * kSegmentTurn);
  const ZVec3 offset = turned.getUpVec() * view_coll_bound;
  const LineSegment3D probe(m_Position + getForward() * kProbeStart + offset, m_pSubject->getPosition() + offset);
  ZVec3 hit;
  float t = 0.0f;
  PlanarCollisionPrimitive* polygon = cameraOctree->getFirstLineSegmentIntersection(hit, t, probe);
  if (!polygon && subjectOctree != cameraOctree) {
    VexStartTimer(kSecondOctreeTimer);
    polygon = subjectOctree->getFirstLineSegmentIntersection(hit, t, probe);
    VexStopTimer(kSecondOctreeTimer);
  }
  VexStopTimer(kSegmentTimer);
  return polygon == nullptr;
}

bool StandardCamera::getSearchStart(const bool blocked[8], SearchStart& start) {
  int n = 0;
  for (int i = 0; i < 8; ++i) n += blocked[i] ? 1 : 0;
  if (n == 0 || n == 8) return false;
  // The centre of the blocked run, counted from its start; a run that wraps
  // past segment 7 goes on with indices above 7.
  int k0 = 1;
  while (!(blocked[k0 % 8] && !blocked[(k0 - 1) % 8])) ++k0;
  int sum = k0;
  for (int k = k0 + 1; k <= k0 + 7; ++k)
    if (blocked[k % 8]) sum += k;
  float c = static_cast<float>(sum) / static_cast<float>(n);
  while (c >= 8.0f) c -= 8.0f;

  // The blocked segment nearest the centre (a tie keeps the lower index).
  int j = -1;
  float nearest = 0.0f;
  for (int i = 0; i < 8; ++i) {
    if (!blocked[i]) continue;
    const float distance = std::fabs(static_cast<float>(i) - c);
    if (j < 0 || distance < nearest) {
      j = i;
      nearest = distance;
    }
  }
  start.centre = c;
  start.segment = j;
  start.opposite = (j + 4) % 8;
  // Away from the blocked side: 5 degrees split by the centre's angle.
  const float angle = c * kSegmentDegrees * kDegreesToRadians;
  start.pitchStep = -std::cos(angle) * kSearchStep;
  start.yawStep = -std::sin(angle) * kSearchStep;
  return nearest <= kCentredRun;
}

void StandardCamera::ProcceedVisability() {
  if (!m_pSubject) return;
  const ZVec3 subject = m_pSubject->getPosition();
  if (m_bToughSpotFlag) {
    if ((subject - m_vToughSpotPosition).lengthSquared() < kToughSpotDistanceSquared) return;
    m_bToughSpotFlag = 0;
  }
  const ZVec3 start = m_Position;

  bool blocked[8];
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    blocked[i] = !ifSegmentVisible(i);
    if (blocked[i]) ++n;
  }
  if (n == 0) {
    if (m_iHadCollisions > 0) --m_iHadCollisions;
    return;
  }
  m_iHadCollisions = kRememberedFrames;
  m_inCollision = 1;
  if (n == 8) return;
  m_ResetDelayCounter = kResetMatrixFrames - 1;

  SearchStart search;
  if (!getSearchStart(blocked, search)) return;
  float p = search.pitchStep;
  float q = search.yawStep;
  const int j = search.segment;
  const int opposite = search.opposite;
  float r = (m_Position - (subject + ZVec3(0.0f, m_targetAltitude, 0.0f))).length();
  const ZVec3 pivot = m_Position + getForward() * r;
  auto turn = [&]() {
    turnRadians(p, q);
    m_Position = pivot - getForward() * r;
  };
  auto giveUp = [&](const char* line) {
    std::printf("%s", line);
    m_Position = start;
    m_bToughSpotFlag = 1;
    m_vToughSpotPosition = subject;
  };

  // The three phases share one step counter; every phase is bounded by the
  // limit, and the step shrinks at each entry into phase 3, so the search
  // always ends.
  const float limit = m_maxVisabilityAngle;
  int phase = 1;
  int k = 0;
  while (static_cast<float>(k) < limit) {
    turn();
    if (phase == 1) {
      if (ifSegmentVisible(j)) {
        phase = 2;
        p *= kPhaseFactor;
        q *= kPhaseFactor;
        k = 0;
        continue;
      }
    } else if (phase == 2) {
      if (!ifSegmentVisible(j)) {
        phase = 3;
        p *= kPhaseFactor;
        q *= kPhaseFactor;
        k = 0;
        continue;
      }
    } else if (ifSegmentVisible(j)) {
      if (ifSegmentVisible(opposite)) return;  // clear on both sides
      m_inCollision = 1;
      const float r0 = r;
      bool clear = false;
      for (int pull = 0; pull < kPulls && !clear; ++pull) {
        r -= kPullShare * r0;
        m_Position = pivot - getForward() * r;
        clear = ifSegmentVisible(opposite);
      }
      if (!clear) {
        giveUp("WARNING: camera collision hazard area #2!!!\n");
        phase = 2;  // with the present step, the counter going on
      }
    }
    ++k;
  }
  giveUp("WARNING: camera collision hazard area #1!!!\n");
}

void StandardCamera::ProcceedCollision() {
  HierarchicalCollisionPrimitive* volume = m_pBoundingVolume;
  CollisionOctree* octree = octreeOf(this);
  ZVec3 travel = m_Position - m_CameraOldPosition;
  if (volume) volume->setpParentPosition(&m_Position);
  if (m_bJustStarted) {
    m_CameraOldPosition = m_Position;
    travel = ZVec3(0.0f, 0.0f, 0.0f);
    m_bJustStarted = 0;
  }
  if (!octree || !volume) return;

  CollisionSphere gather;
  gather.setRadius(2.0f * (volume->getMaxSize() + travel.length()));
  gather.setPosition(m_Position);
  gather.setTravel(travel);
  ZSList<PlanarCollisionPrimitive*> polygons;
  octree->getAllSphereColliders(polygons, gather);

  ZSList<SceneEntity*> entities;
  if (Level* level = Level::existingInstance()) level->getAllEntityColliders(entities, this, false);
  m_pCurrentZone->getAllEntityColliders(entities, this, false);
  if (m_pSubject) entities.insertItem(m_pSubject);

  PlanarCollisionSet pcs;
  EntityCollisionSet ecs;
  ecs.setSubject(this);
  int resolved = 0;
  for (int step = 0; step < kResolveSteps; ++step) {
    pcs.resetPCS(polygons);
    pcs.processPCS(polygons, *volume, travel);
#if defined(QUIMBLES_VARIANT_EARLY)
    // The oldest build's entity test takes a sphere.
    if (CollisionSphere* sphere = dynamic_cast<CollisionSphere*>(volume)) ecs.processECS(entities, *sphere, travel);
#else
    ecs.processECS(entities, *volume, travel);
#endif
    if (pcs.size() > 0) {
#if defined(QUIMBLES_OLDER)
      pcs.collide(this, travel);
#else
      pcs.collide(this, travel, nullptr);
#endif
      pcs.clear();
      ecs.clear();
    } else if (ecs.size() > 0) {
#if defined(QUIMBLES_OLDER)
      ecs.collide(this, travel);
#else
      ecs.collide(this, travel, nullptr);
#endif
      ecs.clear();
    } else {
      break;
    }
    ++resolved;
  }
  m_Position = m_CameraOldPosition + travel;
  if (resolved > 0) {
    if (resolved == kResolveSteps) m_Position = m_CameraOldPosition;
    m_inCollision = 1;
    m_iHadCollisions = kRememberedFrames;
  } else {
    m_inCollision = 0;
    if (m_iHadCollisions > 0) --m_iHadCollisions;
  }
  pcs.resetPCS(polygons);
  pcs.clear();
  ecs.clear();
}

#if !defined(QUIMBLES_VARIANT_LATE3)
void StandardCamera::setCurNearBound() {
  if (!m_pSubject) return;
  ZVec3 flat = m_pSubject->getPosition() - m_Position;
  flat.y = 0.0f;
  const float h = flat.length();
  if (m_inCollision) {
    if (m_CameraMode == kUserMode)
      m_fCurNearBound = 3.0f + 0.333f * (4.0f * h - m_fCurFarBound);
    else
      m_fCurNearBound = h - 3.0f;
    m_fCurFarBound = m_fCurNearBound + kBandWidth;
    if (m_fCurNearBound < kLowestNearEdge) m_fCurNearBound = kLowestNearEdge;
    if (m_fCurNearBound > m_NearBound) m_fCurNearBound = m_NearBound;
    if (m_fCurFarBound < m_fCurNearBound + kBandWidth) m_fCurFarBound = m_fCurNearBound + kBandWidth;
    if (m_fCurFarBound > m_FarBound) m_fCurFarBound = m_FarBound;
  } else {
    m_fCurNearBound += kBandGrowth;
    m_fCurFarBound += kBandGrowth;
    if (m_fCurNearBound > m_NearBound) m_fCurNearBound = m_NearBound;
    if (m_fCurFarBound > m_FarBound) m_fCurFarBound = m_FarBound;
  }
}
#endif

void StandardCamera::resetMatrix() {
  if (getUp().y < kLevelUpY) return;
  ZVec3 forward = getForward();
  forward.normalize();
  ZVec3 side = ZVec3(0.0f, 1.0f, 0.0f) ^ forward;
  side.normalize();
  const ZVec3 up = forward ^ side;
  m_CameraMatrix.setForwardVec(forward);
  m_CameraMatrix.setSideVec(side);
  m_CameraMatrix.setUpVec(up);
  m_ResetDelayCounter = 0;
}
