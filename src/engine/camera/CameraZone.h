// CameraZone: a level entity with a volume inside which the default follow
// camera takes the zone's altitude and distance bounds.
//
// The level file places it (CAMERAZONE, its volume from COLLISIONDATA, in
// world space) and sets its three values. Each frame its evolve reads the
// penetration value that the collision tests left in its volume (the
// player moving through it writes one) and clears it:
//   - an inactive zone becomes active on strong contact (value above 50);
//   - an active zone stays active while there is any contact, and is left
//     on the seventh consecutive frame without contact.
// activateZone(true) gives the follow camera's class-wide default altitude
// and the manager's default camera's near and far bounds the zone's values
// and makes the zone the manager's active zone; activateZone(false) gives
// the default camera its default values back and clears the manager's
// active zone. The camera manager also calls activateZone(false) when the
// active zone and the default camera are no longer in the same level zone.
//
// Overlapping zones: the manager holds one active zone. A zone that was
// replaced there stays active (its own state) until it is left; leaving
// it then withdraws nothing: only the manager's active zone resets the
// default camera and clears the manager's active zone. A zone without a
// volume does nothing in evolve.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "SceneEntity.h"

class CameraZone : public SceneEntity {
 public:
  // Every value 0, inactive.
  CameraZone();
  // Clears the manager's active zone when it is this zone.
  ~CameraZone() override;

  void setCameraAltitude(float altitude) { m_CameraAltitude = altitude; }
  void setNearBound(float bound) { m_NearBound = bound; }
  void setFarBound(float bound) { m_FarBound = bound; }
  float getCameraAltitude() const { return m_CameraAltitude; }
  float getNearBound() const { return m_NearBound; }
  float getFarBound() const { return m_FarBound; }
  bool isWorking() const { return m_bWorking != 0; }
  int getOutOfCollisionCounter() const { return m_iOutOfCollisionCounter; }

  // With a volume: the entity moves to the volume's position. World-space
  // volumes (bit 0x200), not collidable, inactive. True.
  bool initialize() override;
  // The entry and exit rule (above). True.
  bool evolve(const GameTimer& timer) override;

  // true: the follow camera's default altitude and the default camera's
  // bounds take the zone's values, the zone becomes the manager's active
  // zone and active. false: the zone becomes inactive; when it is the
  // manager's active zone, the default camera's ResetToDefaultValues and
  // the manager's active zone cleared. Without a default camera only the
  // zone's own state and the manager's change.
  void activateZone(bool on);

 private:
  float m_CameraAltitude;
  float m_NearBound;
  float m_FarBound;
  uint8_t m_bWorking;
  int32_t m_iOutOfCollisionCounter;
};
