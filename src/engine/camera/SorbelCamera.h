// SorbelCamera: the base of every camera, a scene entity whose position is
// the eye point and whose own matrix holds the camera's side, up and
// forward axes (rows 0, 1 and 2).
//
// What all cameras share:
//   - the subject (the followed entity, not owned), the distance and pan
//     bounds and the aim height, which ResetToDefaultValues restores;
//   - the hand-over between cameras: operator= takes the other camera's eye
//     point, matrix and subject (never its bounds or velocities), so a
//     switch continues the view where it was;
//   - writing into the renderer through the shared adapter (scene 0),
//     created by the first camera constructed and never freed: UpdateAdapter
//     writes position, side, up, forward in that order, setPosition the
//     position alone;
//   - the turning rule pointCamera: a pitch step turns the matrix about the
//     camera's own side axis, a yaw step about the world's vertical axis;
//     angles in degrees, the last steps left in m_VelRot (x pitch, y yaw);
//   - the signed pitch and yaw between two directions (radians) and the
//     acceleration law of the scripted cameras;
//   - a debug free-fly on the second pad while the class-wide m_isDebug is
//     set (every camera that keeps the base update flies instead of working).
//
// Construction registers the camera debug pages (development builds only):
// each line is added by the first camera only, and every construction sets
// the class-wide aim offset m_TargetVec back to (0, 140, 0). ActivateCamera
// binds the menu's "pos.x/y/z" lines to this camera; its destructor deletes
// them when they are still bound to it.
//
// Main thread only; the class statics are plain values.
#pragma once

#include "SceneEntity.h"
#include "ZMatrix4.h"
#include "ZVec3.h"

class SubSystemCameraAdapter;

// Free-fly speeds (debug lines "debug_mode_step", "debug_mode_rot_step").
// The older builds start them at 8.0 and 4.0 and take their values from
// "Camera.ini" when the first camera is made.
extern float debug_mode_step;
extern float debug_mode_rot_step;

class SorbelCamera : public SceneEntity {
 public:
  SorbelCamera();
  ~SorbelCamera() override;

  // ---- the camera's virtual operations, in slot order ----
  // Takes the other camera's position, matrix and subject and sets the
  // just-started flag; bounds, aim height, object position and velocities
  // stay this camera's own.
  virtual SorbelCamera& operator=(const SorbelCamera& other);
  // Stores the subject; when the camera already had one and the new one is
  // not null, the object position becomes the new subject's position.
  // True.
  virtual bool setSubject(SceneEntity* subject);
  // The per-frame step: the free-fly while m_isDebug is set, else nothing.
  // True.
  virtual bool update();
  // Binds the debug position lines to this camera, then UpdateAdapter.
  virtual void ActivateCamera();
  // Writes position, side, up and forward through the shared adapter.
  virtual void UpdateAdapter();
  // Moves the eye point and writes it through the shared adapter.
  virtual void setPosition(ZVec3& position);
  // Places the camera by a mode; the base does nothing.
  virtual void ResetPosition(int mode);
  // Pan bounds 10 and 3, distance bounds 350 and 450, aim height 110.
  virtual void ResetToDefaultValues();
  // The debug free-fly on the second pad.
  virtual void Move();
  // Turns the camera toward the unit direction: an error of at most
  // `tolerance` degrees is left, one above 1.1 x `lag` is caught up to
  // within `lag` at once, one in between turns by a fifteenth.
  virtual void pointCamera(ZVec3& direction, float tolerance, float lag);

  ZVec3& getSide() { return const_cast<ZVec3&>(m_CameraMatrix.getSideVec()); }
  ZVec3& getUp() { return const_cast<ZVec3&>(m_CameraMatrix.getUpVec()); }
  ZVec3& getForward() { return const_cast<ZVec3&>(m_CameraMatrix.getForwardVec()); }
  ZMatrix4& getCameraMatrix() { return m_CameraMatrix; }
  SceneEntity* getSubject() const { return m_pSubject; }
  const ZVec3& getObjectPos() const { return m_ObjectPos; }
  float getPanBound() const { return m_PanBound; }
  float getPanMinBound() const { return m_PanMinBound; }
  float getNearBound() const { return m_NearBound; }
  void setNearBound(float bound) { m_NearBound = bound; }
  float getFarBound() const { return m_FarBound; }
  void setFarBound(float bound) { m_FarBound = bound; }
  float gettargetAltitude() const { return m_targetAltitude; }
  void setDoCollisionDetection(bool on) { m_DoCollisionDetection = on; }
  bool getDoCollisionDetection() const { return m_DoCollisionDetection != 0; }
  bool getJustStarted() const { return m_bJustStarted != 0; }

  static void enterDebugMode() { m_isDebug = true; }
  static void exitDebugMode() { m_isDebug = false; }
  static bool isDebugMode() { return m_isDebug; }
  static void setTargetVec(float x, float y, float z) { m_TargetVec.set(x, y, z); }
  static const ZVec3& getTargetVec() { return m_TargetVec; }
  static SubSystemCameraAdapter* getCameraAdapter() { return m_pCameraAdapter; }

#if defined(QUIMBLES_OLDER)
  // The camera settings file "Camera.ini" at the root of the build's device:
  // lines of CR LF, each a key found anywhere in the line and its value
  // after the line's first "=". Sets debug_mode_step (key 6),
  // debug_mode_rot_step (7) and m_isDebug (8); keys 1 to 5 are recognised
  // and ignored. A missing file ends the program (status -1): these builds
  // cannot run without it. Sets ConfigFileReadDone.
  static void readConfigFile();
  // The key number of a line (0 for none or for a key without "="; the
  // last key of the list found in the line wins) and, in *value, where its
  // value text starts (after the first "="; the line's start otherwise).
  static int getConfigID(char* line, char** value);
  // The file has been read in this run.
  static bool ConfigFileReadDone;

  // Replace one axis of the camera matrix (rows side, up, forward) and pass
  // it on through the shared adapter.
  void setForward(const ZVec3& forward);
  void setSide(const ZVec3& side);
  void setUp(const ZVec3& up);
#endif

  // Signed pitch from a to b, radians: both folded onto the y-z plane
  // (horizontal length onto z); the inputs are expected to be unit vectors.
  static float calculateTargetX(ZVec3& a, ZVec3& b);
  // Signed yaw from a to b, radians: both flattened and normalised; a
  // vertical vector gives a quarter turn.
  static float calculateTargetY(ZVec3& a, ZVec3& b);
  // The constant acceleration that covers `distance` in `time` from
  // `speed`; 0 for a time of 0.05 s or less.
  static float getAcceleration(float distance, float speed, float time);

  // Puts every class-wide value back to its start (the shared adapter is
  // deleted and will be made again by the next camera). Tests only, with
  // no camera alive.
  static void resetClassStateForTest();

  // Tuning values shared by all cameras ("CAMERA PHYSICS").
  static float MaxVelocityValue;
  static float MaxAccelerationValue;
  static float AccelerationKoeffValue;
  static float ResistanceKoeffValue;

 protected:
  // C = C . RotX(pitch), then C = RotY(yaw) . C, both in degrees: pitch
  // about the camera's own side axis, yaw about the world's vertical axis.
  void turnCamera(float pitch, float yaw);
  void turnPitch(float pitch);
  void turnYaw(float yaw);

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

  static SubSystemCameraAdapter* m_pCameraAdapter;
  static ZVec3 m_TargetVec;
  static bool m_isDebug;
};
