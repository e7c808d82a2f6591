// WumpelCamera: the orbit camera of the Wumpel bonus game.
//
// Placed by the level file (WUMPELCAMERA: DISTANCE, ALTITUDE), it makes
// itself the camera manager's default and current camera when the level is
// initialised (replacing the follow camera) and stands at
// (sqrt(distance^2 - altitude^2), altitude, 0): with the defaults 2600 and
// 1000, at (2400, 1000, 0). An altitude above the distance places it at
// x = 0.
//
// Each frame (update): its position turns about the world's vertical axis
// toward the player's bearing with the camera base's pan rule (nothing
// within m_PanMinBound degrees, a fifteenth up to 1.1 x m_PanBound, else
// the gap less m_PanBound), keeping its height and horizontal radius, and
// it looks at the fixed centre (0, -1300, 0) with a rebuilt, upright
// matrix. With the debug switch on, or without a subject, the base
// free-fly runs instead.
//
// The destructor of a camera that holds the manager's default or current
// role clears both roles, whichever cameras hold them. Main thread only.
#pragma once

#include "SorbelCamera.h"

class WumpelCamera : public SorbelCamera {
 public:
  WumpelCamera();
  ~WumpelCamera() override;

  // Draws nothing. True.
  bool render() override;
  // Default and current camera of the manager, then placed (see above).
  // True.
  bool initialize() override;
  WumpelCamera& operator=(const SorbelCamera& other) override;
  // The free-fly (debug or no subject), else TrackSubject. True.
  bool update() override;

  // KeepDistance, then the look at the centre.
  void TrackSubject();
  // The orbit step (see above).
  void KeepDistance();

  void setfAltitude(float altitude) { m_fAltitude = altitude; }
  void setfDistance(float distance) { m_fDistance = distance; }
  float getfAltitude() const { return m_fAltitude; }
  float getfDistance() const { return m_fDistance; }
  const ZVec3& getvCenter() const { return m_vCenter; }

 private:
  float m_fAltitude;
  float m_fDistance;
  ZVec3 m_vCenter;
};
