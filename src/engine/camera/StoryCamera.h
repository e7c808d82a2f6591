// StoryCamera: the scripted camera of conversations and cut scenes.
//
// The camera manager owns one for the whole run and makes it current when
// the AI asks for it; the AI's camera action and the dialogue code then
// script it: a move to a world position (or to one relative to the
// subject) in a given time, and a pan toward an entity in a given time,
// after which the camera keeps that entity in view.
//
// A move and a pan are two independent state machines, both advanced by
// Move (update) once per update with a fixed camera step of 1/60 s,
// whatever the real frame time: at 30 frames per second a scripted T
// seconds take 2 T real seconds. Start times come from g_GameTimer.
//
// Laws (mode 0 for m_AccelerationMode / m_RotAccelerationMode, else
// constant speed): mode 0 accelerates from rest for the first half, then
// re-aims the acceleration every step so as to arrive when the time is up
// (getAcceleration), which brakes symmetrically; the move ends with an exact
// snap to its destination, the pan one step earlier, after which the pan
// settles into tracking its target with pointCamera (tolerance
// m_PanMinBound 2, lag m_PanBound 5).
//
// Move states: 0 idle, 1 first half, 2 second half. Pan states: 0 none;
// 1/3 timed pan toward the fixed point m_TargetPointPosition (first/second
// half), 2/4 toward the subject; 5/6 settled on the point/the subject.
//
// A subject pan whose subject is gone (setSubject(null) at the end of a
// game) goes idle (state 0); moveToTarget without an entity leaves the pan
// idle; moveToRelativePosition without a subject does nothing.
//
// Main thread only.
#pragma once

#include "SorbelCamera.h"

class StoryCamera : public SorbelCamera {
 public:
  enum { kMoveIdle = 0, kMoveFirstHalf = 1, kMoveSecondHalf = 2 };
  enum {
    kPanNone = 0,
    kPanPointFirstHalf = 1,
    kPanSubjectFirstHalf = 2,
    kPanPointSecondHalf = 3,
    kPanSubjectSecondHalf = 4,
    kPanOnPoint = 5,
    kPanOnSubject = 6,
  };
  // The camera step of every update, seconds.
  static constexpr float kStep = 0.016666668f;

  // Pan bounds 5 and 2, everything at rest; adds the "STORY CAMERA" page.
  StoryCamera();
  ~StoryCamera() override;

  StoryCamera& operator=(const SorbelCamera& other) override;
  // Move; true.
  bool update() override;
  // The move's destination becomes the current position, then the base
  // activation.
  void ActivateCamera() override;
  void ResetToDefaultValues() override;
  // One scripted step of the move and of the pan.
  void Move() override;

  // Starts a move to P in `seconds`; 0 or less jumps at once (and, with a
  // pan set, turns straight at its target).
  void moveToPosition(float x, float y, float z, float seconds);
  void moveToPosition(ZVec3& position, float seconds);
  // A move to the subject's position plus (x, y, z) turned by the
  // subject's rotation.
  void moveToRelativePosition(float x, float y, float z, float seconds);
  // Makes the entity the subject and starts a pan toward it (0 or less:
  // turns at once and settles).
  void moveToTarget(SceneEntity* entity, float seconds);
  void setvSecondaryTarget(ZVec3& offset) { m_vSecondaryTarget.set(offset.x, offset.y, offset.z); }
  // A move runs or a timed pan (states 1 to 4) runs.
  bool isMoving() const;
  // One step of a timed pan toward the unit direction.
  void goToPanTarget(ZVec3& direction);

  int getMoveID() const { return m_MoveID; }
  int getPanID() const { return m_PanID; }
  int getAccelerationMode() const { return m_AccelerationMode; }
  void setAccelerationMode(int mode) { m_AccelerationMode = mode; }
  int getRotAccelerationMode() const { return m_RotAccelerationMode; }
  void setRotAccelerationMode(int mode) { m_RotAccelerationMode = mode; }
  const ZVec3& getAccel() const { return m_Accel; }
  const ZVec3& getAccelRot() const { return m_AccelRot; }
  const ZVec3& getTargetPosition() const { return m_TargetPosition; }
  const ZVec3& getTargetPointPosition() const { return m_TargetPointPosition; }

 private:
  // Pitch and yaw (degrees) from the forward vector to the direction.
  void anglesTo(ZVec3& direction, float* pitch, float* yaw);
  // The move's and the pan's part of Move.
  void stepMove();
  void stepPan();
  static float now();

  int m_AccelerationMode;
  int m_RotAccelerationMode;
  ZVec3 m_vSecondaryTarget;
  ZVec3 m_TargetPosition;
  ZVec3 m_TargetPointPosition;
  int m_MoveID;
  int m_PanID;
  ZVec3 m_Accel;
  ZVec3 m_AccelRot;
  ZVec3 m_MovingTime;   // x duration, y start, z camera time
  ZVec3 m_PanningTime;  // x duration, y start, z camera time
};
