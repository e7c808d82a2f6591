/*
 * Gives a scene object its RenderWare model and keeps the clump in step with the entity's
 * position, rotation, scale, alpha and lights. initialize obtains the clump and derives kind,
 * spin, volumes and animator from the object's name and resource; activate then adds the clump to
 * the main world and links the lights. evolve turns and pulses the object, writes the frame, and
 * runs the animator and any fade, while render draws it or defers it to the level's alpha list. A
 * fade is a step held in m_fade, which fadeClump adds to the vertex alphas until the limits are
 * reached. destroy releases the animator, the clump and the light links.
 */
#include "RWObjectEntity.h"

#include <cstring>
#include <initializer_list>

#include "CollisionBoxAxisAligned.h"
#include "CollisionSphere.h"
#include "EntityList.h"
#include "GameTimer.h"
#include "Level.h"
#include "QuimblesDebugSwitches.h"
#include "QuimblesFE_GameInterface.h"
#include "RWScene.h"
#include "RWUtils.h"
#include "RWWad.h"
#include "RWWrapper.h"
#include "RwLightEntity.h"
#include "RwObjectAnimator.h"
#include "SRBMemory.h"
#include "SceneEntityLight.h"
#include "ZCore.h"
#include "ZStdLib.h"
#include "rwanim.h"
#include "rwframe.h"
#include "rwsky.h"
#include "rwstream.h"
#include "rwworld.h"

// An object that matches one of these rows does not get InstallPVSRenderCallback in initialize.
const _ObjectPVSExceptions ObjectPVS[kObjectPVSRows] = {
    {1, 8, "spring04"}, {1, 8, "spring07"}, {0, 8, "coin"}, {0, 8, "torvo"}, {0, 23, "shavecurtain"},
};

namespace {

constexpr float kPi = 3.14159265f;

// Kinds from the entity name's first characters, all tested in order. The
// older builds have none of these kinds: there the rows only stop the spin.
#if defined(QUIMBLES_OLDER)
#define QUIMBLES_PREFIX_KIND(kind)
#else
// The comma belongs to the macro, so that a row shrinks to prefix and flag in the older builds,
// matching the struct without its kind.
#define QUIMBLES_PREFIX_KIND(kind) SceneEntity::kind,
#endif
struct PrefixKind {
  const char* prefix;
#if !defined(QUIMBLES_OLDER)
  SceneEntity::e_EntityType kind;
#endif
  bool stopsSpin;  // m_VelRot.y set to 0
};
// The loop in initialize does not stop at a match, so if a name fits several rows the last one
// sets the type. Prefixes count from the first character: "gsmash1" fits "gsmash" but not "smash".
const PrefixKind kPrefixKinds[] = {
    {"smash", QUIMBLES_PREFIX_KIND(ENTITY_SMASHER) true},
    {"gsmash", QUIMBLES_PREFIX_KIND(ENTITY_SMASHER) true},
    {"h_smasher", QUIMBLES_PREFIX_KIND(ENTITY_HSMASHER) true},
    {"v_damage", QUIMBLES_PREFIX_KIND(ENTITY_SMASHER_PART2) true},
    {"train", QUIMBLES_PREFIX_KIND(ENTITY_TRAIN) true},
    {"electric", QUIMBLES_PREFIX_KIND(ENTITY_SUDDEN_DEATH) true},
    {"ball", QUIMBLES_PREFIX_KIND(ENTITY_SNOWBALL) false},
    {"pierce", QUIMBLES_PREFIX_KIND(ENTITY_STALACTITE) false},
    {"spring", QUIMBLES_PREFIX_KIND(ENTITY_BOUNCY) false},
    {"sbreak", QUIMBLES_PREFIX_KIND(ENTITY_BREAKABLE_SMALL) false},
    {"lbreak", QUIMBLES_PREFIX_KIND(ENTITY_BREAKABLE_LARGE) false},
};
#undef QUIMBLES_PREFIX_KIND

// Camera-collision spheres: centre the bounding volume's position lowered
// by `drop` (or (0, -drop, 0)), radius `radius`.
struct CameraSphere {
  const char* resource;
  float drop;
  float radius;
};
// These are compared with the whole resource name, and the first match ends the search.
const CameraSphere kCameraSpheres[] = {
    {"breakbox01", 180, 270},   {"pushablebox", 180, 270},   {"hyster_dynamic2", 400, 600},
    {"hyster_dynamic", 400, 600}, {"dm_movrails", 350, 300}, {"v_smasher_03", 480, 480},
    {"bigplunge", 2000, 500},
};

bool startsWith(const ZString& name, const char* prefix) {
  return zstrncmp(name.getAsChar(), prefix, static_cast<int>(zstrlen(prefix))) == 0;
}

bool isOneOf(const ZString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// Makes a new sphere for each call and does not keep it; the callers pass it straight to one of
// the entity's volume setters.
CollisionSphere* sphereAt(float x, float y, float z, float radius) {
  CollisionSphere* sphere = SRB_NEW CollisionSphere();
  sphere->setPosition(ZVec3(x, y, z));
  sphere->setRadius(radius);
  return sphere;
}

// The world of the renderer's main scene.
RpWorld* mainWorld() {
  // Without a renderer or a scene the answer is null, and activate then leaves the object out of
  // the world.
  RWWrapper* renderer = RWWrapper::existingInstance();
  RWScene* scene = renderer ? renderer->getRWScene(0) : nullptr;
  return scene ? scene->getWorld() : nullptr;
}

}  // namespace

RWObjectEntity::RWObjectEntity()
    : m_pClump(nullptr),
      m_ScaleDir(0.0f, 0.0f, 0.0f),
      m_pAnimator(nullptr),
      m_inWorld(0),
      m_inWorldInit(nullptr),
      m_outWorldDestroy(nullptr),
      m_fade(0),
      m_minFade(0),
      m_maxFade(255),
      m_Prelit(0),
      m_bMatrixSet(0),
      m_bOwnGeometry(0) {}

#if defined(QUIMBLES_VARIANT_EARLY)
RpAtomic* ChangeLighting(RpAtomic* atomic, void*) {
  // Clones of a clump share their geometry, so clearing the flag here reaches the other objects
  // made from the same model too.
  if (RpGeometry* geometry = RpAtomicGetGeometry(atomic))
    RpGeometrySetFlags(geometry, RpGeometryGetFlags(geometry) & ~static_cast<RwUInt32>(rpGEOMETRYLIGHT));
  return atomic;
}
#endif

RWObjectEntity::~RWObjectEntity() {
  // An object deleted without destroy must not leak its model, animator or
  // light links.
  if (m_pAnimator || m_pClump || (m_pLightArray && m_pLightArray->size() > 0)) RWObjectEntity::destroy();
}

// ---- set-up ----------------------------------------------------------------------------------------------------
bool RWObjectEntity::initialize() {
  m_inWorld = 0;
  m_fade = 0;
  m_minFade = 0;
  m_maxFade = 255;

  // Models come from the level package; without one (tools, tests of the
  // loader alone) the object has no model and says so.
  RWWrapper* renderer = RWWrapper::existingInstance();
  if (!renderer || !renderer->getWad()) {
    ZCore::dprintf("Error : object \"%s\" has no model: no level package is loaded\n", m_Name.getAsChar());
  } else {
    RpClump* clumpResource = renderer->getModelResource(m_ResourceReference);
    ZASSERT(clumpResource, "\nResource not found in SUM file if running(DEBUG) or not in WAD\n");
    bool saved = false;
    // Models listed in DffsSave are read from their raw bytes instead of being cloned, which gives
    // the object a geometry shared with no other.
    for (int i = 0; i < numberSavedDffs && !saved; ++i) saved = m_ResourceReference == DffsSave[i];
    if (saved) {
      unsigned int size = 0;
      unsigned char* bytes = renderer->getDffResource(m_ResourceReference, &size);
      if (!bytes) {
        ZASSERT(0, "\nerror finding dff Resource\n");
      } else {
        m_pClump = createDff(bytes, size);
        // With a geometry of its own already, ownGeometry has nothing to copy when a fade starts.
        m_bOwnGeometry = m_pClump != nullptr;
      }
    } else if (clumpResource) {
      // The clone shares its geometry with the resource, so a fade has to copy it before writing
      // vertex colours.
      m_pClump = RpClumpClone(clumpResource);
#if defined(QUIMBLES_VARIANT_EARLY)
      // A prelit model is drawn by its baked colours alone; the coins keep
      // the lights.
      if (m_pClump && m_Prelit && !(m_Name == "coin")) RpClumpForAllAtomics(m_pClump, ChangeLighting, nullptr);
#endif
    }
  }

  // The base is set up first, so that the type, spin and volumes chosen below by name and resource
  // have the last word.
  ObjectEntity::initialize();
  if (renderer && renderer->getWad()) ZASSERT(m_pClump, "Error : Object not found in stores\n");

  const int level = FE_GameInterface.getLevelToLoad();
  if (m_pClump) {
    bool exception = false;
    for (const _ObjectPVSExceptions& row : ObjectPVS)
      exception = exception || objectTableRowMatches(row.isName != 0, row.level, row.text, level, m_Name,
                                                     m_ResourceReference);
    if (!exception) RpClumpForAllAtomics(m_pClump, InstallPVSRenderCallback, nullptr);
  }

  for (const PrefixKind& row : kPrefixKinds) {
    if (!startsWith(m_Name, row.prefix)) continue;
#if !defined(QUIMBLES_OLDER)
    setType(row.kind);
#endif
    if (row.stopsSpin) m_VelRot.y = 0.0f;
  }

  // A rolling body rolls on a sphere the size of its volume; without a
  // volume, or with one of size 0, it gets none (and never spins).
  if ((m_PropertiesBitField & PROPERTY_ROLLING) && m_pBoundingVolume) {
    const float radius = m_pBoundingVolume->getFirstChildMaxSize();
    if (radius != 0.0f) setBoundingVolume(sphereAt(0, 0, 0, radius), false);
  }

  // The bit is added to the present properties, so the others are kept.
  if (isOneOf(m_ResourceReference, {"dm_dyndrhang", "tq_eplat", "cam_head"}))
    setProperties(getProperties() | PROPERTY_NOT_GATHERED);

  if (isOneOf(m_ResourceReference, {"health_01", "health_02", "health_03"})) {
#if !defined(QUIMBLES_OLDER)
    setType(ENTITY_TOKEN2);
#endif
    setBoundingVolume(sphereAt(0, 0, 0, 50), false);
    m_bCollidable = 0;
    // Height runs against width and depth: the object grows taller while it gets thinner, and the
    // reverse after evolve flips the steps.
    m_ScaleDir = ZVec3(-0.04f, 0.04f, -0.04f);
    m_VelRot.y = 8.0f;
  }

  // Tested once for the whole block, so these defaults go to objects that reach this point without
  // a bounding volume. The health objects above replace theirs in any case.
  if (!m_pBoundingVolume) {
    if (m_ResourceReference == "coin") {
#if !defined(QUIMBLES_OLDER)
      setType(ENTITY_TOKEN1);
#endif
      setBoundingVolume(sphereAt(0, 0, 0, 50), false);
      m_bCollidable = 0;
      m_VelRot.y = 8.0f;
    }
    if (m_ResourceReference == "coin1") {
#if !defined(QUIMBLES_OLDER)
      setType(ENTITY_TOKEN1);
#endif
      setBoundingVolume(sphereAt(0, 0, 0, 50), false);
      m_bCollidable = 0;
      m_ScaleDir.y = 0.04f;
      m_VelRot.y = 8.0f;
    }
    if (m_ResourceReference == "hingedbridge01") {
      m_ScaleDir.y = 0.04f;
      m_VelRot.y = 8.0f;
    }
    if (isOneOf(m_ResourceReference, {"switch_fusebox01_scr", "switch_fusebox", "switch_wall", "switch_fusebox02_scr",
                                      "switch_fusebox03_scr"})) {
      setBoundingVolume(sphereAt(0, 100, 0, 50), false);
      m_bCollidable = 0;
    }
    if (m_Name == "scaremanual") {
#if !defined(QUIMBLES_OLDER)
      setType(ENTITY_MANUAL);
#endif
      setBoundingVolume(sphereAt(0, 0, 0, 50), false);
      m_bCollidable = 0;
    }
    if (isOneOf(m_ResourceReference, {"ladder1", "ice_ladder1"})) {
#if !defined(QUIMBLES_OLDER)
      setType(ENTITY_LADDER_BOT);
#endif
      CollisionBoxAxisAligned* box = SRB_NEW CollisionBoxAxisAligned();
      box->setDrawMe(true);
      box->setSides(160, -160, -110, 110, -20, 20);
      box->setPosition(ZVec3(0, 150, -30));
      setBoundingVolume(box, false);
      // The trigger is a volume of its own beside the collision box; unlike the coins, this object
      // stays collidable.
      setTriggerVolume(sphereAt(0, 80, 40, 120), false);
      m_bCollidable = 1;
    }
    if (isOneOf(m_ResourceReference, {"ladder3", "ice_ladder3"})) {
#if !defined(QUIMBLES_OLDER)
      setType(ENTITY_LADDER_TOP);
#endif
      // This end of the ladder gets a trigger alone, and its bounding volume stays unset.
      setTriggerVolume(sphereAt(0, 120, 0, 120), false);
    }
  }

  for (const CameraSphere& row : kCameraSpheres) {
    if (!(m_ResourceReference == row.resource)) continue;
    ZVec3 centre = m_pBoundingVolume ? m_pBoundingVolume->getPosition() : ZVec3(0.0f, 0.0f, 0.0f);
    // A "breakbox01" whose volume lies at y 200 gets a sphere of radius 270 centred at y 20;
    // without a volume the centre is at y -180.
    centre.y = centre.y - row.drop;
    CollisionSphere* sphere = sphereAt(centre.x, centre.y, centre.z, row.radius);
    sphere->setDrawMe(true);
    setCameraCollisionVolume(sphere, false);
    break;
  }

  // render runs the same callback right before and right after RpClumpRender, so a change to one
  // of these calls has to consider the other two.
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ChangeVisibility, nullptr);

  m_pAnimator = nullptr;
  if (_ObjectAnimationData* row = findObjectAnimation(m_ResourceReference.getAsChar())) {
    if (m_pClump) {
      m_pAnimator = SRB_NEW RwObjectAnimator();
      // An animator that cannot be initialised is dropped, and the texture and channel requests
      // further down then do nothing.
      if (!m_pAnimator->initialize(m_pClump, this, row)) {
        delete m_pAnimator;
        m_pAnimator = nullptr;
      } else if (row->startAnim) {
        startTextureAnim(row->textureAnimationRate);
      }
    }
    // The row's fade limit applies even when there is no clump to animate.
    m_maxFade = row->maxFade;
  }
  return true;
}

// Reads a clump from a memory image through a RenderWare stream. The answer is null when the
// stream does not open, holds no clump chunk or the clump cannot be read; the caller's bytes are
// not freed here.
RpClump* RWObjectEntity::createDff(uint8_t* data, uint32_t size) {
  RwMemory memory = {data, size};
  RpClump* clump = nullptr;
  if (RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory)) {
    if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(stream);
    RwStreamClose(stream, &memory);
  }
  return clump;
}

// ---- world membership -----------------------------------------------------------------------------------------
bool RWObjectEntity::activate() {
  SceneEntity::activate();
  // The whole frame is written again by the next render or update.
  m_bMatrixSet = 0;
  if (m_pClump && !m_inWorld) {
    m_inWorldInit = mainWorld();
    // Without a world m_inWorld stays 0, so a later activate tries again; linksLight keeps that
    // from linking the lights twice.
    if (m_inWorldInit) {
      RpWorldAddClump(m_inWorldInit, m_pClump);
      m_inWorld = 1;
    }
    const RwV3d position = {m_Position.x, m_Position.y, m_Position.z};
    // rwCOMBINEREPLACE discards the rotation and scale in the frame, which is why m_bMatrixSet is
    // cleared above.
    RwFrameTranslate(RpClumpGetFrame(m_pClump), &position, rwCOMBINEREPLACE);
    initLights();
  }
  return true;
}

bool RWObjectEntity::deactivate() {
  SceneEntity::deactivate();
  if (m_pClump && m_inWorld) {
    // The clump itself is asked for its world, so it leaves the one it was added to whatever
    // mainWorld would answer now. The light links survive until destroy.
    m_outWorldDestroy = RpClumpGetWorld(m_pClump);
    if (m_outWorldDestroy) RpWorldRemoveClump(m_outWorldDestroy, m_pClump);
    m_inWorld = 0;
  }
  return true;
}

bool RWObjectEntity::destroy() {
  // The animator goes first because it was initialised with the clump that is destroyed next.
  if (m_pAnimator) {
    m_pAnimator->destroy();
    delete m_pAnimator;
    m_pAnimator = nullptr;
  }
  if (m_pClump) {
    RpClumpDestroy(m_pClump);
    m_pClump = nullptr;
    m_inWorld = 0;
  }
  if (m_pLightArray) {
    // From a copy: removing a link changes the array.
    const int count = m_pLightArray->size();
    SceneEntityLight** links = count > 0 ? SRB_NEW SceneEntityLight*[count] : nullptr;
    for (int i = 0; i < count; ++i) links[i] = (*m_pLightArray)[i];
    for (int i = 0; i < count; ++i) {
      // The light is fetched before its link is deleted, since the link is the way to it, and is
      // told last, when the link is gone.
      RwLightEntity* light = links[i]->getRwLight();
      removeLight(links[i]);
      delete links[i];
      if (light) light->setActiveAtomics(false);
    }
    delete[] links;
  }
  return true;
}

bool RWObjectEntity::deactivateAI() {
  SceneEntity::deactivateAI();
  return true;
}

bool RWObjectEntity::setProperties(uint32_t properties) {
  SceneEntity::setProperties(properties);
  return true;
}

// ---- each update ---------------------------------------------------------------------------------------------
bool RWObjectEntity::evolve(const GameTimer& timer) {
  // Further calls do nothing until the flag is cleared, so spin, pulse and fade advance once per
  // update.
  if (getbUpdatedFlag()) return true;
  ObjectEntity::evolve(timer);

  if (m_VelRot.x != 0.0f || m_VelRot.y != 0.0f || m_VelRot.z != 0.0f) {
    // The spin is in degrees per update and does not use the timer: 8 is about 0.14 radians, a
    // full turn in 45 updates.
    const float ax = kPi * m_VelRot.x / 180.0f;
    const float ay = kPi * m_VelRot.y / 180.0f;
    const float az = kPi * m_VelRot.z / 180.0f;
    ZMatrix4 turn;
    // A rolling body multiplies the X turn with its rotation the way the Y and Z turns are done;
    // other bodies use the matrix's own rotX. Matrix products depend on their order, so X, Y, Z
    // has to stay as it is.
    if (m_PropertiesBitField & PROPERTY_ROLLING) {
      turn.buildRotX(ax);
      turn *= m_Rotation;
      m_Rotation = turn;
    } else {
      m_Rotation.rotX(ax);
    }
    turn.buildRotY(ay);
    turn *= m_Rotation;
    m_Rotation = turn;
    turn.buildRotZ(az);
    turn *= m_Rotation;
    m_Rotation = turn;
  }

  if (m_ScaleDir.x != 0.0f || m_ScaleDir.y != 0.0f || m_ScaleDir.z != 0.0f) {
    m_Scale += m_ScaleDir;
    float* scale[3] = {&m_Scale.x, &m_Scale.y, &m_Scale.z};
    float* step[3] = {&m_ScaleDir.x, &m_ScaleDir.y, &m_ScaleDir.z};
    // Each axis swings by itself within 0.2 of 1. A step of 0.04 that reaches 1.24 is taken back
    // to 1.20, and the next one is -0.04. An axis that starts further away, say at 2, is put back
    // after each step and stays there.
    for (int i = 0; i < 3; ++i) {
      const float away = 1.0f - *scale[i];
      if ((away < 0.0f ? -away : away) > 0.2f) {
        *scale[i] = *scale[i] - *step[i];
        *step[i] = -*step[i];
      }
    }
  }

  UpdateRWObject();
  if (m_pAnimator) m_pAnimator->evolve(timer);
  setbUpdatedFlag(true);
  // m_fade is the alpha step per update; fadeClump sets it to 0 when the fade is over, which ends
  // these calls.
  if (m_fade != 0 && m_pClump) RpClumpForAllAtomics(m_pClump, fadeClump, this);
  debug();
  return true;
}

void RWObjectEntity::UpdateRWObject() {
  if (!m_pClump) return;
  RwFrame* frame = RpClumpGetFrame(m_pClump);
  if (!frame) return;
  RwMatrix* m = RwFrameGetMatrix(frame);
  // The flags are assigned, not added, so that an identity mark left on the matrix does not
  // outlive the new axes.
  m->flags = rwMATRIXTYPEORTHOGONAL;
  const ZVec3& side = m_Rotation.getSideVec();
  const ZVec3& up = m_Rotation.getUpVec();
  const ZVec3& at = m_Rotation.getForwardVec();
  *RwMatrixGetRight(m) = {side.x, side.y, side.z};
  *RwMatrixGetUp(m) = {up.x, up.y, up.z};
  *RwMatrixGetAt(m) = {at.x, at.y, at.z};
  const RwV3d scale = {m_Scale.x, m_Scale.y, m_Scale.z};
  // A scale concatenated after the matrix multiplies its position too, so the position is written
  // afterwards; an x of 10 at scale 1.2 would otherwise become 12.
  RwMatrixScale(m, &scale, rwCOMBINEPOSTCONCAT);
  *RwMatrixGetPos(m) = {m_Position.x, m_Position.y, m_Position.z};
  // RenderWare does not notice direct writes to the matrix; this marks the frame as changed so
  // that the atomics follow.
  RwFrameUpdateObjects(frame);
}

bool RWObjectEntity::render() {
  if (bEntityBoundingVolumeRenderOn) ObjectEntity::render();
  if (!m_pClump) return true;
  const bool alpha = hasAlpha();
  RwUInt32 dither = 1;
  if (alpha) {
    // An object with alpha puts itself on the level's list and returns; it is drawn when render is
    // called again with the alpha flag set.
    if (!getbAlphaRender()) {
      Level::instance()->addEntityToAlphaList(this);
      return true;
    }
    // Dithering is switched off for the alpha draw, and the value read here is restored after it.
    RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
    RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
  }
  // This covers a draw that comes before the first evolve after activate; from then on evolve
  // keeps the frame current.
  if (!m_bMatrixSet) {
    UpdateRWObject();
    m_bMatrixSet = 1;
  }
  RpClumpForAllAtomics(m_pClump, ChangeVisibility, nullptr);
  RpClumpRender(m_pClump);
  RpClumpForAllAtomics(m_pClump, ChangeVisibility, nullptr);
  if (alpha) RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(dither)));
  return true;
}

// ---- fades ---------------------------------------------------------------------------------------------------
void RWObjectEntity::fadeIn(float rate) {
  if (rate < 0.0f) {
    m_fade = 255;
  } else if (rate > 0.999f) {
    m_fade = 255;
    // A full fade-in is applied at once, whereas a negative rate waits for the next evolve.
    if (m_pClump) RpClumpForAllAtomics(m_pClump, fadeClump, this);
  } else {
    // The rate is a share of 255 per update, cut to a whole number: 0.1 gives 25 and takes a
    // vertex from 0 to 255 in 11 updates. A rate below 1/255 gives 0, which means no fade.
    m_fade = static_cast<int32_t>(255.0f * rate);
  }
}

void RWObjectEntity::fadeOut(float rate) {
  // A negative or full rate takes everything off in one step, but on the next evolve, unlike the
  // immediate full fadeIn.
  if (rate < 0.0f || rate > 0.999f)
    m_fade = -255;
  else
    m_fade = static_cast<int32_t>(-255.0f * rate);
}

void RWObjectEntity::ownGeometry(RpAtomic* atomic) {
  if (m_bOwnGeometry) return;
  // Set before the copy is tried, so a failed copy is not tried again. One flag is enough for the
  // object because fadeClump handles a single atomic.
  m_bOwnGeometry = 1;
  RpGeometry* shared = RpAtomicGetGeometry(atomic);
  if (!shared) return;
  // The morph targets come along (the atomic keeps its weights).
  RpGeometry* copy = GeometryCopyLocked(shared);
  if (!copy) return;
  RpGeometryUnlock(copy);
  RpAtomicSetGeometry(atomic, copy, 0);
  RpGeometryDestroy(copy);  // the atomic holds it now
}

// Each return is null, which ends RpClumpForAllAtomics, so the fade works on the clump's first
// atomic alone.
RpAtomic* RWObjectEntity::fadeClump(RpAtomic* atomic, void* data) {
  auto* self = static_cast<RWObjectEntity*>(data);
  if (self->m_fade == 0) return nullptr;
  // Without prelight colours there is no vertex alpha to change, so the fade is cancelled, and
  // before a copy of the geometry is made for nothing.
  if (!RpGeometryGetPreLightColors(RpAtomicGetGeometry(atomic))) {
    self->m_fade = 0;
    return nullptr;
  }
  self->ownGeometry(atomic);
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  // Read again after ownGeometry, which may have given the atomic another geometry with its own
  // colours.
  RwRGBA* colours = RpGeometryGetPreLightColors(geometry);
  if (!colours) {
    self->m_fade = 0;
    return nullptr;
  }
  // The lock names the prelight colours, so that the unlock below has the changed data taken up
  // for drawing.
  RpGeometryLock(geometry, rpGEOMETRYLOCKPRELIGHT);
  // The step and the limits are read once: the stores below are bytes,
  // which the compiler must otherwise assume could change them.
  const int fade = self->m_fade, minFade = self->m_minFade, maxFade = self->m_maxFade;
  bool unclamped = false, clamped = false;
  for (RwInt32 i = RpGeometryGetNumVertices(geometry) - 1; i >= 0; --i) {
    const int alpha = colours[i].alpha + fade;
    // An alpha that lands exactly on the limit counts as clamped. With a step of -25 and a lower
    // limit of 0, an alpha of 60 becomes 35, while 20 would become -5 and is stored as 0.
    const bool inside = fade < 0 ? alpha > minFade : alpha < maxFade;
    const int stored = inside ? alpha : (fade < 0 ? minFade : maxFade);
    unclamped = unclamped || inside;
    clamped = clamped || !inside;
    colours[i].alpha = static_cast<RwUInt8>(stored);  // the limits lie in 0..255
  }
  // The fade ends when all vertices have reached the limit; with unequal alphas the early ones
  // wait there while the rest go on.
  if (clamped && !unclamped) self->m_fade = 0;
  RpGeometryUnlock(geometry);
  return nullptr;
}

// ---- the AI's texture and morph requests -------------------------------------------------------------------------
void RWObjectEntity::startTextureAnim(float rate) {
  if (!m_pAnimator) return;
  // A rate of practically 0 means stop, and above 0.999 it is taken as exactly 1.
  if (rate < 0.001f) {
    stopTextureAnim();
    return;
  }
  if (rate > 0.999f) rate = 1.0f;
  m_pAnimator->startTextAnim();
  m_pAnimator->setTextureAnimRate(rate);
}

void RWObjectEntity::stopTextureAnim() {
  if (m_pAnimator) m_pAnimator->stopTextAnim();
}

void RWObjectEntity::setUVAnimationWrapRate(float rate) {
  if (m_pAnimator) m_pAnimator->setUVAnimationWrapRate(rate);
}

void RWObjectEntity::setChannelValue(int channel, float value) {
  if (m_pAnimator) m_pAnimator->setChannelValue(channel, value);
}

// ---- lights ---------------------------------------------------------------------------------------------------
void RWObjectEntity::useLight(const ZString& lightName) {
  // Only a level light is linked.
  auto* light = dynamic_cast<RwLightEntity*>(Level::instance()->findSceneEntity(lightName));
  // Null covers both an unknown name and an entity of another kind.
  if (!light) return;
  SceneEntityLight* link = SRB_NEW SceneEntityLight();
  link->setRwLight(light);
  addLight(link);
  // Each link made here is matched by one setActiveAtomics(false) when dontUseLight or destroy
  // deletes it. A second call for the same light adds a second link, so initLights asks linksLight
  // first.
  light->setActiveAtomics(true);
}

void RWObjectEntity::dontUseLight(const ZString& lightName) {
  auto* light = dynamic_cast<RwLightEntity*>(Level::instance()->findSceneEntity(lightName));
  if (!light || !m_pLightArray) return;
  for (int i = 0; i < m_pLightArray->size(); ++i) {
    SceneEntityLight* link = (*m_pLightArray)[i];
    if (!link->isLight(light)) continue;
    removeLight(link);
    delete link;
    light->setActiveAtomics(false);
    // The walk ends at once because removing the link changed the array it runs over; one call
    // undoes one link.
    return;
  }
}

bool RWObjectEntity::linksLight(const RwLightEntity* light) const {
  if (!m_pLightArray) return false;
  for (int i = 0; i < m_pLightArray->size(); ++i)
    if ((*m_pLightArray)[i]->isLight(light)) return true;
  return false;
}

void RWObjectEntity::initLights() {
  int countOfUsedLights = 0;
  EntityList* registry = Level::instance()->getLightRegistry();
  for (ZSListIterator<SceneEntity*> it(registry->getList()); !it.isDone(); it.next()) {
    auto* light = dynamic_cast<RwLightEntity*>(it.currentItem());
    // Lights are passed over that have no RenderWare light yet, do not light atomics or have
    // target type 0.
    if (!light || !light->getLight() || !(RpLightGetFlags(light->getLight()) & rpLIGHTLIGHTATOMICS) ||
        light->getTargetType() == 0)
      continue;
    // A reopened zone links its lights once.
    if (linksLight(light)) continue;
    // The limit counts the lights handled in this call, since those already linked were skipped
    // above without being counted.
    if (countOfUsedLights >= kMaxUsedLights) {
      ZASSERT((countOfUsedLights < 10), "\ntoo many lights assingned to character\n");
      break;
    }
    // useLight looks the light up again by its name, and the count rises whether or not that finds
    // one.
    useLight(light->getName());
    ++countOfUsedLights;
  }
}
