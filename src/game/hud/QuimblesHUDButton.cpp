/*
 * Drives one pad button model between a parked place, its shown place and an exit at the right.
 * set_Type loads and parks the model, ShowButton picks target position and colours, and Step eases
 * the current values towards them and then reads the pad. m_CurrentStatus changes as soon as
 * ShowButton is called, while m_Activity drops when the button has arrived, so Step goes on
 * running during the slide out.
 */
#include "QuimblesHUDButton.h"

#include "QuimblesApplicationSettings.h"
#include "SRBFilename.h"
#include "ZController.h"
#include "ZInputManager.h"

float QuimblesHUDButton::accel_koeff = 0.008f;
float QuimblesHUDButton::accel_resist = 0.91f;
float QuimblesHUDButton::velrot_push = 0.1f;
float QuimblesHUDButton::vel_push = 0.1f;
float QuimblesHUDButton::velrot_accel = 0.005f;

namespace {

struct ButtonModel {
  const char* file;
  ZVec3 hintPlace;
};

// Indexed by m_Type, so callers check for 0 to 3 first. The hint places lie 2.5 units from the
// centre (37.5, 5).
const ButtonModel kModels[4] = {
    {"X_Butt.dff", ZVec3(37.5f, 2.5f, 50.0f)},
    {"O_Butt.dff", ZVec3(40.0f, 5.0f, 50.0f)},
    {"Sqr_Butt.dff", ZVec3(35.0f, 5.0f, 50.0f)},
    {"Tri_Butt.dff", ZVec3(37.5f, 7.5f, 50.0f)},
};

// One colour byte 5 towards its target, within 0..255.
unsigned char towards(unsigned char current, unsigned char target) {
  // Near the ends the byte is clamped, so 252 becomes 255 instead of wrapping. The colours used
  // here are 100 and 255 per channel, 155 apart, so a fade lands exactly on its target after 31
  // steps.
  if (current < target) return static_cast<unsigned char>(current > 250 ? 255 : current + 5);
  if (current > target) return static_cast<unsigned char>(current < 5 ? 0 : current - 5);
  return current;
}

// One scale component 0.05 towards its target, exactly the target when it
// reaches or passes it.
float towards(float current, float target, float step) {
  // Landing exactly on the target matters, since Step compares the scales for equality to decide
  // whether to go on.
  if (current < target) {
    current += step;
    if (current >= target) current = target;
  } else if (current > target) {
    current -= step;
    if (current <= target) current = target;
  }
  return current;
}

}  // namespace

QuimblesHUDButton::QuimblesHUDButton()
    : m_ButtonID(0),
      m_bControllerState(false),
      m_bPushed(false),
      m_TargetPosition(0.0f, 0.0f, 0.0f),
      m_Vel(0.0f, 0.0f, 0.0f),
      m_VelRot(0.0f, 0.0f, 0.0f),
      m_CurrentStatus(-1),
      m_Type(0),
      m_cCurColor(100, 100, 100, 255),
      m_cTargetColor(100, 100, 100, 255),
      m_TargetScale(1.0f, 1.0f, 1.0f) {
  ensureHUDMenu();
  addHUDMenuItem("but_velrot_push", &velrot_push, 0.0f, 10.0f, 0.01f);
  addHUDMenuItem("but_vel_push", &vel_push, 0.0f, 10.0f, 0.01f);
  addHUDMenuItem("but_velrot_accel", &velrot_accel, 0.0f, 1.0f, 0.001f);
}

QuimblesHUDButton::~QuimblesHUDButton() {}

// Reads the settings on each call, so a changed button layout takes effect at the next
// ShowButton(true) outside hint mode.
float QuimblesHUDButton::iconRow() const {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  switch (m_Type) {
    case 0: return settings->get_vPositionForX().y;
    case 1: return settings->get_vPositionForCircle().y;
    case 2: return settings->get_vPositionForSquare().y;
    case 3: return settings->get_vPositionForTriangle().y;
    default: return 0.0f;
  }
}

void QuimblesHUDButton::Show(bool to_show) {
  m_Activity = to_show ? 100.0f : 0.0f;
  QuimblesHUDObject::Show(to_show);
}

void QuimblesHUDButton::set_Type(int type) {
  m_Type = type;
  setWorldID(2);
  // Another type names no model file: nothing is loaded.
  if (type >= 0 && type <= 3) {
    SRBFilename file(kModelFolder);
    file += kModels[type].file;
    // Set before loading, because LoadModel ends with UpdateModel, which writes this position into
    // the new model's frame.
    m_Position.set(45.0f, iconRow(), -30.0f);
    LoadModel(&file);
  }
  ScaleModel(kModelScale);
  // Makes 0.85 the resting scale, to which Step returns after highlightButton.
  m_TargetScale = m_Scale;
}

void QuimblesHUDButton::ShowButton(bool to_show) {
  if (m_CurrentStatus == 0 && !to_show) {
    m_TargetPosition = m_Position;
    m_TargetPosition.x = kHiddenX;
    m_CurrentStatus = -1;
  } else if (m_CurrentStatus == -1 && to_show) {
    Show(true);
    // In hint mode the button starts white and dims to 100; otherwise it starts at 100 and
    // brightens to white.
    if (m_bControllerState) {
      m_cTargetColor = ZColor(100, 100, 100, 100);
      m_cCurColor = ZColor(255, 255, 255, 255);
      if (m_Type >= 0 && m_Type <= 3) m_TargetPosition = kModels[m_Type].hintPlace;
    } else {
      m_cTargetColor = ZColor(255, 255, 255, 255);
      m_cCurColor = ZColor(100, 100, 100, 100);
      if (m_Type >= 0 && m_Type <= 3) m_TargetPosition.set(40.0f, iconRow(), 50.0f);
    }
    m_CurrentStatus = 0;
  }
}

void QuimblesHUDButton::highlightButton() {
  // Just the current scale changes, not the target, so Step shrinks it again by 0.05 per call,
  // about 13 calls from 1.5 to 0.85.
  ScaleModel(kHighlightScale);
  m_cCurColor = ZColor(255, 255, 255, 255);
}

bool QuimblesHUDButton::Step() {
  if (m_Activity <= 0.0f) return true;
  const float f = frameFactor();
  stepPositionSpring(m_Position, m_TargetPosition, m_Vel, accel_koeff, accel_resist, f);
  if (m_CurrentStatus == -1 && (m_Position - m_TargetPosition).lengthSquared() < 1.0f) {
    Show(false);
    // Otherwise the leftover speed would carry into the next slide in.
    m_Vel.set(0.0f, 0.0f, 0.0f);
  }
  // Compares the four channels at once as one 32-bit value, and leaves the material alone once the
  // fade is done.
  if (m_cCurColor.m_rgba.asU32 != m_cTargetColor.m_rgba.asU32) {
    for (int c = 0; c < 4; ++c)
      m_cCurColor.m_rgba.asAU8[c] = towards(m_cCurColor.m_rgba.asAU8[c], m_cTargetColor.m_rgba.asAU8[c]);
    setMaterialColor(0, m_cCurColor);
  }
  if (m_Scale != m_TargetScale) {
    m_Scale.set(towards(m_Scale.x, m_TargetScale.x, kScaleStep), towards(m_Scale.y, m_TargetScale.y, kScaleStep),
                towards(m_Scale.z, m_TargetScale.z, kScaleStep));
  }
  const bool turnedAway =
      stepUprightSpring(m_VelRot, ZVec3(0.0f, 1.0f, 0.0f), velrot_accel, accel_resist, f, false);
  UpdateModel();

  ZController* pad = ZInputManager::instance()->getController(0);
  const e_type type = pad ? pad->getType() : TYPE_UNKNOWNCONTROLLER;
  if (type != TYPE_PS2_DIGITAL && type != TYPE_PS2_DUALSHOCK) return false;
  if (pad->getButton(static_cast<e_button>(m_ButtonID)) != 0) {
    if (!m_bPushed && !turnedAway) {
      // The kick goes into the velocities after this frame's motion, so it shows from the next
      // Step, where the springs pull the model back.
      m_VelRot.z += velrot_push;
      m_VelRot.y += velrot_push;
      m_Vel.x -= vel_push;
    }
    m_bPushed = true;
  } else {
    m_bPushed = false;
  }
  return true;
}

void QuimblesHUDButton::Render() {}
