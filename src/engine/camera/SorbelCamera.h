// SorbelCamera: the base of every camera, a scene entity whose position is
// the eye point and whose own matrix holds the camera's side, up and
// forward axes (rows 0, 1 and 2).
//
// This is the camera's core: its fields with their defaults, the matrix and
// its axes, the subject and the bounds, the hand-over of state between
// cameras (operator=) and setPosition. Writing the camera into the renderer,
// the turning rule, the debug free-fly and the debug-menu lines come with
// the camera framework.
#pragma once

#include "SceneEntity.h"
#include "ZMatrix4.h"
#include "ZVec3.h"

class SorbelCamera : public SceneEntity {
 public:
  SorbelCamera();
  ~SorbelCamera() override;

  // Takes the other camera's position, matrix and subject and sets the
  // just-started flag; bounds, aim height, object position and velocities
  // stay this camera's own.
  virtual SorbelCamera& operator=(const SorbelCamera& other);
  // Stores the subject; when the camera already had one and the new one is
  // not null, the object position becomes the new subject's position.
  virtual bool setSubject(SceneEntity* subject);
  // The per-frame step; the base does nothing. True.
  virtual bool update();
  // Moves the eye point.
  virtual void setPosition(ZVec3& position);

  ZVec3& getSide() { return const_cast<ZVec3&>(m_CameraMatrix.getSideVec()); }
  ZVec3& getUp() { return const_cast<ZVec3&>(m_CameraMatrix.getUpVec()); }
  ZVec3& getForward() { return const_cast<ZVec3&>(m_CameraMatrix.getForwardVec()); }
  ZMatrix4& getCameraMatrix() { return m_CameraMatrix; }
  SceneEntity* getSubject() const { return m_pSubject; }
  float getNearBound() const { return m_NearBound; }
  void setNearBound(float bound) { m_NearBound = bound; }
  float getFarBound() const { return m_FarBound; }
  void setFarBound(float bound) { m_FarBound = bound; }
  float gettargetAltitude() const { return m_targetAltitude; }
  void setDoCollisionDetection(bool on) { m_DoCollisionDetection = on; }
  bool getJustStarted() const { return m_bJustStarted != 0; }

 protected:
  SceneEntity* m_pSubject;
  ZMatrix4 m_CameraMatrix;
  ZVec3 m_ObjectPos;
  float m_PanBound;
  float m_PanMinBound;
  float m_NearBound;
  float m_FarBound;
  uint8_t m_DoCollisionDetection;
  float m_targetAltitude;
  uint8_t m_bJustStarted;
};
