// StandardCamera: the level's third-person follow camera.
//
// The level file places one (STANDARDCAMERA); its initialize makes it the
// camera manager's default and current camera, and the game's level start
// gives it the character to follow (setSubject, which places it behind the
// character with ResetPosition(0)) and the level's camera-collision flag.
// The manager then calls update every frame in which it is current:
//
//   1. every 151 frames (or the frame after a partly blocked view) the
//      matrix is re-levelled (resetMatrix);
//   2. without a subject, or while the class-wide debug switch is on, the
//      free-fly of the second pad runs instead of the steps below;
//   3. modes 0 and 1: the camera stick (UserMove: orbit about the subject,
//      altitude, the swing behind the subject), then TrackSubject (keep the
//      distance band and the altitude with a damped velocity, KeepDistance3;
//      aim at the point above the subject, PanTarget); mode 2 (first
//      person): the stick turns the view at the subject's eyes;
//   4. with collision detection on and outside first person: the
//      line-of-sight probe and search, the swept collision of its sphere,
//      the aim again while in collision, and the adaptation of the distance
//      band (StandardCameraCollision.cpp);
//   5. the portal check of its zone and the renderer update.
//
// All motion is per frame: velocities in world units per frame, turns in
// degrees per frame, fixed factors, no time step (the game runs at 30
// frames per second).
//
// Modes (class-wide, like the altitudes, so they carry from one level's
// camera to the next): 0 "Auto Mode", 1 "User Mode" (only in frames in
// which the stick is pushed beyond 80), 2 "First Person Mode" (the AI's
// request, accepted only while the default camera renders).
//
// The camera stick is the first pad's stick that the settings name
// (QuimblesApplicationSettings::get_iStickIDforCamera, 0 left, 1 right);
// a pad of another kind leaves modes, altitude and position alone.
//
// Debug lines ("STANDARD CAMERA" under "CAMERA SETTINGS", development builds
// only): registered by the first follow camera constructed; the lines that
// edit a camera's own fields ("min_bound", "max_bound", "default_target_alt",
// "maxVisabilityAngle") are deleted by that camera's destructor, and the
// next follow camera constructed registers them bound to itself.
//
// The destructor of a camera that holds the manager's default or current
// role clears both roles, whichever cameras hold them (a camera that never
// took one, such as a record a later pass dropped, leaves them alone).
// Main thread only.
#pragma once
#include <cstdint>

#include "SorbelCamera.h"
#include "ZVec4.h"

// Tuning values of the follow camera (one value for all follow cameras),
// shown in the debug menu.
extern float user_mode_rot_step;        // stick turn speed (10)
extern float user_move_altitude;        // altitude per stick unit (4)
extern float view_coll_bound;           // probe radius, largest correction (40)
extern float reset_spline_mult;         // dip of the swing behind (3.2)
extern float go_to_tail_vel_par;        // go-to-tail divisor, off below 10 in size (0)
extern float m_Near2Bound;              // the inner distance band
extern float m_Far2Bound;
extern char temp_camera_mode_name[3][24];
extern char* camera_mode_name;          // the current mode's name
extern float std_camera_relative_koeff;  // edited by the debug menu only (0.7)
extern float coll_accel_koeff;           // edited by the debug menu only (0.01)
extern float AccelerationResetValue;     // edited by the debug menu only (0.1)
extern bool do_tracking_move;            // TrackSubject keeps the distance
extern bool do_tracking_target;          // PanTarget aims
extern bool keep_in_user_mode;           // read by UserMove, changes nothing

class StandardCamera : public SorbelCamera {
 public:
  enum { kAutoMode = 0, kUserMode = 1, kFirstPersonMode = 2 };
  // Frames of the swing behind the subject.
  static constexpr int kResetFrames = 14;
  // The matrix is re-levelled when the counter reaches this.
  static constexpr int kResetMatrixFrames = 151;

  StandardCamera();
  ~StandardCamera() override;

  // ---- entity operations ----
  // Default and current camera of the manager, the inner band from the
  // bounds, property bit 0x10000 set and not solid, the volume tied to the
  // eye. True.
  bool initialize() override;
  // Draws nothing. True.
  bool render() override;

  // ---- camera operations ----
  // Base assignment; the old position becomes the new one and, with a
  // subject, the object position the subject's.
  StandardCamera& operator=(const SorbelCamera& other) override;
  // Base setSubject; a real subject places the camera (ResetPosition(0)).
  bool setSubject(SceneEntity* subject) override;
  // The per-frame step (see above). True.
  bool update() override;
  // Eye and old position, written through the adapter; no sweep.
  void setPosition(ZVec3& position) override;
  // Mode 0: on the line from the subject through the camera; 1: in front of
  // the subject; 2: behind it; r = near + 0.7 (far - near) away, at the
  // current altitude above the aim height; aimed at once; then swept from
  // the subject. Mode 3 (and any other) and no subject: nothing.
  void ResetPosition(int mode) override;
  // The base defaults, pan bounds 10 and 3, class-wide default altitude 40.
  void ResetToDefaultValues() override;
  // The base free-fly.
  void Move() override;

  static int getCameraMode() { return m_CameraMode; }
  // Mode change with the first-person entry (only while the default camera
  // renders) and exit (back to where the camera was, or behind the subject
  // when it walked too far; the subject turns to the view).
  void setCameraMode(int mode);
  static void setdefaultAltitude(float altitude) { m_defaultAltitude = altitude; }
  static float getdefaultAltitude() { return m_defaultAltitude; }
  static float getcurrentAltitude() { return m_currentAltitude; }
  static float getminAltitude() { return m_minAltitude; }

  // Starts the swing behind the subject (14 frames).
  void resetToBehind();
  void setResetParameters();
  // The distance keeping (when tracking moves), then PanTarget. True.
  bool TrackSubject();
#if defined(QUIMBLES_VARIANT_LATE3)
  // The movie-item build's distance keeping (StandardCameraLate3.cpp): the
  // bounds themselves, no current band. Too close (horizontally nearer
  // than the near bound): the current altitude is raised to at least
  // default + 0.3 x (near - h) and, outside User Mode while the height
  // error is below it, the horizontal velocity pushes back (h - 1.01 near,
  // at most view_coll_bound after a jump); too far: it pulls in (h - 0.99
  // far, view_coll_bound when far off while the subject stood still);
  // between the bounds, outside User Mode, the camera is drawn to the
  // inner band (m_Near2Bound, m_Far2Bound, a quarter and three quarters
  // in) at the current altitude. The height error past 0.1 always
  // corrects (a fifth of the share); then damping, the move, the go-to-tail
  // step and the adapter.
  void KeepDistance2();
#else
  // Distance band and altitude keeping with the damped velocity.
  void KeepDistance3();
#endif
  // The go-to-tail orbit step (zero while go_to_tail_vel_par is below 10 in
  // size).
  ZVec3 getGoToTailVel();
  // Where the subject stands for the distance keeping: the horizontal
  // direction from the camera to it (unit) and that distance, the height
  // error (its height - the camera's + the target altitude) and how far it
  // went since the last frame.
  struct SubjectOffset {
    ZVec3 direction;
    float horizontal;
    float altitudeError;
    float moved;
  };
  SubjectOffset subjectOffset() const;
  // The end of a distance-keeping step: the velocity damped, the move, the
  // go-to-tail step (position and velocity), the adapter.
  void dampAndMove();
  // Aims at the subject's aim point (m_TargetVec turned with the subject).
  void PanTarget();
  // Camera stick in modes 0 and 1.
  void UserMove();
  // Camera stick in mode 2.
  void FirstPersonMove();

  // ---- visibility and collision (StandardCameraCollision.cpp) ----
  // How a search starts from the blocked probe segments: the centre c of
  // the blocked run, the blocked segment nearest it (a tie keeps the lower
  // index), its opposite, and the first turning step in radians (pitch
  // -cos, yaw -sin of c x 45 degrees, times 5 degrees).
  struct SearchStart {
    float centre;
    int segment;
    int opposite;
    float pitchStep;
    float yawStep;
  };
  // False when none or all are blocked, or when the nearest blocked segment
  // is more than 0.6 from the centre (no single centred run): no search.
  static bool getSearchStart(const bool blocked[8], SearchStart& start);
  // True when probe segment i (0 to 7) crosses no level polygon.
  bool ifSegmentVisible(int segment);
  // The eight probes and, for a partly blocked view, the search that turns
  // the camera about its aim point until the view is clear.
  void ProcceedVisability();
  // Sweeps the camera's sphere from the old to the new position through
  // the level's polygons and entities.
  void ProcceedCollision();
#if !defined(QUIMBLES_VARIANT_LATE3)
  // Adapts the current distance band.
  void setCurNearBound();
#endif
  // Re-levels the camera matrix (no roll).
  void resetMatrix();

  // ---- state, for the game and its tests ----
  const ZVec3& getCameraOldPosition() const { return m_CameraOldPosition; }
  bool isInCollision() const { return m_inCollision != 0; }
  int getHadCollisions() const { return m_iHadCollisions; }
  int getResetDelayCounter() const { return m_ResetDelayCounter; }
  int getResetStatus() const { return m_ResetStatus; }
  const ZVec4& getResetParameter() const { return m_vResetParameter; }
  bool getToughSpotFlag() const { return m_bToughSpotFlag != 0; }
  const ZVec3& getToughSpotPosition() const { return m_vToughSpotPosition; }
#if !defined(QUIMBLES_VARIANT_LATE3)
  float getCurNearBound() const { return m_fCurNearBound; }
  float getCurFarBound() const { return m_fCurFarBound; }
#endif
  float getMaxVisabilityAngle() const { return m_maxVisabilityAngle; }
  const ZVec3& getPreFirstPersonModePosition() const { return m_PreFirstPersonModePosition; }

  // Every class-wide value and tuning value back to its start (tests and
  // the camera manager's test reset).
  static void resetClassStateForTest();

  static int m_CameraMode;
  static float m_defaultAltitude;
  static float m_currentAltitude;
  static float m_minAltitude;

 protected:
  // Reads the camera stick of the first pad: false (values 0) when the pad
  // is of no known kind.
  static bool readCameraStick(float& sx, float& sy);
  // C = C . RotX(pitch), then C = RotY(yaw) . C, both in radians.
  void turnRadians(float pitch, float yaw);
  // C = R . C for a fresh rotation R.
  void preMultiply(const ZMatrix4& rotation);
  // One step of the swing behind the subject.
  void swingStep();

  ZVec3 m_PreFirstPersonModePosition;
  int32_t m_ResetStatus;
  ZVec3 m_CameraOldPosition;
  uint8_t m_inCollision;
  int32_t m_ResetDelayCounter;
  float m_maxVisabilityAngle;
  ZVec4 m_vResetParameter;
  int32_t m_iHadCollisions;
  float m_fDistanceFactor;
  uint8_t m_bToughSpotFlag;
  ZVec3 m_vToughSpotPosition;
#if !defined(QUIMBLES_VARIANT_LATE3)
  float m_fCurNearBound;
  float m_fCurFarBound;
#endif
  uint8_t m_HitTargetPosition;
  int32_t m_MoveCounter;
};
