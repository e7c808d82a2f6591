/*
 * Moves one logo half with a damped spring and steps its colour towards a target. ShowAward sets
 * the start, target and timers of an appearance, and Step does the rest frame by frame, calling
 * ShowAward(false) itself when the stay is over. m_Activity carries the state between them: 0 is
 * idle, 100 is appearing or staying, 50 is leaving.
 */
#include "HUDLogoAwardObject.h"

#include "ZMath.h"

float HUDLogoAwardObject::accel_koeff = 0.015f;
// Applied once per step without the frame factor, which scales only the acceleration.
float HUDLogoAwardObject::accel_resist = 0.88f;
float HUDLogoAwardObject::velrot_accel = 0.005f;

namespace {

// One colour byte 5 towards its target without passing it.
unsigned char towards(unsigned char current, unsigned char target) {
  // The distance is tested before adding because a byte would wrap: 253 + 5 would become 2. From 0
  // to 127 takes 25 steps of 5 and a last one of 2.
  if (current < target) return static_cast<unsigned char>(target - current < 5 ? target : current + 5);
  if (current > target) return static_cast<unsigned char>(current - target < 5 ? target : current - 5);
  return current;
}

}  // namespace

HUDLogoAwardObject::HUDLogoAwardObject()
    : m_Vel(0.0f, 0.0f, 0.0f),
      m_VelRot(0.0f, 0.0f, 0.0f),
      m_TargetPosition(0.0f, 0.0f, 0.0f),
      m_cCurColor(255, 255, 255, 255),
      m_cTargetColor(255, 255, 255, 255),
      m_fTimeActionDelay(0.0f),
      m_fTimeOnScreen(0.0f) {
  ScaleModel(kModelScale);
}

HUDLogoAwardObject::~HUDLogoAwardObject() {}

void HUDLogoAwardObject::ShowAward(bool to_show, int show_type) {
  if (!to_show) {
    // Clearing both timers keeps Step from starting the departure again on the next frame.
    m_fTimeActionDelay = 0.0f;
    m_fTimeOnScreen = 0.0f;
    if (m_Activity > 0.0f) {
      m_Activity = 50.0f;
      if (m_TargetPosition.y < 30.0f)
        m_cTargetColor = ZColor(255, 255, 255, 0);
      else
        m_TargetPosition.set(22.0f, 42.0f, -100.0f);
    }
    return;
  }
  QuimblesHUDObject::Show(true);
  m_Activity = 100.0f;
  const float now = gameSeconds();
  switch (show_type) {
    case 0:
      m_Position.set(22.0f, 42.0f, 80.0f);
      m_TargetPosition.set(22.0f, 32.0f, 80.0f);
      m_cCurColor = ZColor(255, 255, 255, 255);
      m_cTargetColor = ZColor(255, 255, 255, 255);
      m_fTimeActionDelay = now + kWaitSeconds;
      // For draws of 0 or more the factor lies between -19 and 20, so each axis gets -0.133 to
      // 0.14.
      m_VelRot.x = 0.007f * static_cast<float>(20 - ZRandInt() % 40);
      m_VelRot.y = 0.007f * static_cast<float>(20 - ZRandInt() % 40);
      m_VelRot.z = 0.007f * static_cast<float>(20 - ZRandInt() % 40);
      break;
    case 1:
      m_Position.set(22.0f, 32.0f, 80.0f);
      m_TargetPosition.set(22.0f, 32.0f, 80.0f);
      m_cCurColor = ZColor(255, 255, 255, 0);
      m_cTargetColor = ZColor(255, 255, 255, 255);
      m_fTimeActionDelay = now + kWaitSeconds;
      break;
    case 2:
      m_Position.set(22.0f, 20.0f, 80.0f);
      m_TargetPosition.set(22.0f, 20.0f, 80.0f);
      m_cCurColor = ZColor(255, 255, 255, 0);
      m_cTargetColor = ZColor(255, 255, 255, 255);
      break;
    case 3:
      m_Position.set(22.0f, 20.0f, 80.0f);
      m_TargetPosition.set(22.0f, 20.0f, 80.0f);
      m_cCurColor = ZColor(255, 255, 255, 0);
      m_cTargetColor = ZColor(255, 255, 255, 127);
      break;
    default:
      break;
  }
}

bool HUDLogoAwardObject::Step() {
  if (m_Activity <= 0.0f) return true;
  const float now = gameSeconds();
  if (m_fTimeActionDelay != 0.0f) {
    // During the wait neither position nor colour moves. Zero means that no wait is pending.
    if (now < m_fTimeActionDelay) return true;
    m_fTimeActionDelay = 0.0f;
    m_fTimeOnScreen = now + kStaySeconds;
  }
  if (m_fTimeOnScreen != 0.0f && now > m_fTimeOnScreen) ShowAward(false, 0);
  const float f = frameFactor();
  // From y 42 to target 32 with a frame factor of 1, the first step gives (-10 * 0.015) * 0.88 =
  // -0.132, so y becomes 41.868.
  m_Vel += (m_TargetPosition - m_Position) * (accel_koeff * f);
  m_Vel *= accel_resist;
  m_Position += m_Vel;
  if (m_Activity < 100.0f && (m_TargetPosition - m_Position).lengthSquared() < 1.0f) {
    m_Activity = 0.0f;
    QuimblesHUDObject::Show(false);
    // ShowAward does not touch m_Vel, so leftover speed would carry into the next appearance.
    m_Vel.set(0.0f, 0.0f, 0.0f);
  }
  stepUprightSpring(m_VelRot, ZVec3(0.0f, 1.0f, 0.0f), velrot_accel, accel_resist, f, false);
  if (m_cCurColor.m_rgba.asU32 != m_cTargetColor.m_rgba.asU32) {
    for (int c = 0; c < 4; ++c)
      m_cCurColor.m_rgba.asAU8[c] = towards(m_cCurColor.m_rgba.asAU8[c], m_cTargetColor.m_rgba.asAU8[c]);
    for (int material = 0; material < 3; ++material) setMaterialColor(material, m_cCurColor);
  }
  UpdateModel();
  return true;
}

void HUDLogoAwardObject::Render() {}
