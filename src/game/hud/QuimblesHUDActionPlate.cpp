/*
 * Runs a word plate as a small state machine on top of the base object's model, texture and spring
 * code. set_Type loads the model and prepares a text renderer per face, ShowSign turns a wanted
 * side into targets for position, width and up axis, and Step moves the plate towards those
 * targets frame by frame. The button number has to be set before set_Type, because ResetPosition
 * picks the row from it. Activity gates the motion: Step returns at once until showFace has called
 * Show(true).
 */
#include "QuimblesHUDActionPlate.h"

#include <cmath>

#include "QuimblesApplicationSettings.h"
#include "RWTextureRender.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZController.h"
#include "ZInputManager.h"

float QuimblesHUDActionPlate::accel_koeff = 0.008f;
// Multiplies the velocities once per Step, whatever the frame time, so values below 1 bleed off
// speed: after 6 steps 0.91 leaves about 57 percent.
float QuimblesHUDActionPlate::accel_resist = 0.91f;
float QuimblesHUDActionPlate::velrot_push = 0.15f;
float QuimblesHUDActionPlate::velrot_accel = 0.005f;
float QuimblesHUDActionPlate::plate_scale_step = 0.04f;
float QuimblesHUDActionPlate::plate_scale_move = 8.2f;

namespace {

// Indexed by type, then side. A null second word makes set_Type drop the back renderer.
const char* const kSigns[QuimblesHUDActionPlate::kNumTypes][2] = {
    {"TALK", "HINT"},    {"PICKUP", "DROP"}, {"GET ZIB", "DROP ZIB"}, {"NEXT", "FINISH"},
    {"CLIMB", "USE"},    {"PUSH", "PULL"},   {"SMASH", nullptr},      {"SCARE", nullptr},
    {"LEVEL 1", nullptr}, {"LEVEL 2", nullptr}, {"LEVEL 3", nullptr},
};

const char kFrontBackground[] = "CoinText_FB";
const char kBackBackground[] = "CoinText_BB";
constexpr int kHUDDictionary = 2;

}  // namespace

const char* QuimblesHUDActionPlate::signText(int type, int side) {
  if (type < 0 || type >= kNumTypes || side < 0 || side > 1) return nullptr;
  return kSigns[type][side];
}

QuimblesHUDActionPlate::QuimblesHUDActionPlate()
    : m_ButtonID(0),
      m_Type(0),
      m_bPushed(false),
      m_TargetPosition(0.0f, 0.0f, 0.0f),
      m_TargetRotation(0.0f, 1.0f, 0.0f),
      m_Vel(0.0f, 0.0f, 0.0f),
      m_VelRot(0.0f, 0.0f, 0.0f),
      m_CurrentStatus(-1),
      m_ActionDelay(0.0f),
      m_ModelScale(kFullScale),
      m_CurrentScale(0.0f),
      m_TargetScale(0.0f),
      m_TextureRendererFront(nullptr),
      m_TextureRendererBack(nullptr) {
  // The menu has to exist before items can be added to it. The items hold addresses of statics,
  // which outlive each plate.
  ensureHUDMenu();
  addHUDMenuItem("accel_koeff", &accel_koeff, 0.0f, 0.05f, 0.001f);
  addHUDMenuItem("accel_resist", &accel_resist, 0.0f, 1.0f, 0.01f);
  addHUDMenuItem("velrot_push", &velrot_push, 0.0f, 10.0f, 0.01f);
  addHUDMenuItem("velrot_accel", &velrot_accel, 0.0f, 1.0f, 0.001f);
  addHUDMenuItem("scale step", &plate_scale_step, 0.0f, 1.0f, 0.005f);
  addHUDMenuItem("scale move", &plate_scale_move, 0.0f, 30.0f, 0.1f);
}

QuimblesHUDActionPlate::~QuimblesHUDActionPlate() {
  delete m_TextureRendererFront;
  m_TextureRendererFront = nullptr;
  delete m_TextureRendererBack;
  m_TextureRendererBack = nullptr;
}

void QuimblesHUDActionPlate::Show(bool to_show) {
  m_Activity = to_show ? 100.0f : 0.0f;
  QuimblesHUDObject::Show(to_show);
  m_ActionDelay = 0.0f;
}

void QuimblesHUDActionPlate::set_Type(int type) {
  m_Type = type;
  setWorldID(2);
  // Uses m_ButtonID, so that must be set by now. On a first call both renderers are still null and
  // just the position changes.
  ResetPosition();
  if (!m_TextureRendererFront) m_TextureRendererFront = SRB_NEW RWTextureRender();
  if (!m_TextureRendererBack) m_TextureRendererBack = SRB_NEW RWTextureRender();
  SRBFilename file(kModelFolder);
  file += "plateact.dff";
  LoadModel(&file);
  m_TextureRendererFront->set_TextureSizeX(kTextureWidth);
  m_TextureRendererFront->set_TextureSizeY(kTextureHeight);
  m_TextureRendererBack->set_TextureSizeX(kTextureWidth);
  m_TextureRendererBack->set_TextureSizeY(kTextureHeight);
  if (type >= 0 && type < kNumTypes) {
    m_TextureRendererFront->setText(kSigns[type][0]);
    if (kSigns[type][1]) {
      m_TextureRendererBack->setText(kSigns[type][1]);
    } else {
      // A one-word type keeps no back renderer; renderFace and ResetPosition test for null.
      delete m_TextureRendererBack;
      m_TextureRendererBack = nullptr;
    }
  }
  m_TextureRendererFront->set_BgrTexture(kFrontBackground, kHUDDictionary);
  m_TextureRendererFront->initialize();
  m_TextureRendererFront->getNewTexture();
  setTexture(m_TextureRendererFront->getTexture(), 1);
  if (m_TextureRendererBack) {
    m_TextureRendererBack->set_BgrTexture(kBackBackground, kHUDDictionary);
    m_TextureRendererBack->initialize();
    m_TextureRendererBack->getNewTexture();
    setTexture(m_TextureRendererBack->getTexture(), 2);
  }
  ScaleModel(m_CurrentScale, m_ModelScale, m_CurrentScale);
  UpdateModel();
}

void QuimblesHUDActionPlate::ResetPosition() {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  // These are pad button numbers, the value Step casts to e_button. They differ from the type
  // numbers of QuimblesHUDButton, where 1 is circle and 3 is triangle.
  switch (m_ButtonID) {
    case 3: m_Position.set(kRestX, settings->get_vPositionForCircle().y, 48.0f); break;
    case 0: m_Position.set(kRestX, settings->get_vPositionForX().y, 48.0f); break;
    case 2: m_Position.set(kRestX, settings->get_vPositionForTriangle().y, 48.0f); break;
    case 1: m_Position.set(kRestX, settings->get_vPositionForSquare().y, 48.0f); break;
    default: break;
  }
  if (m_TextureRendererBack) renderFace(1);
  if (m_TextureRendererFront) renderFace(0);
}

void QuimblesHUDActionPlate::renderFace(int side) {
  RWTextureRender* renderer = side == 1 ? m_TextureRendererBack : m_TextureRendererFront;
  if (!renderer) return;
  // Render first, then fetch: the material must receive the texture that belongs to this
  // rendering.
  renderer->getNewTexture();
  setTexture(renderer->getTexture(), side == 1 ? 2 : 1);
}

void QuimblesHUDActionPlate::showFace(int side) {
  if (get_Activity() <= 0.0f) Show(true);
  // The slide starts from wherever the plate is now, so a sign asked for in the middle of a fold
  // reverses without a jump.
  m_TargetPosition = m_Position;
  m_TargetScale = m_ModelScale;
  m_TargetRotation.set(0.0f, side == 1 ? -1.0f : 1.0f, 0.0f);
  renderFace(side);
}

void QuimblesHUDActionPlate::ShowSign(int side) {
  if (side == m_CurrentStatus || side < -1 || side > 1) return;
  if (side == -1) {
    // From a shown sign: fold away after the wait.
    m_TargetPosition = m_Position;
    m_TargetScale = 0.0f;
    // An absolute end time, not a countdown: hiding at 10.0 s stores 10.25.
    m_ActionDelay = gameSeconds() + kFoldDelay;
  } else {
    showFace(side);
  }
  m_CurrentStatus = side;
  UpdateModel();
}

bool QuimblesHUDActionPlate::Step() {
  if (m_Activity <= 0.0f) return true;
  const float f = frameFactor();
  // The frame that clears the wait does not move the plate yet; folding starts on the next one.
  if (m_ActionDelay > 0.0f) {
    if (gameSeconds() > m_ActionDelay) m_ActionDelay = 0.0f;
  } else {
    m_Vel += (m_TargetPosition - m_Position) * (accel_koeff * f);
    if (m_CurrentScale < m_TargetScale) {
      m_CurrentScale += plate_scale_step * f;
      // Ties the slide to the width. At f = 1 a step moves x by 8.2 * 0.04 = 0.328; unfolding to
      // 0.7 takes 18 steps, or 5.904, which would end at 34.096 and is floored to 34.2.
      m_TargetPosition.x -= plate_scale_move * plate_scale_step * f;
      m_Position = m_TargetPosition;
      if (m_CurrentScale > m_TargetScale) m_CurrentScale = m_TargetScale;
      ScaleModel(m_CurrentScale, m_ModelScale, m_CurrentScale);
    } else if (m_CurrentScale > m_TargetScale) {
      m_CurrentScale -= plate_scale_step * f;
      m_TargetPosition.x += plate_scale_move * plate_scale_step * f;
      m_Position = m_TargetPosition;
      if (m_CurrentScale < m_TargetScale) m_CurrentScale = m_TargetScale;
      ScaleModel(m_CurrentScale, m_ModelScale, m_CurrentScale);
    }
    // Both values are floored, or the spring would keep pulling the position towards a target
    // below the limit.
    if (m_Position.x < kMinX) m_Position.x = kMinX;
    if (m_TargetPosition.x < kMinX) m_TargetPosition.x = kMinX;
  }
  m_Vel *= accel_resist;
  m_Position += m_Vel;
  // Width is tested as well as distance, because position equals target during the wait and an
  // open plate would otherwise vanish at once.
  if (m_CurrentStatus == -1 && std::fabs(m_CurrentScale - m_TargetScale) <= 0.01f &&
      (m_Position - m_TargetPosition).lengthSquared() < 1.0f) {
    Show(false);
    m_Vel.set(0.0f, 0.0f, 0.0f);
    // A fold from 34.2 ends near 40.104; snapping back to 40 keeps that error from adding up over
    // repeated showings.
    m_Position.x = kRestX;
    m_TargetPosition.x = kRestX;
  }
  // With true as last argument the roll is corrected almost at once, while tilt and turn swing
  // like springs.
  const bool turnedAway = stepUprightSpring(m_VelRot, m_TargetRotation, velrot_accel, accel_resist, f, true);
  UpdateModel();

  ZController* pad = ZInputManager::instance()->getController(0);
  const e_type type = pad ? pad->getType() : TYPE_UNKNOWNCONTROLLER;
  if (type != TYPE_PS2_DIGITAL && type != TYPE_PS2_DUALSHOCK) return false;
  if (pad->getButton(static_cast<e_button>(m_ButtonID)) != 0) {
    // m_bPushed limits the push to one per press. The model was already updated above, so the
    // wobble shows from the next Step.
    if (!m_bPushed && !turnedAway) m_VelRot.y += velrot_push;
    m_bPushed = true;
  } else {
    m_bPushed = false;
  }
  return true;
}

void QuimblesHUDActionPlate::Render() {}
