/*
 * Pulls the camera along a spline toward a point chosen from the player's position, lets the pad
 * push it, and stops it at the level's polygons. The rail is built in a fixed order:
 * setControlPointsArray, addPoint for the points, then initRail. Each update then goes through
 * KeepInBounds, which changes m_Vel, moves m_Position, has ProcceedCollision correct the move
 * against m_CameraOldPosition, and aims last, from the final place. Without a usable rail the
 * camera only turns.
 */
#include "RailCamera.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "CameraDebugLines.h"
#include "CollisionOctree.h"
#include "CollisionSphere.h"
#include "HierarchicalCollisionPrimitive.h"
#include "PlanarCollisionSet.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesDebugSwitches.h"
#include "SRBMemory.h"
#include "VSpline.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "Zone.h"

float test_multiplier = 0.05f;
float test_dist = 0.0f;
float rail_camera_user_move_mult = 2.0f;

namespace {

// The sweep sphere's radius before the travel, and the rounds it takes.
constexpr float kSweepRadius = 50.0f;
constexpr int kRounds = 8;

// Turns an axis value into a deflection around 0.5 with a dead band of 30. A value of 0.6 gives
// 25.5 and so 0; 1.0 gives 127.5 and so 97.5. Taking the band off makes the response start from 0
// instead of jumping to 30.
float stickValue(const ZController& pad, int axis) {
  float v = static_cast<float>((static_cast<double>(pad.getAxisValue(static_cast<e_axis>(axis))) - 0.5) * 255.0);
  if (std::fabs(v) < 30.0f) return 0.0f;
  return v < 0.0f ? v + 30.0f : v - 30.0f;
}

}  // namespace

RailCamera::RailCamera()
    : m_pRail(nullptr),
      m_Radius(0.0f),
      m_ControlPointsNum(0),
      m_pControlPoints(nullptr),
      m_CameraOldPosition(0.0f, 0.0f, 0.0f),
      m_ControlPointsRoom(0) {
#if !defined(ZRELEASE)
  // These lines point at globals, so they may stay in the menu after the camera is gone.
  cameradebug::addPage("MAIN MENU", "Test Camera");
  cameradebug::addLine("Test Camera", "koeff", &test_multiplier, 0.0f, 0.3f, 0.001f);
  cameradebug::addLine("Test Camera", "distance", &test_dist, 0.0f, 100000.0f, 0.0f);
  cameradebug::addLine("Test Camera", "rail speed mult", &rail_camera_user_move_mult, 0.0f, 10.0f, 0.1f);
#endif
}

RailCamera::~RailCamera() {
  delete[] m_pControlPoints;
  m_pControlPoints = nullptr;
  delete m_pRail;
  m_pRail = nullptr;
}

bool RailCamera::render() {
  if (m_pRail) m_pRail->render();
  if (g_showEntityBoundingVolume) {
    for (HierarchicalCollisionPrimitive* volume : {m_pBoundingVolume, m_pTriggerVolume}) {
      if (!volume) continue;
      // Drawn, and from now on placed, in its own coordinates.
      volume->setpParentPosition(nullptr);
      volume->setpParentRotation(nullptr);
      volume->setpParentScale(nullptr);
      volume->render();
    }
  }
  return true;
}

bool RailCamera::evolve(const GameTimer&) {
  // With no peg, the rule neither places the camera on take-over nor resets the default camera on
  // hand-back.
  if (m_pBoundingVolume) followTakeOverRule(*m_pBoundingVolume, nullptr);
  return true;
}

bool RailCamera::initialize() {
  findSubject();
  setBit(PROPERTY_WORLD_SPACE_VOLUMES, true);
#if !defined(QUIMBLES_OLDER)
  setType(ENTITY_RAILCAM);
#endif
  setSolid(false);
  m_bCollidable = 0;
  return true;
}

RailCamera& RailCamera::operator=(const SorbelCamera& other) {
  ProximityTakeOverCamera::operator=(other);
  return *this;
}

bool RailCamera::update() {
  KeepInBounds();
  return true;
}

void RailCamera::ResetToDefaultValues() { ProximityTakeOverCamera::ResetToDefaultValues(); }

// Makes room for `count` points and drops the earlier ones. A count of 0 or less leaves no array
// and no room, so addPoint then stores nothing.
void RailCamera::setControlPointsArray(int count) {
  delete[] m_pControlPoints;
  m_pControlPoints = nullptr;
  m_ControlPointsRoom = 0;
  if (count > 0) {
    m_pControlPoints = SRB_NEW ZVec3[static_cast<size_t>(count)];
    m_ControlPointsRoom = count;
  }
  m_ControlPointsNum = 0;
}

// Answers the number of points held. When the array is full the point is ignored and the number
// stays the same.
int RailCamera::addPoint(ZVec3& point) {
  if (m_ControlPointsNum < m_ControlPointsRoom) {
    m_pControlPoints[m_ControlPointsNum] = point;
    ++m_ControlPointsNum;
  }
  return m_ControlPointsNum;
}

void RailCamera::initRail() {
  delete m_pRail;
  m_pRail = SRB_NEW VSpline();
  m_pRail->cubic_initialize(m_pControlPoints, m_ControlPointsNum, kRailSubdivisions);
}

void RailCamera::KeepInBounds() {
  if (!m_pSubject) {
    std::printf("Error: Where is no subject to track for RailCamera!\n");
    return;
  }
  const ZVec3 subject = m_pSubject->getPosition();
  // Must be saved before the move: the collision step takes the travel from it and falls back to
  // it.
  m_CameraOldPosition = m_Position;
  // Feeds the "distance" debug line; the movement below does not use it.
  test_dist = (m_Position - subject).length();

  if (m_pRail && m_pRail->getNodsNum() > 0) {
    // Starts at the camera's own place, so a target left unchanged gives no pull.
    ZVec3 target = m_Position;
#if defined(QUIMBLES_OLDER)
    // The older rail heads for the node nearest the subject.
    m_pRail->setVelocity(m_pRail->findClosestPoint(subject), subject, 0, target);
#else
    m_pRail->setVelocity(subject, target);
#endif
    // The gap is added to the velocity in part: 100 units at 0.05 add 5. The pad's push follows
    // before the damping and the clamps, so they limit it as well.
    m_Vel += (target - m_Position) * test_multiplier;
    userMove();
    m_Vel *= kDamping;
    m_Vel.clampMax(MaxVelocityValue);
    m_Vel.clampMin(-MaxVelocityValue);
    m_Position += m_Vel;
    ProcceedCollision();
  }

  ZVec3 direction = subject + ZVec3(0.0f, gettargetAltitude(), 0.0f) - m_Position;
  direction.normalize();
  pointCamera(direction, m_PanMinBound, m_PanBound);
  UpdateAdapter();
}

void RailCamera::userMove() {
  // The pads are read only where the game started them.
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad || (pad->getType() != TYPE_PS2_DIGITAL && pad->getType() != TYPE_PS2_DUALSHOCK)) return;
  const int stick = QuimblesApplicationSettings::instance()->get_iStickIDforCamera();
  if (stick != 0 && stick != 1) return;
  // Each stick has two neighbouring axes: stick 0 reads axes 0 and 1, stick 1 reads 2 and 3.
  const float horizontal = stickValue(*pad, 2 * stick);
  const float vertical = stickValue(*pad, 2 * stick + 1);
  if (horizontal == 0.0f && vertical == 0.0f) return;
  // A full deflection of 97.5 at the multiplier 2 changes the velocity by 19.5; a positive one
  // lowers the camera.
  if (vertical != 0.0f) m_Vel.y -= vertical * rail_camera_user_move_mult * 0.1f;
  if (horizontal != 0.0f && m_pSubject && m_pRail) {
    const ZVec3 side = m_pRail->getSideDir(m_pSubject->getPosition() - m_Position);
    m_Vel += side * horizontal * rail_camera_user_move_mult * 0.1f;
  }
}

void RailCamera::ProcceedCollision() {
  ZVec3 travel = m_Position - m_CameraOldPosition;
  CollisionOctree* octree = m_pCurrentZone ? m_pCurrentZone->getCollisionOctree() : nullptr;
  // Without a zone or its octree the move stands as made.
  if (!octree) return;

  CollisionSphere sphere;
  // The sphere sits at the end of the move and must reach back past its start: a travel of 30
  // gives a radius of 160.
  sphere.setRadius(2.0f * (kSweepRadius + travel.length()));
  sphere.setPosition(m_Position);
  sphere.setTravel(travel);
  ZSList<PlanarCollisionPrimitive*> polygons;
  octree->getAllSphereColliders(polygons, sphere);
  // From here the sphere takes its place from m_Position through the pointer, so its own offset
  // must be zero or the position would count twice.
  sphere.setpParentPosition(&m_Position);
  sphere.setPosition(ZVec3(0.0f, 0.0f, 0.0f));

  PlanarCollisionSet pcs;
  int round = 0;
  // A travel corrected for one polygon can run into another, so the test is repeated until a round
  // finds no hit.
  for (; round < kRounds; ++round) {
    pcs.resetPCS(polygons);
    pcs.processPCS(polygons, sphere, travel);
    if (pcs.size() == 0) break;
#if defined(QUIMBLES_OLDER)
    pcs.collide(this, travel);
#else
    pcs.collide(this, travel, nullptr);
#endif
    pcs.clear();
  }
  pcs.resetPCS(polygons);
  pcs.clear();
  m_Position = m_CameraOldPosition + travel;
  // The counter reaches kRounds only when every round still had a hit; the whole move is then
  // given up.
  if (round == kRounds) m_Position = m_CameraOldPosition;
}
