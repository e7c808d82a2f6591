// StandardCamera: the level's third-person follow camera.
//
// What exists so far is the class-wide part that other code reads before
// the follow camera itself is built: the camera mode (0 "Auto Mode",
// 1 "User Mode", 2 "First Person Mode"), which the player's move reads to
// leave the camera out of its collisions in first person, and the default
// altitude that camera zones retune. The camera's own fields, construction,
// update, modes and collision come with the gameplay cameras.
//
// Main thread only.
#pragma once

#include "SorbelCamera.h"

class StandardCamera : public SorbelCamera {
 public:
  enum { kAutoMode = 0, kUserMode = 1, kFirstPersonMode = 2 };

  // The mode of the follow camera (class-wide).
  static int getCameraMode() { return m_CameraMode; }
  // Sets the class-wide default altitude (camera zones).
  static void setdefaultAltitude(float altitude) { m_defaultAltitude = altitude; }
  static float getdefaultAltitude() { return m_defaultAltitude; }

  static int m_CameraMode;
  static float m_defaultAltitude;
};
