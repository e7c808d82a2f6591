/*
 * Moves a third-person camera round its subject by one step per update: the stick or a running
 * swing turns the eye about the subject, a damped velocity holds distance and height, and the view
 * is then aimed again. m_ObjectPos and m_CameraOldPosition hold the subject's and the eye's places
 * from the step before, so update writes them after the steps that measure motion against them.
 * UserMove and the distance keeping share the class-wide altitudes: the first derives the wanted
 * height from the stick, the second may raise it and leaves a lower limit for the next frame.
 * First person bypasses all of this and turns the matrix alone at the subject's place.
 */
#include "StandardCamera.h"

#include <cmath>

#include "CameraDebugLines.h"
#include "CollisionSphere.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "GameTimer.h"
#include "QuimblesApplicationSettings.h"
#include "SRBMemory.h"
#include "SorbelCameraManager.h"
#include "SubSystemCameraAdapter.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "Zone.h"

int StandardCamera::m_CameraMode = StandardCamera::kAutoMode;
float StandardCamera::m_defaultAltitude = 30.0f;
float StandardCamera::m_currentAltitude = 30.0f;
float StandardCamera::m_minAltitude = 30.0f;

float user_mode_rot_step = 10.0f;
float user_move_altitude = 4.0f;
float view_coll_bound = 40.0f;
float reset_spline_mult = 3.2f;
float go_to_tail_vel_par = 0.0f;
float m_Near2Bound = 0.0f;
float m_Far2Bound = 0.0f;
char temp_camera_mode_name[3][24] = {"Auto Mode", "User Mode", "First Person Mode"};
char* camera_mode_name = temp_camera_mode_name[0];
float std_camera_relative_koeff = 0.7f;
float coll_accel_koeff = 0.01f;
float AccelerationResetValue = 0.1f;
bool do_tracking_move = true;
bool do_tracking_target = true;
bool keep_in_user_mode = false;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453292f;
// A stick beyond this many units is the user's: mode 1 for the frame.
constexpr float kUserModeStick = 80.0f;
// Share of the yaw difference turned per frame by the swing behind.
constexpr float kResetTurnShare = 0.0667f;
// The eye stands this far below the aim height in first person.
constexpr float kEyeBelowAim = 50.0f;
// The distance keeping's lift when too close, and the altitude's dead band.
constexpr float kLiftFactor = 1.3f;
constexpr float kAltitudeDeadBand = 0.1f;
constexpr float kVerticalShare = 0.2f;
constexpr float kVerticalDeadBand = 0.45f;
// The lower limit of the current altitude while the distance keeping runs.
constexpr float kNoAltitudeLimit = -1000.0f;
// The go-to-tail orbit counts at most this much of the subject's move, and
// only for a view this many degrees off the subject's facing.
constexpr float kTailMoveLimit = 50.0f;
constexpr float kTailAngle = 10.0f;
constexpr float kTailParameterMinimum = 10.0f;

float radiansToDegrees(float radians) { return radians * 180.0f / kPi; }

// Stick value of one axis, as the free-fly reads it: (axis - 0.5) x 255,
// then the dead zone of 30.
float stickValue(const ZController& pad, int axis) {
  // An axis value of 1.0 gives 127.5 here and 97.5 after the dead zone, so kUserModeStick (80) is
  // passed near the end of the stick's travel, at a raw 110.
  float v = static_cast<float>((static_cast<double>(pad.getAxisValue(static_cast<e_axis>(axis))) - 0.5) * 255.0);
  if (std::fabs(v) < 30.0f) return 0.0f;
  // Taking the 30 off, instead of just cutting smaller values, lets the result grow from 0 at the
  // edge of the dead zone without a jump.
  return v < 0.0f ? v + 30.0f : v - 30.0f;
}

#if !defined(ZRELEASE)
const char* const kStandardPage = "STANDARD CAMERA";
// The lines bound to the registering camera's own fields.
const char* const kOwnLines[4] = {"min_bound", "max_bound", "default_target_alt", "maxVisabilityAngle"};
#endif

}  // namespace

StandardCamera::StandardCamera()
    : m_PreFirstPersonModePosition(0.0f, 0.0f, 0.0f),
      m_ResetStatus(0),
      m_CameraOldPosition(0.0f, 0.0f, 0.0f),
      m_inCollision(0),
      m_ResetDelayCounter(0),
      m_maxVisabilityAngle(30.0f),
      m_vResetParameter(0.0f, 0.0f, 0.0f, 0.0f),
      m_iHadCollisions(0),
      m_fDistanceFactor(1.0f),
      m_bToughSpotFlag(0),
      m_vToughSpotPosition(0.0f, 0.0f, 0.0f),
#if !defined(QUIMBLES_VARIANT_LATE3)
      m_fCurNearBound(350.0f),
      m_fCurFarBound(450.0f),
#endif
      m_HitTargetPosition(0),
      m_MoveCounter(0) {
#if !defined(ZRELEASE)
  cameradebug::addPage("CAMERA SETTINGS", kStandardPage);
  cameradebug::addLine(kStandardPage, "min_bound", &m_NearBound, 100.0f, 300.0f, 20.0f);
  cameradebug::addLine(kStandardPage, "max_bound", &m_FarBound, 100.0f, 3500.0f, 20.0f);
  cameradebug::addLine(kStandardPage, "default_cam_alt", &m_defaultAltitude, -800.0f, 800.0f, 10.0f);
  cameradebug::addLine(kStandardPage, "default_target_alt", &m_targetAltitude, -500.0f, 800.0f, 5.0f);
  cameradebug::addLine(kStandardPage, "maxVisabilityAngle", &m_maxVisabilityAngle, 0.0f, 400.0f, 5.0f);
  cameradebug::addLine(kStandardPage, "user alt", &user_move_altitude, 0.0f, 5.0f, 0.05f);
  cameradebug::addLine(kStandardPage, "rel. koeff", &std_camera_relative_koeff, 0.0f, 1.0f, 0.05f);
  cameradebug::addLine(kStandardPage, "do tracking move", &do_tracking_move);
  cameradebug::addLine(kStandardPage, "do tracking trg", &do_tracking_target);
  cameradebug::addLine(kStandardPage, "keep user mode", &keep_in_user_mode);
  cameradebug::addLine(kStandardPage, "coll_accel_koeff", &coll_accel_koeff, 0.0f, 1.0f, 0.002f);
  cameradebug::addLine(kStandardPage, "view_coll_bound", &view_coll_bound, 0.0f, 100.0f, 1.0f);
  cameradebug::addLine(kStandardPage, "reset accel", &AccelerationResetValue, 0.0f, 100.0f, 0.1f);
  cameradebug::addLine(kStandardPage, "reset spline coef", &reset_spline_mult, 0.0f, 12.0f, 0.05f);
  cameradebug::addLine(kStandardPage, "go to tail velpar", &go_to_tail_vel_par, -100.0f, 100.0f, 2.0f);
#endif
  m_PanBound = 10.0f;
  m_PanMinBound = 3.0f;
  m_Vel = ZVec3(0.0f, 0.0f, 0.0f);
  m_VelRot = ZVec3(0.0f, 0.0f, 0.0f);
  if (!m_pBoundingVolume) {
    CollisionSphere* sphere = SRB_NEW CollisionSphere();
    // The radius is taken from view_coll_bound at construction, 45 at its start value.
    // KeepDistance3 uses the same sum, 5 + view_coll_bound, to limit its corrections.
    sphere->setRadius(5.0f + view_coll_bound);
    sphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    setBoundingVolume(sphere, false);
  }
  m_CameraOldPosition = m_Position;
  m_bJustStarted = 1;
}

StandardCamera::~StandardCamera() {
#if !defined(ZRELEASE)
  // The lines bound to this camera's fields must not outlive it; the next
  // follow camera registers them bound to itself.
  float* fields[4] = {&m_NearBound, &m_FarBound, &m_targetAltitude, &m_maxVisabilityAngle};
  DebugMenuMenu* root = cameradebug::existingRootPage();
  for (int i = 0; i < 4 && root; ++i) {
    DebugMenuItemReal* line = dynamic_cast<DebugMenuItemReal*>(root->findItem(kOwnLines[i]));
    if (line && line->get_pRefVar() == fields[i]) delete line;
  }
#endif
  // A camera that holds a role clears both, whichever cameras hold them; one
  // that never took a role (a record a later pass dropped) leaves them to
  // the camera that did. The manager is never made here.
  SorbelCameraManager* manager = SorbelCameraManager::existingInstance();
  // The role itself is compared, not getpCurrentCamera, which returns the transition camera while
  // a transition runs and would hide that this camera is the current one.
  if (manager && (manager->getpDefaultCamera() == this || manager->getCurrentCameraRole() == this)) {
    manager->setDefaultCamera(nullptr);
    manager->setCurrentCamera(nullptr);
  }
}

// Repeats the initialisers at the top of the file. A start value changed there must be changed
// here too, or a test would leave the next one a different state.
void StandardCamera::resetClassStateForTest() {
  m_CameraMode = kAutoMode;
  m_defaultAltitude = 30.0f;
  m_currentAltitude = 30.0f;
  m_minAltitude = 30.0f;
  user_mode_rot_step = 10.0f;
  user_move_altitude = 4.0f;
  view_coll_bound = 40.0f;
  reset_spline_mult = 3.2f;
  go_to_tail_vel_par = 0.0f;
  m_Near2Bound = 0.0f;
  m_Far2Bound = 0.0f;
  camera_mode_name = temp_camera_mode_name[0];
  std_camera_relative_koeff = 0.7f;
  coll_accel_koeff = 0.01f;
  AccelerationResetValue = 0.1f;
  do_tracking_move = true;
  do_tracking_target = true;
  keep_in_user_mode = false;
}

// ---- entity operations -------------------------------------------------------------------------

bool StandardCamera::initialize() {
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  // The default role is set first: the manager then removes a replaced default camera from the
  // game and clears the current role if that camera held it, before this one is made current.
  manager->setDefaultCamera(this);
  manager->setCurrentCamera(this);
  // The inner band lies a quarter and three quarters of the way between the bounds: 200 and 600
  // give 300 and 500. KeepDistance3 overwrites both values from the current band when it runs.
  m_Near2Bound = m_NearBound + 0.25f * (m_FarBound - m_NearBound);
  m_Far2Bound = m_NearBound + 0.75f * (m_FarBound - m_NearBound);
  m_CameraOldPosition = m_Position;
  setBit(PROPERTY_NO_PREDICTION, true);
  setSolid(false);
  m_bJustStarted = 1;
  if (m_pBoundingVolume) {
    // Handing over the address of m_Position ties the sphere to the eye, so the sphere's own
    // position stays zero as an offset from it.
    m_pBoundingVolume->setpParentPosition(&m_Position);
    m_pBoundingVolume->setpParentRotation(nullptr);
    m_pBoundingVolume->setpParentScale(nullptr);
    m_pBoundingVolume->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  }
  return true;
}

bool StandardCamera::render() { return true; }

// ---- camera operations ---------------------------------------------------------------------------

StandardCamera& StandardCamera::operator=(const SorbelCamera& other) {
  SorbelCamera::operator=(other);
  // With old and new position equal, the next sweep does not start from where this camera stood
  // before the switch. The subject's place is refreshed below for the same reason: its move is
  // measured against m_ObjectPos.
  m_CameraOldPosition = m_Position;
  if (m_pSubject) m_ObjectPos = m_pSubject->getPosition();
  return *this;
}

bool StandardCamera::setSubject(SceneEntity* subject) {
  // The base call comes first because ResetPosition reads m_pSubject and returns at once when it
  // is null.
  SorbelCamera::setSubject(subject);
  if (subject) ResetPosition(0);
  return true;
}

void StandardCamera::setPosition(ZVec3& position) {
  m_Position = position;
  // Moving the old position along makes this a jump, not a motion to be swept for collisions. The
  // velocity m_Vel is kept.
  m_CameraOldPosition = position;
  if (m_pCameraAdapter) m_pCameraAdapter->SetPosition(position);
}

void StandardCamera::ResetToDefaultValues() {
  SorbelCamera::ResetToDefaultValues();
  m_PanBound = 10.0f;
  m_PanMinBound = 3.0f;
  m_defaultAltitude = 40.0f;
}

void StandardCamera::Move() { SorbelCamera::Move(); }

bool StandardCamera::update() {
  ++m_ResetDelayCounter;
  // The test is >=, so a counter raised to the limit or past it forces the levelling at the next
  // update.
  if (m_ResetDelayCounter >= kResetMatrixFrames) resetMatrix();

  if (m_isDebug || !m_pSubject) {
    Move();
  } else {
    if (m_CameraMode == kFirstPersonMode) {
      FirstPersonMove();
    } else {
      UserMove();
      TrackSubject();
    }
    if (m_DoCollisionDetection && m_CameraMode != kFirstPersonMode) {
      VexStartTimer(20);
      ProcceedVisability();
      VexStopTimer(20);
      // The sweep follows the stick, the tracking and the visibility search, because it has to
      // cover the whole way the eye went since m_CameraOldPosition. A step that moves the eye
      // after it would go unchecked this frame.
      ProcceedCollision();
      // A collision changes where the eye stands, so the aim made in TrackSubject no longer fits
      // and is made again.
      if (m_inCollision) PanTarget();
#if !defined(QUIMBLES_VARIANT_LATE3)
      setCurNearBound();
#endif
    }
  }

  // Both positions are stored after the steps above: UserMove, swingStep, subjectOffset and
  // getGoToTailVel need the subject's previous place, and the sweep needs the eye's.
  if (m_pSubject) m_ObjectPos = m_pSubject->getPosition();
  m_CameraOldPosition = m_Position;
  if (m_pCurrentZone) m_pCurrentZone->checkConnections(*this);
  UpdateAdapter();
  return true;
}

void StandardCamera::ResetPosition(int mode) {
  if (!m_pSubject || mode < 0 || mode > 2) return;
  const ZVec3 subject = m_pSubject->getPosition();
  // With bounds 200 and 600 the camera is placed 480 from the subject, measured horizontally.
  const float r = m_NearBound + 0.7f * (m_FarBound - m_NearBound);
  ZVec3 offset(0.0f, 0.0f, 0.0f);
  if (mode == 0) {
    // The vector points from the camera to the subject, so the factor -r below keeps the camera on
    // the side it is already on. A camera at z = -100 of a subject at 0 goes to z = -r.
    ZVec3 away = subject - m_Position;
    away.y = 0.0f;
    away.normalize();
    offset = away * -r;
  } else {
    const ZVec3& facing = m_pSubject->getRotation().getForwardVec();
    offset = mode == 1 ? facing * r : facing * -r;
  }
  // This is the height at which altitudeError + m_currentAltitude is zero, so the distance keeping
  // has no height to correct after a placement unless the altitude changes.
  offset.y = m_currentAltitude + m_targetAltitude;
  m_Position = subject + offset;
  m_bJustStarted = 0;

  ZVec3 aim = subject + ZVec3(0.0f, m_targetAltitude, 0.0f) - m_Position;
  aim.normalize();
  // Zero bounds turn the view to the subject at once, where PanTarget passes the pan bounds.
  pointCamera(aim, 0.0f, 0.0f);
  m_ObjectPos = subject;
  UpdateAdapter();

  // The sweep runs from the subject to the new place.
  m_CameraOldPosition = subject;
  ProcceedCollision();
  // Set once more after the sweep, so that the collision step of the next update starts from the
  // subject too.
  m_CameraOldPosition = subject;
}

// ---- modes -------------------------------------------------------------------------------------

void StandardCamera::setCameraMode(int mode) {
  // Asking for the mode already set must do nothing: a second entry to first person would
  // overwrite the saved position with the one at the subject.
  if (mode == m_CameraMode || mode < kAutoMode || mode > kFirstPersonMode) return;
  if (mode == kFirstPersonMode) {
    // Only while the default camera is the one that renders.
    SorbelCameraManager* manager = SorbelCameraManager::instance();
    // Leaves before m_CameraMode is written, so a refused request keeps the old mode and the
    // caller gets no sign of it.
    if (manager->getpDefaultCamera() != manager->getpCurrentCamera()) return;
    m_PreFirstPersonModePosition = m_Position;
    if (m_pSubject) {
      m_Position = m_pSubject->getPosition() + ZVec3(0.0f, m_targetAltitude - kEyeBelowAim, 0.0f);
      m_CameraMatrix = m_pSubject->getRotation();
    }
    UpdateAdapter();
  } else if (m_CameraMode == kFirstPersonMode && mode == kAutoMode) {
    const ZVec3 back = m_PreFirstPersonModePosition - m_Position;
    // With the start values this is 30 + 480 = 510 above the target altitude. The eye now stands
    // at the subject, so the test measures how far the subject has gone from the saved place.
    const float heightLimit = m_defaultAltitude + m_targetAltitude + 120.0f * user_move_altitude;
    if (back.x * back.x + back.z * back.z <= m_FarBound * m_FarBound && std::fabs(back.y) <= heightLimit)
      m_Position = m_PreFirstPersonModePosition;
    else
      ResetPosition(2);
    if (m_pSubject) {
      // The subject turns to the view, upright.
      ZMatrix4& facing = m_pSubject->getRotation();
      // getRotation returns a reference, so these lines turn the subject itself. ResetPosition(2)
      // must run before them, since it reads the subject's facing to find the place behind it.
      facing = m_CameraMatrix;
      ZVec3 forward = facing.getForwardVec();
      // Flattening the forward axis and setting up to vertical drops the view's pitch, so the
      // subject does not lean. The side axis is kept from the camera and is level as long as the
      // view has no roll.
      forward.y = 0.0f;
      forward.normalize();
      facing.setForwardVec(forward);
      facing.setUpVec(0.0f, 1.0f, 0.0f);
    }
  }
  m_CameraMode = mode;
  camera_mode_name = temp_camera_mode_name[mode];
}

// ---- the stick -----------------------------------------------------------------------------------

bool StandardCamera::readCameraStick(float& sx, float& sy) {
  // Both values are cleared before the first return, so callers find 0 on every path that reads no
  // stick.
  sx = 0.0f;
  sy = 0.0f;
  // The pads are read only where the game started them.
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad || (pad->getType() != TYPE_PS2_DIGITAL && pad->getType() != TYPE_PS2_DUALSHOCK)) return false;
  const int stick = QuimblesApplicationSettings::instance()->get_iStickIDforCamera();
  // A stick number other than 0 or 1 names no stick: the values stay 0.
  if (stick != 0 && stick != 1) return true;
  // Stick 0 is read from axes 0 and 1, stick 1 from axes 2 and 3.
  sx = stickValue(*pad, 2 * stick);
  sy = stickValue(*pad, 2 * stick + 1);
  return true;
}

void StandardCamera::preMultiply(const ZMatrix4& rotation) {
  ZMatrix4 turned = rotation;
  // turned.mul(C) stores C x R: every axis of C turned by R.
  turned.mul(m_CameraMatrix);
  m_CameraMatrix = turned;
}

void StandardCamera::turnRadians(float pitch, float yaw) {
  // Pitch turns about the camera's own x axis and yaw about the world's vertical. Yawing about the
  // camera's own tilted axis would build up roll.
  m_CameraMatrix.rotX(pitch);
  ZMatrix4 turn;
  turn.buildRotY(yaw);
  preMultiply(turn);
}

void StandardCamera::UserMove() {
  float sx = 0.0f, sy = 0.0f;
  if (!m_pSubject || !readCameraStick(sx, sy)) return;
  // The mode falls back to 0 here and is raised to 1 below when the stick passes 80, so User Mode
  // has to be earned again each frame. In mode 2 this call would run the first-person exit; update
  // does not call UserMove then.
  setCameraMode(kAutoMode);

  const ZVec3 subject = m_pSubject->getPosition();
  // A running swing takes precedence: the stick's sideways value is ignored until it ends, while
  // its vertical value still sets the altitude.
  if (m_ResetStatus > 0) {
    swingStep();
    UpdateAdapter();
  } else if (sx != 0.0f) {
    ZMatrix4 turn;
    // In degrees this is sx * user_mode_rot_step / 128, about 7.6 per frame for a full stick of
    // 97.5 at the start value 10.
    turn.buildRotY(kPi * sx * user_mode_rot_step / 23040.0f);
    ZVec3 turned;
    // The offset is taken from the subject's previous place and added to its present one, so the
    // orbit also carries the camera along with the subject's move.
    turn.rotatePoint(m_Position - m_ObjectPos, turned);
    m_Position = subject + turned;
    preMultiply(turn);
    if (std::fabs(sx) > kUserModeStick) setCameraMode(kUserMode);
    UpdateAdapter();
  }
  if (std::fabs(sy) > kUserModeStick) setCameraMode(kUserMode);
  // keep_in_user_mode is read here and changes nothing.
  (void)keep_in_user_mode;

  // The altitude is built anew from the default each time: a stick of -97.5 gives 30 + 390 = 420
  // at the start values. A lift by KeepDistance3 would be lost here, so it comes back through
  // m_minAltitude as the lower limit.
  m_currentAltitude = m_defaultAltitude - user_move_altitude * sy;
  if (m_currentAltitude < m_minAltitude) m_currentAltitude = m_minAltitude;
}

void StandardCamera::FirstPersonMove() {
  float sx = 0.0f, sy = 0.0f;
  if (!m_pSubject || !readCameraStick(sx, sy)) return;
  m_Position = m_pSubject->getPosition() + ZVec3(0.0f, m_targetAltitude - kEyeBelowAim, 0.0f);
  bool turned = false;
  if (sx != 0.0f) {
    ZMatrix4 turn;
    // A third of the orbit's speed and the opposite sign: about 2.5 degrees per frame for a full
    // stick at the start value.
    turn.buildRotY(-kPi * sx * user_mode_rot_step / 69120.0f);
    preMultiply(turn);
    turned = true;
  }
  if (sy != 0.0f) {
    ZVec3 flat = getForward();
    flat.y = 0.0f;
    flat.normalize();
    const float pitch = radiansToDegrees(calculateTargetX(getForward(), flat));
    // The vertical stick names a pitch to reach, not a speed: 97.5 asks for 39 degrees. The step
    // shrinks with the error, 2.45 degrees at 39 and 0.6 near 2, and stops within 2 degrees so
    // that the view does not hunt. With sy at 0 this block is skipped and the pitch stays.
    const float error = pitch - 0.4f * sy;
    if (std::fabs(error) > 2.0f) {
      const float step = 0.5f + 0.05f * std::fabs(error);
      const float r = error > 0.0f ? step : -step;
      m_CameraMatrix.rotX(r * kPi / 180.0f);
      turned = true;
    }
  }
  if (turned) UpdateAdapter();
}

// ---- the swing behind the subject ----------------------------------------------------------------

void StandardCamera::resetToBehind() {
  setResetParameters();
  m_ResetStatus = kResetFrames;
}

void StandardCamera::setResetParameters() {
  if (!m_pSubject) return;
  ZVec3 facing = m_pSubject->getRotation().getForwardVec();
  const float yaw = radiansToDegrees(calculateTargetY(getForward(), facing));
  // x is the yaw still to turn, y the turn per frame, z the depth of the dip and w the distance to
  // return to. A yaw of 90 gives y = 6.0 and z = 0.288 squared = 0.083. They are fixed at the
  // start, so later turns of the subject are not followed.
  m_vResetParameter.x = yaw;
  m_vResetParameter.y = kResetTurnShare * yaw;
  const double dip = static_cast<double>(reset_spline_mult) * std::fabs(yaw) * 0.001;
  m_vResetParameter.z = static_cast<float>(dip * dip);
  m_vResetParameter.w = (m_Position - m_pSubject->getPosition()).length();
}

void StandardCamera::swingStep() {
  ZVec4& p = m_vResetParameter;
  p.x -= p.y;
  ZMatrix4 turn;
  turn.buildRotY(p.y * kDegreesToRadians);
  ZVec3 q;
  turn.rotatePoint(m_Position - m_ObjectPos, q);
  const float length = q.length();
  // The sine is 0 at status 14, 1 at 7 and small again at 1, so the camera draws in halfway and
  // comes back out. With z = 0.083 the factor falls to about 0.917. Height is not scaled.
  const double f = 1.0 - static_cast<double>(p.z) * std::sin(static_cast<double>(kPi) * m_ResetStatus / kResetFrames);
  // On the subject's vertical the offset has no direction to scale: it
  // stays as it is.
  if (length > 0.0f) {
    q.x = static_cast<float>(q.x / length * p.w * f);
    q.z = static_cast<float>(q.z / length * p.w * f);
  }
  m_Position = m_pSubject->getPosition() + q;
  preMultiply(turn);
  // Ends the swing when no yaw is left or it has been overshot, which covers a yaw of 0 on the
  // first step. Otherwise it runs 14 steps and turns about 93 percent of the yaw, 84 of 90
  // degrees.
  if (p.x * p.y <= 0.0f) m_ResetStatus = 0;
  --m_ResetStatus;
  if (m_ResetStatus <= 0) {
    p.y = 0.0f;
    p.z = 0.0f;
    m_ResetStatus = 0;
  }
}

// ---- tracking ------------------------------------------------------------------------------------

bool StandardCamera::TrackSubject() {
#if defined(QUIMBLES_VARIANT_LATE3)
  if (do_tracking_move) KeepDistance2();
#else
  if (do_tracking_move) KeepDistance3();
#endif
  // Aiming comes after the move because the direction is taken from the eye's new position.
  PanTarget();
  return true;
}

#if !defined(QUIMBLES_VARIANT_LATE3)
void StandardCamera::KeepDistance3() {
  if (!m_pSubject) return;
  const ZVec3 subject = m_pSubject->getPosition();
  const float cn = m_fCurNearBound;
  const float cf = m_fCurFarBound;
  const float b = view_coll_bound;

  const SubjectOffset offset = subjectOffset();
  ZVec3 d = offset.direction;
  const float altitudeError = offset.altitudeError;
  const float moved = offset.moved;
  const float h = offset.horizontal;
  ZVec3 soft(0.0f, 0.0f, 0.0f);

  m_Near2Bound = cn + 0.25f * (cf - cn);
  m_Far2Bound = cn + 0.75f * (cf - cn);
  // Lifts the limit that UserMove applied this frame; it is set again below only if the camera
  // still has to be raised.
  m_minAltitude = kNoAltitudeLimit;

  // Lifted when too close.
  if (h < m_NearBound) {
    // A near bound of 200, a distance of 150 and a default altitude of 30 give a lift to 95.
    const float lift = m_defaultAltitude + kLiftFactor * (m_NearBound - h);
    if (m_currentAltitude < lift) {
      m_currentAltitude = lift;
      m_minAltitude = lift;
    }
  }

  bool hard = false;
  bool softOn = false;
  ZVec3 hardMove(0.0f, 0.0f, 0.0f);
  if (h < cn) {
    // d points at the subject, so a negative distance pushes the camera away. With cn = 350 and h
    // = 300 the step of -53.5 is cut to -45. Aiming 1 percent inside the band keeps the camera
    // from sitting on its edge.
    float dist = h - 1.01f * cn;
    if (dist < -(5.0f + b)) dist = -(5.0f + b);
    hardMove = d * dist;
    hard = true;
  } else if (h > cf) {
    float dist = h - 0.99f * cf;
    // A camera far behind a slow subject closes in by 40 a frame before damping at the start
    // value. If the subject itself went 45 or more in the frame, the full distance is taken so
    // that the camera keeps up.
    if (dist > 5.0f + b && moved < 5.0f + b) dist = b;
    hardMove = d * dist;
    hard = true;
  } else if (h < m_Near2Bound || h > m_Far2Bound) {
    const float band = h < m_Near2Bound ? m_Near2Bound : m_Far2Bound;
    ZVec3 goal = d * -band;
    goal.y = m_currentAltitude;
    soft = subject + goal - m_Position;
    softOn = true;
  }
  if (hard) {
    // The hard correction replaces the horizontal velocity, so earlier speed cannot add to it; the
    // soft pull further down is added instead.
    m_Vel.x = hardMove.x;
    m_Vel.z = hardMove.z;
  }
  if (std::fabs(altitudeError + m_currentAltitude) > kAltitudeDeadBand) {
    soft.y = altitudeError + m_currentAltitude;
    softOn = true;
  }
  if (softOn) {
    soft *= AccelerationKoeffValue;
    soft.y *= kVerticalShare;
    // The threshold applies after both factors, so small height errors leave the vertical velocity
    // to the damping alone.
    if (std::fabs(soft.y) < kVerticalDeadBand) soft.y = 0.0f;
    m_Vel += soft;
  }
  dampAndMove();
}
#endif

StandardCamera::SubjectOffset StandardCamera::subjectOffset() const {
  const ZVec3 subject = m_pSubject->getPosition();
  ZVec3 d = subject - m_Position;
  SubjectOffset offset;
  // For a subject at height 0, a target altitude of 100 and the camera at 130 this gives -30,
  // which a current altitude of 30 cancels exactly.
  offset.altitudeError = d.y + m_targetAltitude;
  offset.moved = (subject - m_ObjectPos).length();
  // The height is dropped after altitudeError has used it and before the length and the direction
  // are taken, which makes both horizontal.
  d.y = 0.0f;
  offset.horizontal = d.length();
  d.normalize();
  offset.direction = d;
  return offset;
}

void StandardCamera::dampAndMove() {
  m_Vel *= ResistanceKoeffValue;
  m_Position += m_Vel;
  const ZVec3 tail = getGoToTailVel();
  m_Position += tail;
  // Adding the step to the velocity as well lets part of it carry on into the next frame after
  // damping.
  m_Vel += tail;
  UpdateAdapter();
}

ZVec3 StandardCamera::getGoToTailVel() {
  const ZVec3 none(0.0f, 0.0f, 0.0f);
  if (!m_pSubject) return none;
  const ZVec3 subject = m_pSubject->getPosition();
  ZVec3 moved = subject - m_ObjectPos;
  moved.y = 0.0f;
  float s = moved.length();
  if (s > kTailMoveLimit) s = kTailMoveLimit;
  ZVec3 facing = m_pSubject->getRotation().getForwardVec();
  const float a = radiansToDegrees(calculateTargetY(getForward(), facing));
  // This return also guards the division below against zero; at the start value 0 the orbit is
  // off.
  if (std::fabs(go_to_tail_vel_par) < kTailParameterMinimum) return none;
  // From here s is an angle in degrees: a move of 50 with a divisor of 10 gives 5. A subject that
  // stands still gives 0, so the camera orbits only while the subject moves.
  s = s / go_to_tail_vel_par;
  if (std::fabs(a) < kTailAngle) return none;
  if (a < 0.0f) s = -s;
  ZMatrix4 turn;
  turn.buildRotY(s * kDegreesToRadians);
  ZVec3 turned;
  turn.rotatePoint(m_Position - subject, turned);
  return subject + turned - m_Position;
}

void StandardCamera::PanTarget() {
  if (!do_tracking_target || !m_pSubject) return;
  ZVec3 aim;
  // m_TargetVec is given in the subject's own axes, so an aim point off its vertical swings round
  // with it.
  m_pSubject->getRotation().rotatePoint(m_TargetVec, aim);
  ZVec3 direction = m_pSubject->getPosition() + aim - m_Position;
  direction.normalize();
  pointCamera(direction, m_PanMinBound, m_PanBound);
}
