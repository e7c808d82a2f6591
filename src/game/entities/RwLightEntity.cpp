/*
 * Keeps a RenderWare light and its frame in step with a light entity of the level. Initializing
 * makes the pair, activating and deactivating put the light into a world and take it out, and
 * evolve moves the entity along its path, settles the colour and copies the state to the light
 * through writeLight. Between calls the light and the frame exist together or not at all. The
 * pulse timer is shared, so the ambient lights affect each other's pulse.
 */
#include "RwLightEntity.h"

#include "PathControl.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "SceneEntityLight.h"
#include "rwframe.h"
#include "rwworld.h"

namespace {

// The world the level's lights live in: the renderer's main scene's.
RpWorld* mainWorld() {
  // Null at either step means there is no world to join, and activate then leaves the light out.
  RWWrapper* renderer = RWWrapper::existingInstance();
  RWScene* scene = renderer ? renderer->getRWScene(0) : nullptr;
  return scene ? scene->getWorld() : nullptr;
}

// Maps a byte to the range 0 to 1: 255 gives 1.0 and 51 gives 0.2.
RwReal fraction(const ZColor& colour, ZColor::Component_e component) {
  return colour.m_rgba.asAU8[component] / 255.0f;
}

}  // namespace

RwLightEntity::RwLightEntity()
    : m_RWLight(nullptr), m_RWFrame(nullptr), m_FXState(0), m_FXangle(0.0f), m_miscFlags(0) {}

// The light leaves its world and lets go of the frame before either is destroyed, so neither the
// world nor the light keeps a pointer to a dead object.
RwLightEntity::~RwLightEntity() {
  if (m_RWLight) {
    if (RpWorld* world = RpLightGetWorld(m_RWLight)) RpWorldRemoveLight(world, m_RWLight);
    RpLightSetFrame(m_RWLight, nullptr);
    if (m_RWFrame) RwFrameDestroy(m_RWFrame);
    RpLightDestroy(m_RWLight);
    m_RWLight = nullptr;
    m_RWFrame = nullptr;
  }
  SceneEntityLight::forgetLight(this);
}

int32_t RwLightEntity::lightTypeOf(int kind) {
  switch (kind) {
    case ePoint: return rpLIGHTPOINT;
    case eSpotLight: return rpLIGHTSPOT;
    case eSoftSpotLight: return rpLIGHTSPOTSOFT;
    case eDirectional: return rpLIGHTDIRECTIONAL;
    case eAmbient: return rpLIGHTAMBIENT;
    default: return rpNALIGHTTYPE;
  }
}

bool RwLightEntity::render() { return true; }

bool RwLightEntity::revolve() { return true; }

// Needs both the light and the frame, and a frame whose position is zero. The axes are
// overwritten, but the translation is added to what is there: writing x = 5 twice without a reset
// would put the light at 10. A new frame meets this, and evolve resets the old one first.
void RwLightEntity::writeLight(uint32_t flags) {
  RwMatrix* m = RwFrameGetMatrix(m_RWFrame);
  const ZVec3& up = m_Rotation.getUpVec();
  const ZVec3& at = m_Rotation.getForwardVec();
  const ZVec3& right = m_Rotation.getSideVec();
  *RwMatrixGetUp(m) = {up.x, up.y, up.z};
  *RwMatrixGetAt(m) = {at.x, at.y, at.z};
  *RwMatrixGetRight(m) = {right.x, right.y, right.z};
  const RwV3d position = {m_Position.x, m_Position.y, m_Position.z};
  // Also marks the frame as changed, which the direct writes to the axes above do not do.
  RwFrameTranslate(m_RWFrame, &position, rwCOMBINEPOSTCONCAT);
  RpLightSetFrame(m_RWLight, m_RWFrame);
  const RwRGBAReal colour = {fraction(m_Color, ZColor::eRED), fraction(m_Color, ZColor::eGREEN),
                             fraction(m_Color, ZColor::eBLUE), fraction(m_Color, ZColor::eALPHA)};
  RpLightSetColor(m_RWLight, &colour);
  // Ambient and directional lights have no reach, so they get no radius; a point light gets a
  // radius but no cone.
  if (m_eType != eAmbient && m_eType != eDirectional) {
    RpLightSetRadius(m_RWLight, m_Radius);
    if (m_eType == eSpotLight || m_eType == eSoftSpotLight) RpLightSetConeAngle(m_RWLight, m_ConeAngle);
  }
  RpLightSetFlags(m_RWLight, flags);
}

bool RwLightEntity::initialize() {
  m_miscFlags = 0;
  if (!LightEntity::initialize()) return false;
  // The kind is checked before the old light is touched, so an unknown kind fails and leaves that
  // light in place.
  const int32_t type = lightTypeOf(m_eType);
  if (type == rpNALIGHTTYPE) return false;
  // A second initialize replaces the light it made before.
  if (m_RWLight) {
    if (RpWorld* world = RpLightGetWorld(m_RWLight)) RpWorldRemoveLight(world, m_RWLight);
    RpLightSetFrame(m_RWLight, nullptr);
    RpLightDestroy(m_RWLight);
    m_RWLight = nullptr;
  }
  if (m_RWFrame) {
    RwFrameDestroy(m_RWFrame);
    m_RWFrame = nullptr;
  }
  m_RWLight = RpLightCreate(type);
  m_RWFrame = RwFrameCreate();
  // If only one of the two could be made it is given back, which keeps the rule that both exist or
  // neither does.
  if (!m_RWLight || !m_RWFrame) {
    if (m_RWLight) RpLightDestroy(m_RWLight);
    if (m_RWFrame) RwFrameDestroy(m_RWFrame);
    m_RWLight = nullptr;
    m_RWFrame = nullptr;
    return false;
  }
  writeLight(targetFlags());
  setSleeping(false);
  return true;
}

bool RwLightEntity::evolve(const GameTimer& timer) {
  // With no target set the entity stands still: no path step and no colour change, and m_dirty
  // stays set for a later frame.
  if (m_TargetType == 0) return true;
  SceneEntity::evolve(timer);

  if (m_pPathControl) {
    // A copy, so that lowering y further down does not change the path control's own direction.
    ZVec3 direction = m_pPathControl->getPathDirection();
    const ZVec3& target = m_pPathControl->getPathPosition();
    const float t = m_pPathControl->getT();
    const bool backwards = m_pPathControl->getFollowPathDirection();
    // Back and forth between the path's ends.
    if ((!backwards && t == 1.0f) || (backwards && t == 0.0f)) m_pPathControl->setFollowPathDirection(!backwards);
    // The divisor and the factors below cancel out (100 * 0.03333 = 3.333), so the entity lands on
    // the path position in one call, whatever the timer says. A gap of 10 gives a velocity of
    // about 3.0 and a step of about 10.
    m_Vel.x = (target.x - m_Position.x) / 3.333f;
    m_Vel.y = (target.y - m_Position.y) / 3.333f;
    m_Vel.z = (target.z - m_Position.z) / 3.333f;
    m_Position.x = m_Position.x + (m_Vel.x * 100.0f) * 0.03333f;
    m_Position.y = m_Position.y + (m_Vel.y * 100.0f) * 0.03333f;
    m_Position.z = m_Position.z + (m_Vel.z * 100.0f) * 0.03333f;
    direction.y = direction.y - 0.05f;
    setDirectionVelocity(direction);
  }

  bool changed = false;
  if (m_eType == eAmbient && FlagChangeAmbient != 0) {
    changed = true;
    if (FlagChangeAmbient == 1) {
      m_NewRed = AmbientChangeRed;
      m_NewGreen = AmbientChangeGreen;
      m_NewBlue = AmbientChangeBlue;
      // Cleared at once, so the request is used up by the first ambient light that evolves.
      FlagChangeAmbient = 0;
    } else if (FlagChangeAmbient == 2) {
      // The pulse: up over eight frames, held for eight, down over eight,
      // held low for eight. Every ambient light advances the shared timer.
      PulsingLightTimer = (PulsingLightTimer + 1) % 32;
      // The ramps meet the held values without a jump: 4 gives 0.1 + 0.44 * 4 / 8 = 0.32 on the
      // way up, 16 gives the full 0.54, and 20 gives 0.32 on the way down.
      const int pulse = PulsingLightTimer;
      if (pulse < 8)
        m_NewRed = 0.1f + 0.44f * static_cast<float>(pulse) / 8.0f;
      else if (pulse < 16)
        m_NewRed = 0.54f;
      else if (pulse < 24)
        m_NewRed = 0.1f + 0.44f * static_cast<float>(24 - pulse) / 8.0f;
      else
        m_NewRed = 0.1f;
      m_NewGreen = 0.1f;
      m_NewBlue = 0.1f;
    }
  }

  // A changed position or rotation reaches the light only past this point.
  if (!m_dirty && !changed) return true;
  m_dirty = 0;
  // The set below forces alpha to 1.0, so the old byte is kept and put back.
  const unsigned char alpha = m_Color.m_rgba.asAU8[ZColor::eALPHA];
  m_Color.set(m_NewRed, m_NewGreen, m_NewBlue, 1.0f);
  m_Color.m_rgba.asAU8[ZColor::eALPHA] = alpha;
  if (lightTypeOf(m_eType) == rpNALIGHTTYPE) return false;
  if (!m_RWLight || !m_RWFrame) return true;
  // Clears the old position, because writeLight adds the new one to it.
  RwFrameSetIdentity(m_RWFrame);
  // An inactive light still takes its colour and place, but with flags 0 it lights nothing.
  writeLight(m_Active ? targetFlags() : 0u);
  return true;
}

bool RwLightEntity::activate() {
  // Never a light that was not made, never one already in a world.
  RpWorld* world = mainWorld();
  if (m_RWLight && world && !RpLightGetWorld(m_RWLight)) RpWorldAddLight(world, m_RWLight);
  SceneEntity::activate();
  return true;
}

bool RwLightEntity::deactivate() {
  if (m_Active) {
    if (m_RWLight) {
      // The light is asked for its own world, which need not be the main scene's current one.
      if (RpWorld* world = RpLightGetWorld(m_RWLight)) RpWorldRemoveLight(world, m_RWLight);
    }
    SceneEntity::deactivate();
  }
  return true;
}

// Switches the light through its flags alone; it stays in its world.
void RwLightEntity::setActive(bool on) {
  m_Active = on;
  if (m_RWLight) RpLightSetFlags(m_RWLight, on ? targetFlags() : 0u);
}

// Switching off keeps the world bit alone, so atomics and world are switched independently. The
// result is also stored in m_TargetType: with both off it is 0, and evolve then returns at its
// first line.
void RwLightEntity::setActiveAtomics(bool on) {
  if (!m_RWLight) return;
  const uint32_t flags = RpLightGetFlags(m_RWLight);
  const uint32_t result = on ? (flags | rpLIGHTLIGHTATOMICS) : (flags & rpLIGHTLIGHTWORLD);
  m_TargetType = static_cast<int32_t>(result);
  RpLightSetFlags(m_RWLight, result);
}

void RwLightEntity::setActiveWorld(bool on) {
  if (!m_RWLight) return;
  const uint32_t flags = RpLightGetFlags(m_RWLight);
  const uint32_t result = on ? (flags | rpLIGHTLIGHTWORLD) : (flags & rpLIGHTLIGHTATOMICS);
  m_TargetType = static_cast<int32_t>(result);
  RpLightSetFlags(m_RWLight, result);
}
