// CrigwickCamera: the orbit camera of the Crigwick bonus game.
//
// Placed by the level file (CRIGWICKCAMERA: DISTANCE, ALTITUDE, FOCUSPOINT,
// CENTERPOINT), it makes itself the camera manager's default and current
// camera when the level is initialised, replacing the follow camera for the
// whole level (the manager removes the default camera it replaces). The
// game gives it the player as subject.
//
// Each frame (update): it circles the centre at a fixed horizontal distance
// and altitude, turning about the centre toward the player's bearing from
// it (nothing under 3 degrees, a tenth of the gap under 90, the whole gap
// from 90 on), kept inside the arena (a position with z above 470 goes to
// x 700, z 470; then one with x below -470 to x -470, z -700), and looks at
// the focus point (pointCamera with tolerance 1 and lag 3). With the debug
// switch on, or without a subject, the base free-fly runs instead.
//
// The destructor of a camera that holds the manager's default or current
// role clears both roles, whichever cameras hold them. Main thread only.
#pragma once

#include "SorbelCamera.h"

class CrigwickCamera : public SorbelCamera {
 public:
  CrigwickCamera();
  ~CrigwickCamera() override;

  // Draws nothing. True.
  bool render() override;
  // Default and current camera of the manager. True.
  bool initialize() override;
  CrigwickCamera& operator=(const SorbelCamera& other) override;
  // The free-fly (debug or no subject), else TrackSubject. True.
  bool update() override;
  // Nothing: the bonus camera does not fly.
  void Move() override;

  // KeepDistance, then the aim at the focus point.
  void TrackSubject();
  // The orbit step (see above).
  void KeepDistance();

  void setfAltitude(float altitude) { m_fAltitude = altitude; }
  void setfDistance(float distance) { m_fDistance = distance; }
  void setvCenter(const ZVec3& center) { m_vCenter.set(center.x, center.y, center.z); }
  void setvFocusPoint(const ZVec3& point) { m_vFocusPoint.set(point.x, point.y, point.z); }
  float getfAltitude() const { return m_fAltitude; }
  float getfDistance() const { return m_fDistance; }
  const ZVec3& getvCenter() const { return m_vCenter; }
  const ZVec3& getvFocusPoint() const { return m_vFocusPoint; }

 private:
  float m_fAltitude;
  float m_fDistance;
  ZVec3 m_vCenter;
  ZVec3 m_vFocusPoint;
};
