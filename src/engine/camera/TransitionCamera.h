// TransitionCamera: carries the view from one camera to another in a given
// time.
//
// The camera manager owns one. For a timed switch it copies the outgoing
// camera into it (operator=), gives it the incoming camera and a duration
// (setDesiredCameraPosition), activates it and then, every frame, calls
// update and hasEnded instead of updating the incoming camera, until
// hasEnded answers true.
//
// The position moves toward the incoming camera's position and the view
// turns toward its forward vector, each with accelerate-then-brake: from
// rest, constant acceleration 4 D / T^2 (4 angle / T^2) for the first half,
// then every step the acceleration that arrives in the remaining time
// (getAcceleration, zero in the last 0.05 s). Pitch and yaw follow the law
// independently; pitch turns about the camera's side axis, yaw about world
// Y. A transition that starts where it ends only turns; nothing is ever
// divided by a zero distance.
//
// Time is g_GameTimer's seconds (the time of its last tick); the step of an
// update is measured from the previous update. The end is reported one
// sixtieth of a second before the full duration, and stops all motion.
//
// Main thread only, from the camera manager's update.
#pragma once

#include "SorbelCamera.h"

class TransitionCamera : public SorbelCamera {
 public:
  TransitionCamera();
  ~TransitionCamera() override;

  TransitionCamera& operator=(const SorbelCamera& other) override;
  // One step: doMove, doPan with the time since the last update, then
  // UpdateAdapter. True.
  bool update() override;

  // Sets up a transition toward the camera in `seconds` (0 or less: jumps
  // there at once and turns onto its view; the first hasEnded reports the
  // end). Without a camera the destination is this camera's own view.
  void setDesiredCameraPosition(SorbelCamera* camera, float seconds);
  void setDesiredBasePosition(ZVec3& position) { m_BasePosition.set(position.x, position.y, position.z); }
  void setDesiredTargetPosition(ZVec3& direction) { m_TargetPosition.set(direction.x, direction.y, direction.z); }
  // Duration `seconds`, start and latest update now.
  void setTransitionTime(float seconds);
  void doMove(float dt);
  void doPan(float dt);
  // True once the duration (less 1/60 s) is used up; then every velocity
  // and acceleration is zero.
  bool hasEnded();

  const ZVec3& getBasePosition() const { return m_BasePosition; }
  const ZVec3& getTargetPosition() const { return m_TargetPosition; }
  const ZVec3& getTransitionTime() const { return m_TransitionTime; }
  const ZVec3& getAccel() const { return m_Accel; }
  const ZVec3& getAccelRot() const { return m_AccelRot; }

 private:
  // Pitch and yaw (degrees) from the forward vector to m_TargetPosition.
  float pitchToTarget();
  float yawToTarget();
  bool inSecondHalf(float dt) const;

  ZVec3 m_BasePosition;
  ZVec3 m_TargetPosition;
  ZVec3 m_TransitionTime;  // x duration, y start, z latest update
  ZVec3 m_Accel;
  ZVec3 m_AccelRot;
};
