/*
 * Steps a scripted camera through timed moves and timed turns. The moveTo calls only store a
 * destination, a state and a time record, plus a starting acceleration or velocity; Move then
 * advances them one fixed step at a time, position first and view second. A move and a pan have
 * separate states and clocks but share the camera position, so a pan keeps aiming while the camera
 * travels. A move that is to be combined with a pan should be started first, because moveToTarget
 * plans its turn from the stored destination.
 */
#include "StoryCamera.h"

#include "CameraDebugLines.h"
#include "GameTimer.h"

namespace {

constexpr float kPi = 3.1415927f;
const ZVec3 kZero(0.0f, 0.0f, 0.0f);

}  // namespace

StoryCamera::StoryCamera()
    : m_AccelerationMode(0),
      m_RotAccelerationMode(0),
      m_vSecondaryTarget(0.0f, 0.0f, 0.0f),
      m_TargetPosition(0.0f, 0.0f, 0.0f),
      m_TargetPointPosition(0.0f, 0.0f, 0.0f),
      m_MoveID(kMoveIdle),
      m_PanID(kPanNone),
      m_Accel(kZero),
      m_AccelRot(kZero),
      m_MovingTime(kZero),
      m_PanningTime(kZero) {
  // These four fields are inherited, so they can't stand in the initializer list above.
  m_Vel = kZero;
  m_VelRot = kZero;
  m_PanBound = 5.0f;
  m_PanMinBound = 2.0f;
#if !defined(ZRELEASE)
  cameradebug::addPage("CAMERA SETTINGS", "STORY CAMERA");
  cameradebug::addLine("STORY CAMERA", "Accel mode", &m_AccelerationMode, 0, 3, 1);
  cameradebug::addLine("STORY CAMERA", "Rot Accel mode", &m_RotAccelerationMode, 0, 3, 1);
#endif
}

StoryCamera::~StoryCamera() {}

// Only the base part is assigned; nothing here copies the other camera's running move, pan or
// acceleration modes.
StoryCamera& StoryCamera::operator=(const SorbelCamera& other) {
  SorbelCamera::operator=(other);
  return *this;
}

bool StoryCamera::update() {
  Move();
  return true;
}

void StoryCamera::ActivateCamera() {
  m_TargetPosition = m_Position;
  SorbelCamera::ActivateCamera();
}

void StoryCamera::ResetToDefaultValues() { SorbelCamera::ResetToDefaultValues(); }

// Without a timer the start is 0. The steps still work, since they only use the camera time
// relative to the start.
float StoryCamera::now() { return g_GameTimer ? g_GameTimer->getSeconds() : 0.0f; }

// Converts to degrees, so the turning velocities and accelerations derived from these angles are
// in degrees per second and per second squared.
void StoryCamera::anglesTo(ZVec3& direction, float* pitch, float* yaw) {
  *yaw = calculateTargetY(getForward(), direction) * 180.0f / kPi;
  *pitch = calculateTargetX(getForward(), direction) * 180.0f / kPi;
}

void StoryCamera::moveToPosition(float x, float y, float z, float seconds) {
  ZVec3 position(x, y, z);
  moveToPosition(position, seconds);
}

void StoryCamera::moveToPosition(ZVec3& position, float seconds) {
  m_TargetPosition = position;
  m_Vel = kZero;
  m_Accel = kZero;
  if (seconds > 0.0f) {
    m_MoveID = kMoveFirstHalf;
    ZVec3 d = position - m_Position;
    const float distance = d.length();
    const float t = now();
    // Start and camera time begin equal; from here stepMove advances the camera time itself and
    // never reads the clock again.
    m_MovingTime.set(seconds, t, t);
    if (m_AccelerationMode == 0) {
      // Plans only the first half, from rest: 100 units in 4 seconds asks for the acceleration
      // that covers 50 units in 2 seconds. In the other modes the same move gets a constant 25
      // units per second.
      const float a = getAcceleration(0.5f * distance, m_Vel.length(), 0.5f * seconds);
      m_Accel = distance > 0.0f ? d * (a / distance) : kZero;
    } else {
      d.normalize();
      m_Vel = d * (distance / seconds);
    }
    return;
  }

  m_Position = position;
  m_MoveID = kMoveIdle;
  // A jump changes the line to the pan target, so the view is turned at once with zero tolerance
  // and lag. A pan on a fixed point uses the stored point as it is.
  if (m_PanID != kPanNone) {
    bool aim = true;
    if (m_PanID == kPanSubjectFirstHalf || m_PanID == kPanOnSubject) {
      if (m_pSubject) {
        m_TargetPointPosition = m_pSubject->getPosition();
      } else {
        m_PanID = kPanNone;
        aim = false;
      }
    }
    if (aim) {
      ZVec3 direction = m_TargetPointPosition - m_Position;
      direction.normalize();
      pointCamera(direction, 0.0f, 0.0f);
    }
  }
  UpdateAdapter();
}

void StoryCamera::moveToRelativePosition(float x, float y, float z, float seconds) {
  if (!m_pSubject) return;
  const ZVec3 offset(x, y, z);
  ZVec3 turned;
  // The offset is in the subject's own axes and is turned once, at the call: the destination does
  // not follow a subject that moves or turns later.
  m_pSubject->getRotation().rotatePoint(offset, turned);
  ZVec3 position = m_pSubject->getPosition() + turned;
  moveToPosition(position, seconds);
}

void StoryCamera::moveToTarget(SceneEntity* entity, float seconds) {
  m_VelRot = kZero;
  m_AccelRot = kZero;
  // Stops the pan but keeps the present subject.
  if (!entity) {
    m_PanID = kPanNone;
    return;
  }
  m_pSubject = entity;
  m_PanID = kPanSubjectFirstHalf;

  ZVec3 offset;
  entity->getRotation().rotatePoint(m_vSecondaryTarget, offset);
  // Measured from the move's destination rather than the present position, so the planned turn
  // fits the view the camera will have on arrival.
  ZVec3 direction = offset + (entity->getPosition() - m_TargetPosition);
  direction.normalize();

  const float t = now();
  if (seconds > 0.0f) {
    float pitch = 0.0f;
    float yaw = 0.0f;
    anglesTo(direction, &pitch, &yaw);
    if (m_RotAccelerationMode == 0) {
      // Half the angle in half the time, as for a move: a yaw of 90 degrees in 3 seconds is
      // planned as 45 degrees in 1.5 seconds, or runs at a constant 30 degrees per second in the
      // other modes.
      m_AccelRot.y = getAcceleration(0.5f * yaw, m_VelRot.y, 0.5f * seconds);
      m_AccelRot.x = getAcceleration(0.5f * pitch, m_VelRot.x, 0.5f * seconds);
    } else {
      m_VelRot.y = yaw / seconds;
      m_VelRot.x = pitch / seconds;
    }
    m_AccelRot.z = 0.0f;
    m_PanningTime.set(seconds, t, t);
    return;
  }
  pointCamera(direction, 0.0f, 0.0f);
  m_PanID = kPanOnSubject;
  m_PanningTime.set(seconds, t, t);
}

bool StoryCamera::isMoving() const {
  if (m_MoveID != kMoveIdle) return true;
  return !(m_PanID == kPanNone || m_PanID == kPanOnPoint || m_PanID == kPanOnSubject);
}

// The move goes first so that the pan aims from the position reached in this step.
void StoryCamera::Move() {
  stepMove();
  stepPan();
}

void StoryCamera::stepMove() {
  if (m_MoveID == kMoveIdle) return;
  const float dt = kStep;
  const float duration = m_MovingTime.x;
  const float start = m_MovingTime.y;
  const float cameraTime = m_MovingTime.z;

  if (m_MoveID == kMoveFirstHalf) {
    // The step that changes the state still runs on the first half's acceleration; re-aiming
    // begins with the next one. Even a very short move therefore needs two updates before it can
    // finish.
    if (cameraTime + dt - start >= 0.5f * duration) m_MoveID = kMoveSecondHalf;
  } else if (m_MoveID == kMoveSecondHalf) {
    if (m_AccelerationMode == 0) {
      ZVec3 d = m_TargetPosition - m_Position;
      const float distance = d.length();
      // Solved again each step from the distance, speed and time that are left, so errors from
      // earlier steps don't add up.
      const float a = getAcceleration(distance, m_Vel.length(), start + duration - cameraTime);
      m_Accel = distance > 0.0f ? d * (a / distance) : kZero;
    }
    if ((cameraTime - start) + dt >= duration) {
      m_MoveID = kMoveIdle;
      m_Position = m_TargetPosition;
      m_Vel = kZero;
      m_Accel = kZero;
    }
  }

  // The step of the state the update began in; after the snap velocity and
  // acceleration are zero, so it only writes the final place.
  const ZVec3 step = m_Vel * dt + m_Accel * (0.5f * dt * dt);
  // Must follow the computation of the step, which needs the old velocity; updating first would
  // carry the camera too far by acceleration times dt squared.
  m_Vel += m_Accel * dt;
  m_Position += step;
  UpdateAdapter();
  m_MovingTime.z = cameraTime + dt;
}

void StoryCamera::stepPan() {
  if (m_PanID == kPanNone) return;
  const bool onSubject =
      m_PanID == kPanSubjectFirstHalf || m_PanID == kPanSubjectSecondHalf || m_PanID == kPanOnSubject;
  if (onSubject) {
    if (!m_pSubject) {
      m_PanID = kPanNone;
      return;
    }
    // Read anew each step, so the pan follows a subject that moves.
    m_TargetPointPosition = m_pSubject->getPosition();
  }
  ZVec3 direction = m_TargetPointPosition - m_Position;
  direction.normalize();
  // Relies on the four timed states being numbered 1 to 4 without a gap.
  if (m_PanID >= kPanPointFirstHalf && m_PanID <= kPanSubjectSecondHalf) {
    goToPanTarget(direction);
    UpdateAdapter();
  }
  // Tested separately, not as an else: a pan that settles in goToPanTarget starts tracking in the
  // same step.
  if (m_PanID == kPanOnPoint || m_PanID == kPanOnSubject) {
    pointCamera(direction, m_PanMinBound, m_PanBound);
    UpdateAdapter();
  }
}

// The direction matters only in the second half with mode 0; otherwise the turn runs on the
// velocity and acceleration already set.
void StoryCamera::goToPanTarget(ZVec3& direction) {
  const float dt = kStep;
  const float duration = m_PanningTime.x;
  const float start = m_PanningTime.y;
  const float cameraTime = m_PanningTime.z;

  if (m_PanID == kPanPointFirstHalf || m_PanID == kPanSubjectFirstHalf) {
    if (cameraTime + dt - start >= 0.5f * duration)
      m_PanID = m_PanID == kPanPointFirstHalf ? kPanPointSecondHalf : kPanSubjectSecondHalf;
  } else if (m_PanID == kPanPointSecondHalf || m_PanID == kPanSubjectSecondHalf) {
    if (m_RotAccelerationMode == 0) {
      const float remaining = start + duration - cameraTime;
      float pitch = 0.0f;
      float yaw = 0.0f;
      anglesTo(direction, &pitch, &yaw);
      m_AccelRot.y = getAcceleration(yaw, m_VelRot.y, remaining);
      m_AccelRot.x = getAcceleration(pitch, m_VelRot.x, remaining);
      m_AccelRot.z = 0.0f;
    }
    // Nominally a one-second pan settles in its 59th step, where a move would snap in its 60th.
    // There is no snap here: the angle still left is handed to pointCamera.
    if ((cameraTime - start) + 2.0f * dt >= duration) {
      m_PanID = m_PanID == kPanPointSecondHalf ? kPanOnPoint : kPanOnSubject;
      m_VelRot = kZero;
      m_AccelRot = kZero;
    }
  }

  // Zero once the pan has settled above, so turnCamera is then skipped.
  const ZVec3 turn = m_VelRot * dt + m_AccelRot * (0.5f * dt * dt);
  m_VelRot += m_AccelRot * dt;
  if (turn.x != 0.0f || turn.y != 0.0f) {
    turnCamera(turn.x, turn.y);
    UpdateAdapter();
  }
  m_PanningTime.z = cameraTime + dt;
}
