/*
 * Moves and turns the view toward a stored position and forward vector under piecewise constant
 * acceleration. setDesiredCameraPosition records the goal, restarts the clock and picks the
 * first-half accelerations. Each update then integrates position and angles, and doMove and doPan
 * recompute the acceleration from what is left once half the time has passed. They share
 * m_TransitionTime, so it must be set before the first update.
 */
#include "TransitionCamera.h"

#include "GameTimer.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kEndMargin = 0.016666668f;
const ZVec3 kZero(0.0f, 0.0f, 0.0f);

float timerSeconds() { return g_GameTimer ? g_GameTimer->getSeconds() : 0.0f; }

}  // namespace

// The five vectors get values before anything reads them: zero, at the
// camera's own place and view.
TransitionCamera::TransitionCamera()
    : m_BasePosition(kZero),
      m_TargetPosition(0.0f, 0.0f, 1.0f),
      m_TransitionTime(kZero),
      m_Accel(kZero),
      m_AccelRot(kZero) {}

TransitionCamera::~TransitionCamera() {}

TransitionCamera& TransitionCamera::operator=(const SorbelCamera& other) {
  SorbelCamera::operator=(other);
  return *this;
}

float TransitionCamera::pitchToTarget() { return calculateTargetX(getForward(), m_TargetPosition) * 180.0f / kPi; }

float TransitionCamera::yawToTarget() { return calculateTargetY(getForward(), m_TargetPosition) * 180.0f / kPi; }

void TransitionCamera::setTransitionTime(float seconds) {
  const float t = timerSeconds();
  m_TransitionTime.set(seconds, t, t);
}

void TransitionCamera::setDesiredCameraPosition(SorbelCamera* camera, float seconds) {
  if (camera) {
    m_TargetPosition = camera->getForward();
    m_BasePosition = camera->getPosition();
  } else {
    m_TargetPosition = getForward();
    m_BasePosition = m_Position;
  }
  setTransitionTime(seconds);
  m_Accel = kZero;
  m_AccelRot = kZero;
  m_Vel = kZero;
  m_VelRot = kZero;

  if (seconds <= 0.0f) {
    m_Position = m_BasePosition;
    turnPitch(pitchToTarget());
    turnYaw(yawToTarget());
    UpdateAdapter();
    return;
  }

  // Half the way in half the time, from rest: 100 units in 2 s means 50 units in 1 s, which takes
  // an acceleration of 100 and gives a speed of 100 at the midpoint.
  const float half = 0.5f * seconds;
  m_AccelRot.y = getAcceleration(0.5f * yawToTarget(), m_VelRot.y, half);
  m_AccelRot.x = getAcceleration(0.5f * pitchToTarget(), m_VelRot.x, half);
  m_AccelRot.z = 0.0f;
  const ZVec3 d = m_BasePosition - m_Position;
  const float distance = d.length();
  const float a = getAcceleration(0.5f * distance, m_Vel.length(), half);
  m_Accel = distance > 0.0f ? d * (a / distance) : kZero;
}

bool TransitionCamera::update() {
  const float dt = timerSeconds() - m_TransitionTime.z;
  doMove(dt);
  doPan(dt);
  UpdateAdapter();
  // Stored last, because doMove and doPan still need the time of the previous update.
  m_TransitionTime.z = timerSeconds();
  return true;
}

bool TransitionCamera::inSecondHalf(float dt) const {
  return m_TransitionTime.z + dt - m_TransitionTime.y >= 0.5f * m_TransitionTime.x;
}

void TransitionCamera::doMove(float dt) {
  if (inSecondHalf(dt)) {
    const ZVec3 d = m_BasePosition - m_Position;
    const float distance = d.length();
    // Counted from the previous update, the moment m_Position and m_Vel still describe. With 50
    // units to go, speed 100 and 1 s left, the acceleration is -100, so m_Accel points against d
    // and brakes.
    const float remaining = m_TransitionTime.y + m_TransitionTime.x - m_TransitionTime.z;
    const float a = getAcceleration(distance, m_Vel.length(), remaining);
    m_Accel = distance > 0.0f ? d * (a / distance) : kZero;
  }
  // Needs the velocity from the start of the step, so it must come before m_Vel changes.
  const ZVec3 step = m_Vel * dt + m_Accel * (0.5f * dt * dt);
  m_Vel += m_Accel * dt;
  m_Position += step;
}

void TransitionCamera::doPan(float dt) {
  if (inSecondHalf(dt)) {
    const float remaining = m_TransitionTime.y + m_TransitionTime.x - m_TransitionTime.z;
    m_AccelRot.y = getAcceleration(yawToTarget(), m_VelRot.y, remaining);
    m_AccelRot.x = getAcceleration(pitchToTarget(), m_VelRot.x, remaining);
    m_AccelRot.z = 0.0f;
  }
  const ZVec3 turn = m_VelRot * dt + m_AccelRot * (0.5f * dt * dt);
  m_VelRot += m_AccelRot * dt;
  if (turn.x != 0.0f || turn.y != 0.0f) turnCamera(turn.x, turn.y);
}

bool TransitionCamera::hasEnded() {
  // With the margin, a 2 s transition ends at about 1.983 s.
  if ((m_TransitionTime.z - m_TransitionTime.y) + kEndMargin < m_TransitionTime.x) return false;
  m_Accel = kZero;
  m_AccelRot = kZero;
  m_Vel = kZero;
  m_VelRot = kZero;
  return true;
}
