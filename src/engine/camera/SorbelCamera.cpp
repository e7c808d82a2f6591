#include "SorbelCamera.h"

#include <cmath>

#include "CameraDebugLines.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "SRBMemory.h"
#include "SubSystemCameraAdapter.h"
#include "ZBuildVariant.h"
#include "ZController.h"
#include "ZInputManager.h"

namespace {
// The free-fly steps before anything changes them, and the debug lines'
// upper limit: the older builds fly slower and allow up to 20.
constexpr float kDefaultStep = ZBuildVariant::kOlder ? 8.0f : 80.0f;
constexpr float kDefaultRotStep = ZBuildVariant::kOlder ? 4.0f : 18.0f;
[[maybe_unused]] constexpr float kStepLineMaximum = ZBuildVariant::kOlder ? 20.0f : 120.0f;
}  // namespace

float debug_mode_step = kDefaultStep;
float debug_mode_rot_step = kDefaultRotStep;

SubSystemCameraAdapter* SorbelCamera::m_pCameraAdapter = nullptr;
ZVec3 SorbelCamera::m_TargetVec(0.0f, 140.0f, 0.0f);
bool SorbelCamera::m_isDebug = false;
float SorbelCamera::MaxVelocityValue = 35.0f;
float SorbelCamera::MaxAccelerationValue = 16.0f;
float SorbelCamera::AccelerationKoeffValue = 0.1f;
float SorbelCamera::ResistanceKoeffValue = 0.8f;

namespace {

// Single-precision pi of the angle conversions, and degrees to radians.
constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453292f;

// A turning step of the rule: nothing within the tolerance, a catch-up to
// within the lag above 1.1 x lag, a fifteenth in between.
float turningStep(float error, float tolerance, float lag) {
  const float size = std::fabs(error);
  if (size <= tolerance) return 0.0f;
  if (size > 1.1f * lag) return error > 0.0f ? error - lag : error + lag;
  return error / 15.0f;
}

// Rounding may push a cosine a hair past -1 or 1, which acos turns into
// NaN; the matrix must never take one.
double clampedAcos(double cosine) {
  if (cosine > 1.0) cosine = 1.0;
  if (cosine < -1.0) cosine = -1.0;
  return std::acos(cosine);
}

// Stick value of one axis: (axis - 0.5) x 255, then the dead zone of 30.
float stickValue(const ZController& pad, e_axis axis) {
  float v = static_cast<float>((static_cast<double>(pad.getAxisValue(axis)) - 0.5) * 255.0);
  if (std::fabs(v) < 30.0f) return 0.0f;
  return v < 0.0f ? v + 30.0f : v - 30.0f;
}

#if !defined(ZRELEASE)
const char* const kPositionLines[3] = {"pos.x", "pos.y", "pos.z"};

// What the last rebinding of the position lines left: the three lines it
// added (none when "CAMERA SETTINGS" was missing) and the menu's change
// count right after it. While that count stays the same the menu is as the
// rebinding left it: no other line of those texts exists and the three are
// alive on their page, so a rebinding to the same fields would delete and
// re-add the same lines in the same places. Main thread only.
struct PositionBinding {
  bool known = false;
  unsigned long long changeCount = 0;
  DebugMenuItem* lines[3] = {};
};
PositionBinding s_positionBinding;

// The menu already shows these fields on the position lines (or has no
// page for them), and nothing in it changed since.
bool positionLinesCurrent(float* const fields[3]) {
  const PositionBinding& b = s_positionBinding;
  if (!b.known || b.changeCount != DebugMenuMenu::get_ChangeCount()) return false;
  for (int i = 0; i < 3; ++i) {
    const DebugMenuItemReal* line = static_cast<const DebugMenuItemReal*>(b.lines[i]);
    if (line && line->get_pRefVar() != fields[i]) return false;
  }
  return true;
}
#endif

}  // namespace

SorbelCamera::SorbelCamera()
    : m_pSubject(nullptr),
      m_CameraMatrix(ZMatrix4::Identity),
      m_ObjectPos(0.0f, 0.0f, 0.0f),
      m_PanBound(10.0f),
      m_PanMinBound(3.0f),
      m_NearBound(350.0f),
      m_FarBound(450.0f),
      m_DoCollisionDetection(1),
      m_targetAltitude(110.0f),
      m_bJustStarted(1) {
  m_Position = ZVec3(0.0f, 0.0f, 0.0f);
  if (!m_pCameraAdapter) m_pCameraAdapter = SRB_NEW SubSystemCameraAdapter();
#if defined(QUIMBLES_OLDER)
  // The settings file gives the free-fly values their start; later cameras
  // keep what the first one read (and what the menu changed since).
  if (!ConfigFileReadDone) readConfigFile();
#endif
  setTargetVec(0.0f, 140.0f, 0.0f);

#if !defined(ZRELEASE)
  const char* settings = "CAMERA SETTINGS";
  cameradebug::addLine(settings, "debug mode", &m_isDebug);
  cameradebug::addLine(settings, "debug_mode_step", &debug_mode_step, 1.0f, kStepLineMaximum, 0.5f);
  cameradebug::addLine(settings, "debug_mode_rot_step", &debug_mode_rot_step, 1.0f, kStepLineMaximum, 0.5f);
  cameradebug::addPage(settings, "CAMERA PHYSICS");
  cameradebug::addLine("CAMERA PHYSICS", "Max Vel", &MaxVelocityValue, 0.0f, 100.0f, 0.5f);
  cameradebug::addLine("CAMERA PHYSICS", "Max Accel", &MaxAccelerationValue, 0.0f, 10.0f, 0.02f);
  cameradebug::addLine("CAMERA PHYSICS", "Accel Koeff", &AccelerationKoeffValue, 0.0f, 1.0f, 0.001f);
  cameradebug::addLine("CAMERA PHYSICS", "Resist Koeff", &ResistanceKoeffValue, 0.0f, 1.0f, 0.01f);
  cameradebug::addPage(settings, "TARGET SETTINGS");
  cameradebug::addLine("TARGET SETTINGS", "target.x", &m_TargetVec.x, 0.0f, 500.0f, 1.0f);
  cameradebug::addLine("TARGET SETTINGS", "target.y", &m_TargetVec.y, 0.0f, 500.0f, 1.0f);
  cameradebug::addLine("TARGET SETTINGS", "target.z", &m_TargetVec.z, 0.0f, 500.0f, 1.0f);
#endif
}

SorbelCamera::~SorbelCamera() {
#if !defined(ZRELEASE)
  // The position lines show this camera's position; they must not outlive
  // it. Lines bound to another camera stay.
  float* fields[3] = {&m_Position.x, &m_Position.y, &m_Position.z};
  DebugMenuMenu* root = cameradebug::existingRootPage();
  for (int i = 0; i < 3 && root; ++i) {
    DebugMenuItemReal* line = dynamic_cast<DebugMenuItemReal*>(root->findItem(kPositionLines[i]));
    if (line && line->get_pRefVar() == fields[i]) delete line;
  }
#endif
}

SorbelCamera& SorbelCamera::operator=(const SorbelCamera& other) {
  if (this == &other) return *this;
  m_Position = other.m_Position;
  m_CameraMatrix = other.m_CameraMatrix;
  m_pSubject = other.m_pSubject;
  m_bJustStarted = 1;
  return *this;
}

bool SorbelCamera::setSubject(SceneEntity* subject) {
  const bool hadSubject = m_pSubject != nullptr;
  m_pSubject = subject;
  if (hadSubject && subject) m_ObjectPos = subject->getPosition();
  return true;
}

bool SorbelCamera::update() {
  if (m_isDebug) Move();
  return true;
}

void SorbelCamera::ActivateCamera() {
#if !defined(ZRELEASE)
  // Every line of the three texts goes, then three lines bound to this
  // camera's position join "CAMERA SETTINGS". The AI may activate the
  // current camera again on every object's row of a frame: when the lines
  // already show this camera and the menu has not changed since they were
  // made, the walks over the whole menu would only put them back as they
  // are, so the menu is left alone.
  DebugMenuMenu* root = cameradebug::rootPage();
  float* const fields[3] = {&m_Position.x, &m_Position.y, &m_Position.z};
  if (!positionLinesCurrent(fields)) {
    for (const char* text : kPositionLines) {
      while (cameradebug::deleteItem(text)) {
      }
    }
    PositionBinding binding;
    if (DebugMenuMenu* settings = root ? root->findMenu("CAMERA SETTINGS") : nullptr) {
      for (int i = 0; i < 3; ++i) binding.lines[i] = settings->addItem(kPositionLines[i], fields[i], 0.0f, 0.0f, 0.0f);
    }
    binding.known = root != nullptr;
    binding.changeCount = DebugMenuMenu::get_ChangeCount();
    s_positionBinding = binding;
  }
#endif
  UpdateAdapter();
}

void SorbelCamera::UpdateAdapter() {
  if (!m_pCameraAdapter) return;
  m_pCameraAdapter->SetPosition(m_Position);
  m_pCameraAdapter->SetSide(getSide());
  m_pCameraAdapter->SetUp(getUp());
  m_pCameraAdapter->SetForward(getForward());
}

void SorbelCamera::setPosition(ZVec3& position) {
  m_Position = position;
  if (m_pCameraAdapter) m_pCameraAdapter->SetPosition(position);
}

void SorbelCamera::ResetPosition(int) {}

void SorbelCamera::ResetToDefaultValues() {
  m_PanBound = 10.0f;
  m_PanMinBound = 3.0f;
  m_NearBound = 350.0f;
  m_FarBound = 450.0f;
  m_targetAltitude = 110.0f;
}

void SorbelCamera::Move() {
  ZController* pad = ZInputManager::instance()->getController(1);
  if (!pad) return;
  if (pad->getType() != TYPE_PS2_DIGITAL && pad->getType() != TYPE_PS2_DUALSHOCK) return;

  const float x1 = stickValue(*pad, AXIS_X1);
  const float y1 = stickValue(*pad, AXIS_Y1);
  if (x1 != 0.0f || y1 != 0.0f) {
    if (y1 != 0.0f) m_Position -= getForward() * y1 * debug_mode_step / 128.0f;
    if (x1 != 0.0f) m_Position -= getSide() * x1 * debug_mode_step / 128.0f;
    UpdateAdapter();
    pad->reset();
  }

  const float x2 = stickValue(*pad, AXIS_X2);
  const float y2 = stickValue(*pad, AXIS_Y2);
  if (x2 != 0.0f || y2 != 0.0f) {
    if (y2 != 0.0f) m_CameraMatrix.rotX(-kPi * y2 * debug_mode_rot_step / 69120.0f);
    if (x2 != 0.0f) {
      ZMatrix4 turn;
      turn.buildRotY(-kPi * x2 * debug_mode_rot_step / 69120.0f);
      turn.mul(m_CameraMatrix);
      m_CameraMatrix = turn;
    }
    UpdateAdapter();
    pad->reset();
  }
}

void SorbelCamera::pointCamera(ZVec3& direction, float tolerance, float lag) {
  ZVec3& forward = getForward();
  const float yaw = calculateTargetY(forward, direction) * 180.0f / kPi;
  const float pitch = calculateTargetX(forward, direction) * 180.0f / kPi;
  m_VelRot.x = 0.0f;
  m_VelRot.y = 0.0f;
  const float yawStep = turningStep(yaw, tolerance, lag);
  const float pitchStep = turningStep(pitch, tolerance, lag);
  m_VelRot.y = yawStep;
  m_VelRot.x = pitchStep;
  if (yawStep != 0.0f || pitchStep != 0.0f) {
    turnCamera(pitchStep, yawStep);
    UpdateAdapter();
  }
}

void SorbelCamera::turnPitch(float pitch) { m_CameraMatrix.rotX(pitch * kDegreesToRadians); }

void SorbelCamera::turnYaw(float yaw) {
  ZMatrix4 turn;
  turn.buildRotY(yaw * kDegreesToRadians);
  // turn.mul(C) stores C x RotY: every axis of C turned about world Y.
  turn.mul(m_CameraMatrix);
  m_CameraMatrix = turn;
}

void SorbelCamera::turnCamera(float pitch, float yaw) {
  turnPitch(pitch);
  turnYaw(yaw);
}

float SorbelCamera::calculateTargetY(ZVec3& a, ZVec3& b) {
  const ZVec3 c = a ^ b;
  ZVec3 flatA(a.x, 0.0f, a.z);
  ZVec3 flatB(b.x, 0.0f, b.z);
  flatA.normalize();
  flatB.normalize();
  double angle = clampedAcos(static_cast<double>(flatB.dot(flatA)));
  if (c.y < 0.0f) angle = -angle;
  return static_cast<float>(angle);
}

float SorbelCamera::calculateTargetX(ZVec3& a, ZVec3& b) {
  const ZVec3 foldedA(0.0f, a.y,
                      static_cast<float>(std::sqrt(static_cast<double>(a.x) * a.x + static_cast<double>(a.z) * a.z)));
  const ZVec3 foldedB(0.0f, b.y,
                      static_cast<float>(std::sqrt(static_cast<double>(b.x) * b.x + static_cast<double>(b.z) * b.z)));
  double angle = clampedAcos(static_cast<double>(foldedB.dot(foldedA)));
  if ((foldedA ^ foldedB).x < 0.0f) angle = -angle;
  return static_cast<float>(angle);
}

float SorbelCamera::getAcceleration(float distance, float speed, float time) {
  if (time <= 0.05f) return 0.0f;
  return 2.0f * (distance - speed * time) / (time * time);
}

void SorbelCamera::resetClassStateForTest() {
  delete m_pCameraAdapter;
  m_pCameraAdapter = nullptr;
  m_TargetVec.set(0.0f, 140.0f, 0.0f);
  m_isDebug = false;
  MaxVelocityValue = 35.0f;
  MaxAccelerationValue = 16.0f;
  AccelerationKoeffValue = 0.1f;
  ResistanceKoeffValue = 0.8f;
  debug_mode_step = kDefaultStep;
  debug_mode_rot_step = kDefaultRotStep;
#if defined(QUIMBLES_OLDER)
  ConfigFileReadDone = false;
#endif
}
