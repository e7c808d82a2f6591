// CameraZone: a level entity with a volume inside which the default follow
// camera takes the zone's altitude and distance bounds.
//
// What exists so far: the zone's three values and activateZone, which
// applies them to the manager's default camera (true) or gives the camera
// its default values back and clears the manager's active zone (false).
// The camera manager calls activateZone(false) when the active zone and the
// default camera are no longer in the same level zone. The entry and exit
// rule (evolve) and initialize come with the gameplay cameras.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "SceneEntity.h"

class CameraZone : public SceneEntity {
 public:
  // Every value 0, inactive.
  CameraZone();
  ~CameraZone() override;

  void setCameraAltitude(float altitude) { m_CameraAltitude = altitude; }
  void setNearBound(float bound) { m_NearBound = bound; }
  void setFarBound(float bound) { m_FarBound = bound; }
  float getCameraAltitude() const { return m_CameraAltitude; }
  float getNearBound() const { return m_NearBound; }
  float getFarBound() const { return m_FarBound; }
  bool isWorking() const { return m_bWorking != 0; }

  // true: the follow camera's default altitude and the default camera's
  // bounds take the zone's values, the zone becomes the manager's active
  // zone and active. false: the default camera's ResetToDefaultValues, the
  // zone inactive, the manager's active zone cleared. Without a default
  // camera only the zone's own state and the manager's change.
  void activateZone(bool on);

 private:
  float m_CameraAltitude;
  float m_NearBound;
  float m_FarBound;
  uint8_t m_bWorking;
  int32_t m_iOutOfCollisionCounter;
};
