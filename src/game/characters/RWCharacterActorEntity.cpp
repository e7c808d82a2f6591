/*
 * Gives a character entity its RenderWare body: a clump, one or two animators, a projected shadow
 * and links to the level's lights. initialize builds these in a fixed order, activate then puts
 * the finished clump in the world, and releaseModel takes everything down for destroy, the
 * destructor and a repeated initialize. Each update, evolve poses the clumps and refreshes the
 * shadow raster; render later writes the entity's position, rotation and springy scale into the
 * clump's frame and draws it. m_shadowType steers all these stages: 0 is no shadow, 1 a shadow
 * model with its own animator, 2 a shared default model.
 */
#include "RWCharacterActorEntity.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "Animation.h"
#include "CollisionBoxAxisAligned.h"
#include "CollisionSphere.h"
#include "EntityList.h"
#include "Level.h"
#include "QuimblesFE_GameInterface.h"
#include "RWCharacterAnimator.h"
#include "RWObjectEntity.h"
#include "RWScene.h"
#include "RWUtils.h"
#include "RWWad.h"
#include "RWWrapper.h"
#include "RwLightEntity.h"
#include "SRBMemory.h"
#include "SceneEntityLight.h"
#include "ZBuildVariant.h"
#include "ZCore.h"
#include "ZSList.h"
#include "rwanim.h"
#include "rwframe.h"
#include "rwskin.h"
#include "rwsky.h"
#include "rwstream.h"
#include "rwworld.h"

// applyStartUp finds its row here through startUpRow, and the first match wins. An empty animation
// makes setAnimation return at once, and an empty facial is skipped unless the last flag is set.
// So "springer_flr" plays no body animation but does ask for a facial animation called
// "springer_flr".
const RWCharacterActorEntity::StartUpRow RWCharacterActorEntity::kStartUp[] = {
    {"torvo", "trv_idlemild", true, "torvo_waveform", false},
    {"nubo", "nbu_walk", true, "torvo_waveform", false},
    {"firbrthr", "firbrthr_idlea", true, "torvo_waveform", false},
    {"mechanic", "base3_idlea", true, "torvo_waveform", false},
    {"cw03", "drembil_idle", true, "torvo_waveform", false},
    {"cw07", "base3_idlea", true, "torvo_waveform", false},
    {"vek", "vek_idlea", true, "torvo_waveform", false},
    {"sprkan", "base1_idle", true, "torvo_waveform", false},
    {"vxd_helicopter", "heli_bladeturn", true, "", false},
    {"cflame", "", true, "cflame_idle", false},
    {"springer_flr", "", true, "", true},
    {"springer_flr_shd", "", true, "", true},
    {"springer_shd", "", true, "springer_shd", false},
    {"bigeye", "bigeye", true, "bigeye", false},
    {"bigeye2", "bigeye2", true, "bigeye2", false},
    {"zib", "zib_lookaround", true, "zib_pp_dance", false},
    {"plestor", "plx_idle", true, "plestor", false},
    {"vusk", "vusk_idlemild", true, "vusk", false},
    {"female01", "female01_walk", true, "", false},
    {"marnop", "marnop_walk", true, "torvo_waveform", false},
    {"male01", "male01_walk", true, "", false},
    {"male02", "male02_idle", true, "torvo_waveform", false},
    {"muscle", "muscle_talk", true, "", false},
    {"wimbrus", "wimb_walk", true, "wimbrelle3talk", false},
    {"gostlmer", "gst_walk", true, "gostlmer", false},
    {"poleboy", "poleguy_walk", true, "", false},
    {"muckboy", "muckboy_walk", true, "", false},
    {"selvra", "selvra_walk", true, "torvo_waveform", false},
    {"male06", "base1_idle", true, "torvo_waveform", false},
    {"vorp", "vorp_walk", true, "", false},
    {"vxd_bot01", "", false, "", false},
    {"gstbot", "", false, "", false},
};
const int RWCharacterActorEntity::kStartUpRows = static_cast<int>(sizeof kStartUp / sizeof kStartUp[0]);

namespace {

const char* const kPlayerName = "torvo";
const char* const kNuboName = "nubo";

// isInBlendTable picks one of these three lists by the entity's name, not by its model. For an
// entity named "torvo" only the first list counts, so "base1_idle" is not a match for him.
const char* const kTorvoBlendTable[] = {"trv_idlemild", "trv_jmpfalldanger", "trv_chargecycle"};
const char* const kNuboBlendTable[] = {"nbu_idlea", "nbu_walk", "nbu_run"};
const char* const kOthersBlendTable[] = {"base1_idle", "base2_idle", "base3_idlea", "base3_idleb", "vxda_idlea",
                                         "vxda_idleb", "wimb_idle",  "wimb_idleb",  "gst_idlea",   "gst_idleb",
                                         "gst_walk",   "zib_idlea",  "zib_run",     "zib2_idlea",  "zib2_run"};

template <size_t N>
bool inTable(const char* const (&table)[N], const ZString& name) {
  for (const char* row : table)
    if (name == row) return true;
  return false;
}

bool isOneOf(const ZString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

RpWorld* mainWorld() {
  RWWrapper* renderer = RWWrapper::existingInstance();
  RWScene* scene = renderer ? renderer->getRWScene(0) : nullptr;
  return scene ? scene->getWorld() : nullptr;
}

// The renderer when a level package is loaded (models and animations come
// from it); null otherwise.
RWWrapper* packageRenderer() {
  RWWrapper* renderer = RWWrapper::existingInstance();
  return renderer && renderer->getWad() ? renderer : nullptr;
}

// Bones of the first skinned atomic's geometry (0 for an unskinned clump).
RpAtomic* firstSkinned(RpAtomic* atomic, void* data) {
  // An atomic callback continues the walk by returning the atomic and ends it by returning null,
  // so the count kept is that of the first atomic with bones.
  const RwUInt32 bones = RpSkinGeometryGetNumBones(RpAtomicGetGeometry(atomic));
  if (!bones) return atomic;
  *static_cast<RwUInt32*>(data) = bones;
  return nullptr;
}

// A null clump and an unskinned one both give 0, so chooseShadowModel treats two unskinned models
// as matching.
RwUInt32 bonesOf(RpClump* clump) {
  RwUInt32 bones = 0;
  if (clump) RpClumpForAllAtomics(clump, firstSkinned, &bones);
  return bones;
}

// The caller receives the new sphere and has to hand it on or delete it.
CollisionSphere* sphereAt(float x, float y, float z, float radius) {
  CollisionSphere* sphere = SRB_NEW CollisionSphere();
  sphere->setPosition(ZVec3(x, y, z));
  sphere->setRadius(radius);
  return sphere;
}

// The driver's state 1 (dithering), as a value.
RwUInt32 ditherState() {
  // Starts at 1 so that the answer is defined even if the query writes nothing.
  RwUInt32 value = 1;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &value);
  return value;
}

// RenderWare takes the state's value in the pointer argument itself, not through an address, hence
// the double cast.
void setDither(RwUInt32 value) {
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
}

// The shadow's view of its actor: a character's shadow clump and its
// shadow light's light. Installed when the program starts, so that every
// character's Shadow::Init reads them; the shadow lies in the RenderWare
// layer, which knows no character.
void readShadowActor(SceneEntity* actor, RpClump** clump, RpLight** light) {
  auto* character = dynamic_cast<RWCharacterActorEntity*>(actor);
  RwLightEntity* lightEntity = character ? character->getShadowLight() : nullptr;
  // The old build's shadow is cast by the character's own clump.
  if constexpr (ZBuildVariant::kOld)
    *clump = character ? character->getClump() : nullptr;
  else
    *clump = character ? character->getClumpShadow() : nullptr;
  *light = lightEntity ? lightEntity->getLight() : nullptr;
}

// The comma expression runs setActorReader during static initialisation and then yields true,
// which only serves to give the constant a value.
[[maybe_unused]] const bool s_shadowReaderInstalled = (Shadow::setActorReader(readShadowActor), true);

}  // namespace

// Null for a model without a row; such a character stays asleep, as initialize left it, and starts
// no animation.
const RWCharacterActorEntity::StartUpRow* RWCharacterActorEntity::startUpRow(const ZString& resourceReference) {
  for (const StartUpRow& row : kStartUp)
    if (resourceReference == row.model) return &row;
  return nullptr;
}

bool RWCharacterActorEntity::isInBlendTable(const ZString& entityName, const ZString& animation) {
  if (entityName == kPlayerName) return inTable(kTorvoBlendTable, animation);
  if (entityName == kNuboName) return inTable(kNuboBlendTable, animation);
  return inTable(kOthersBlendTable, animation);
}

RWCharacterActorEntity::RWCharacterActorEntity()
    : m_pSkinSkeleton(nullptr),
      m_pClump(nullptr),
      m_ScaleVel(0.0f, 0.0f, 0.0f),
      m_pClumpShadow(nullptr),
      m_pshadowLight(nullptr),
      m_inWorld(0),
      m_fade(0),
      m_lastAnimation(nullptr),
      m_bOwnGeometry(0) {}

// After a completed destroy these pointers are null and the light array is empty, so the test lets
// a properly ended character skip the release.
RWCharacterActorEntity::~RWCharacterActorEntity() {
  // A character deleted without destroy must not leak its model, animators,
  // light links or shadow light.
  if (m_pAnimator || m_pAnimatorShadow || m_pClump || m_pClumpShadow || m_pshadowLight ||
      (m_pLightArray && m_pLightArray->size() > 0))
    releaseModel();
}

// The base class holds the animator under its general type. The cast gives null when there is
// none, so callers test the result.
RWCharacterAnimator* RWCharacterActorEntity::getBodyAnimator() const {
  return dynamic_cast<RWCharacterAnimator*>(m_pAnimator);
}

RWCharacterAnimator* RWCharacterActorEntity::getShadowAnimator() const {
  return dynamic_cast<RWCharacterAnimator*>(m_pAnimatorShadow);
}

// ---- set-up ----------------------------------------------------------------------------------------------------
RpClump* RWCharacterActorEntity::createDff(unsigned char* data, unsigned int size) {
  // RwMemory only describes the caller's bytes, and the caller still owns them. The stream is
  // closed whether or not a clump chunk was found, and null comes back when the stream cannot be
  // opened or holds no clump.
  RwMemory memory = {data, size};
  RpClump* clump = nullptr;
  if (RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory)) {
    if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(stream);
    RwStreamClose(stream, &memory);
  }
  return clump;
}

bool RWCharacterActorEntity::initialize() {
  m_lastAnimation = nullptr;
  m_inWorld = 0;
  m_fade = 0;
  if (!CharacterActorEntity::initialize()) return false;

  RWWrapper* renderer = packageRenderer();
  if (!renderer) {
    ZCore::dprintf("Error : character \"%s\" has no model: no level package is loaded\n", m_Name.getAsChar());
    return false;
  }
  // Frees what an earlier initialize built, so that running it twice does not leak. It also leaves
  // m_pClumpShadow null, which chooseShadowModel relies on.
  releaseModel();
  RpClump* clumpResource = renderer->getModelResource(m_ResourceReference);
  ZASSERT(clumpResource, "\nResource not found in SUM file if running(DEBUG) or not in WAD\n");
  bool saved = false;
  for (int i = 0; i < numberSavedDffs && !saved; ++i) saved = m_ResourceReference == DffsSave[i];
  if (saved) {
    unsigned int size = 0;
    unsigned char* bytes = renderer->getDffResource(m_ResourceReference, &size);
    ZASSERT(bytes, "\nerror finding dff Resource\n");
    if (bytes) {
      m_pClump = createDff(bytes, size);
      // A clump read from bytes has geometry that no other character uses, so ownGeometry can skip
      // its copy when the first fade comes.
      m_bOwnGeometry = m_pClump != nullptr;
    }
  } else if (clumpResource) {
    // A clone gets its own frames and atomics, but its atomics refer to the same geometry as the
    // package's model. m_bOwnGeometry therefore stays 0, and the first fade makes a copy.
    m_pClump = RpClumpClone(clumpResource);
  }
  if (!m_pClump) return false;

  Level* level = Level::existingInstance();
  // A missing level or light ends up as null here, which setShadowLight turns down; the character
  // then has no private light and readShadowActor reports none.
  setShadowLight(level ? level->findSceneEntity(ZSizedString<16>("shadow_light")) : nullptr);
  // Needs m_pClump for the bone comparison, and must come before the animators because
  // m_shadowType decides whether a second one is made.
  chooseShadowModel();
  // Must precede applyStartUp, which wakes the character when its row says so; the other way round
  // every character would start asleep.
  setSleeping(true);

  RWCharacterAnimator* body = SRB_NEW RWCharacterAnimator();
  body->initialize(5, this);
  body->setModel(m_pClump, false);
  m_pAnimator = body;
  if (m_shadowType == 1) {
    RWCharacterAnimator* shadow = SRB_NEW RWCharacterAnimator();
    shadow->initialize(5, this);
    shadow->setIsShadow(true);
    shadow->setModel(m_pClumpShadow, false);
    m_pAnimatorShadow = shadow;
  }

  // Comes after both animators exist, since the start animations are queued on them. The springers
  // also receive their bounding box here, so the test below finds a volume and leaves the
  // package's collision alone.
  applyStartUp();

  // Only the player can still be without a volume: the package's entity
  // collision of its model, shared.
  if (!m_pBoundingVolume) {
    if (HierarchicalCollisionPrimitive* volume = renderer->getEntityCollision(m_ResourceReference))
      setBoundingVolume(volume, true);
  }

  const int levelNumber = FE_GameInterface.getLevelToLoad();
  bool exception = false;
  // One matching row is enough to keep the visibility-set callback off this character's atomics.
  for (const _ObjectPVSExceptions& row : ObjectPVS)
    exception = exception ||
                objectTableRowMatches(row.isName != 0, row.level, row.text, levelNumber, m_Name, m_ResourceReference);
  if (!exception) RpClumpForAllAtomics(m_pClump, InstallPVSRenderCallback, nullptr);
  // Leaves the atomics hidden from the world's own drawing. evolve and render each call
  // ChangeVisibility twice, once to show them and once to hide them again, so calls added later
  // must also come in pairs.
  RpClumpForAllAtomics(m_pClump, ChangeVisibility, nullptr);

  initLights();
  return true;
}

// Tries the model's own shadow first, "nubo" giving "nuboshadow", then a shared one. "cflame" and
// "plestor" skip the first try and take "defaultshadow" as type 2, "mouse01" takes
// "defaultshadow2", and the springers and gstbot end with type 0. m_pClumpShadow has to be null on
// entry, or the early return below would keep an old shadow model under type 0.
void RWCharacterActorEntity::chooseShadowModel() {
  RWWrapper* renderer = packageRenderer();
  m_shadowType = 0;
  if (!renderer) return;
  const ZString& ref = m_ResourceReference;
  if (!isOneOf(ref, {"cflame", "mouse01", "plestor", "springer_shd", "gstbot", "springer_flr", "springer_flr_shd"})) {
    ZSizedString<40> name(ref.getAsChar());
    name += "shadow";
    if (RpClump* own = renderer->getModelResource(name)) {
      // A shadow model of another skeleton counts as missing.
      if (bonesOf(own) == bonesOf(m_pClump)) {
        // The type becomes 1 only when the clone worked; otherwise the code goes on to the shared
        // model.
        m_pClumpShadow = RpClumpClone(own);
        if (m_pClumpShadow) m_shadowType = 1;
      }
    }
  }
  if (m_pClumpShadow) return;
  if (isOneOf(ref, {"springer_shd", "gstbot", "springer_flr", "springer_flr_shd"})) return;
  RpClump* shared = renderer->getModelResource(ZSizedString<16>(ref == "mouse01" ? "defaultshadow2" : "defaultshadow"));
  if (shared) m_pClumpShadow = RpClumpClone(shared);
  if (m_pClumpShadow) m_shadowType = 2;
}

// The names are copied into local strings because the two animation setters take non-const
// references. All root flags are passed as true, but setAnimation clears the three translation
// flags for everyone except the player.
void RWCharacterActorEntity::applyStartUp() {
  const StartUpRow* row = startUpRow(m_ResourceReference);
  if (!row) return;
  ZSizedString<32> animation(row->animation);
  setAnimation(animation, true, true, true, true, 1.0f, 1.0f);
  if (row->wakes) setSleeping(false);
  ZSizedString<32> facial(row->facialIsModel ? m_ResourceReference.getAsChar() : row->facial);
  if (facial.getLength() > 0) setFacialAnimation(facial);

  // The volume is passed as not shared, since it is made for this one entity, whereas initialize
  // passes true for the package's volume.
  if (isOneOf(m_ResourceReference, {"springer_flr", "springer_flr_shd", "springer_shd"})) {
#if !defined(QUIMBLES_OLDER)
    setType(ENTITY_BOUNCY);
#endif
    CollisionBoxAxisAligned* box = SRB_NEW CollisionBoxAxisAligned();
    box->setDrawMe(true);
    if (m_ResourceReference == "springer_shd") {
      box->setSides(130, 0, -50, 50, -50, 50);
      box->setPosition(ZVec3(0.0f, 75.0f, 0.0f));
    } else {
      box->setSides(50, 0, -100, 100, -100, 100);
      box->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    }
    setBoundingVolume(box, false);
    m_bCollidable = 1;
  }
  // The rows of these two models have no animation and do not wake them, so they stay asleep and
  // get a trigger sphere of radius 115 around their own origin.
  if (isOneOf(m_ResourceReference, {"vxd_bot01", "gstbot"})) {
#if !defined(QUIMBLES_OLDER)
    setType(ENTITY_BREAKABLE_SMALL);
#endif
    setTriggerVolume(sphereAt(0.0f, 0.0f, 0.0f, 115.0f), false);
  }
}

// ---- lights ---------------------------------------------------------------------------------------------------
bool RWCharacterActorEntity::setShadowLight(SceneEntity* light) {
  // The new source is checked before the old private light is touched, so a call that returns
  // false leaves the existing light in place.
  auto* level = light && light->getType() == ENTITY_LIGHT ? dynamic_cast<RwLightEntity*>(light) : nullptr;
  if (!level) return false;
  if (m_pshadowLight) {
#if defined(QUIMBLES_VARIANT_OLD)
    // Has to happen while the private light still exists, because the shadow is told which RpLight
    // to forget.
    Shadow::forgetLight(m_pshadowLight->getLight());
#endif
    m_pshadowLight->destroy();
    delete m_pshadowLight;
  }
  m_pshadowLight = SRB_NEW RwLightEntity();
  ZVec3 direction(0.5f, -1.0f, 0.0f);
  m_pshadowLight->setDirection(direction);
  m_pshadowLight->seteType(level->geteType());
  m_pshadowLight->setColor(level->getColor());
  m_pshadowLight->setTargetType(level->getTargetType());
  m_pshadowLight->initialize();
  // Kept inactive so that it does not light the scene; the shadow only reads it, through
  // getShadowLight.
  m_pshadowLight->setActive(false);
  return true;
}

void RWCharacterActorEntity::useLight(const ZString& name) {
  // Prevents a second link to the same light. It must run before the switch-on below, because
  // dontUseLight turns the light's atomic lighting off.
  dontUseLight(name);
  Level* level = Level::existingInstance();
  SceneEntity* found = level ? level->findSceneEntity(name) : nullptr;
  auto* light = found && found->getType() == ENTITY_LIGHT ? dynamic_cast<RwLightEntity*>(found) : nullptr;
  if (!light) return;
  SceneEntityLight* link = SRB_NEW SceneEntityLight();
  link->setRwLight(light);
  addLight(link);
  light->setActiveAtomics(true);
}

void RWCharacterActorEntity::dontUseLight(const ZString& name) {
  if (!m_pLightArray || m_pLightArray->size() == 0) return;
  Level* level = Level::existingInstance();
  SceneEntity* found = level ? level->findSceneEntity(name) : nullptr;
  auto* light = found ? dynamic_cast<RwLightEntity*>(found) : nullptr;
  if (!light) return;
  for (int i = 0; i < m_pLightArray->size(); ++i) {
    SceneEntityLight* link = (*m_pLightArray)[i];
    if (!link->isLight(light)) continue;
    // The link leaves the array before it is deleted, so the array never holds a dead pointer. The
    // function returns straight after, as the removal has changed the array the loop was indexing.
    // The light itself belongs to the level and is only switched off.
    removeLight(link);
    delete link;
    light->setActiveAtomics(false);
    return;
  }
}

void RWCharacterActorEntity::initLights() {
  Level* level = Level::existingInstance();
  if (!level) return;
  int countOfUsedLights = 0;
  EntityList* registry = level->getLightRegistry();
  for (ZSListIterator<SceneEntity*> it(registry->getList()); !it.isDone(); it.next()) {
    auto* light = dynamic_cast<RwLightEntity*>(it.currentItem());
    // Skips lights without an RpLight, lights whose flags leave atomics unlit and lights of target
    // type 0.
    if (!light || !light->getLight() || !(RpLightGetFlags(light->getLight()) & rpLIGHTLIGHTATOMICS) ||
        light->getTargetType() == 0)
      continue;
    // Tested before the count goes up: the tenth light passes with a count of 9, and an eleventh
    // would fail with 10.
    ZASSERT((countOfUsedLights < 10), "\ntoo many lights assingned to character\n");
    useLight(light->getName());
    ++countOfUsedLights;
  }
}

// ---- world membership -------------------------------------------------------------------------------------------
bool RWCharacterActorEntity::activate() {
  SceneEntity::activate();
  if (!m_pClump) return true;
  // Keeps the clump from being added to the world twice. Without a world m_inWorld stays 0, so a
  // later activate tries again.
  if (!m_inWorld) {
    if (RpWorld* world = mainWorld()) {
      RpWorldAddClump(world, m_pClump);
      m_inWorld = 1;
    }
    // Replacing the frame's matrix leaves a pure translation. The rotation and scale come back
    // when render writes the full matrix.
    const RwV3d position = {m_Position.x, m_Position.y, m_Position.z};
    RwFrameTranslate(RpClumpGetFrame(m_pClump), &position, rwCOMBINEREPLACE);
  }
#if defined(QUIMBLES_VARIANT_OLD)
  // The old build's shadows: the player's at 128 pixels, the others' at 16.
  if (m_shadowType != 0) pShadow.Init(this, m_Name == kPlayerName ? 7 : 4, 200.0f, 0.5f, 1);
#else
  // The second argument is a power of two: 7 means 128 pixels, as the old build's 7 and 4 stand
  // for 128 and 16, so 6 gives 64 and 5 gives 32. Only the shared default shadow passes true at
  // the end.
  if (m_shadowType == 1) {
    const bool big = m_Name == kPlayerName || m_ResourceReference == "gostlmer";
    pShadow.Init(this, big ? 7 : 6, 400.0f, 0.15f, 1, false);
  } else if (m_shadowType == 2) {
    if (m_ResourceReference == "mouse01")
      pShadow.Init(this, 5, 100.0f, 0.15f, 1, false);
    else
      pShadow.Init(this, 6, 400.0f, 0.15f, 1, true);
  }
#endif
  return true;
}

bool RWCharacterActorEntity::deactivate() {
  SceneEntity::deactivate();
  if (m_pClump && m_inWorld) {
    // Asks the clump which world it is in, so that it is taken out of that one even if the
    // renderer's scene has changed since.
    if (RpWorld* world = RpClumpGetWorld(m_pClump)) RpWorldRemoveClump(world, m_pClump);
    m_inWorld = 0;
  }
  if (m_shadowType != 0) {
    pShadow.DestroyShadow();
    // From here on evolve, render and setAnimation all pass over the shadow, and a later activate
    // does not set it up again. Only a new initialize chooses a type afresh.
    m_shadowType = 0;
  }
  return true;
}

bool RWCharacterActorEntity::deactivateAI() { return SceneEntity::deactivateAI(); }

// ---- each update ------------------------------------------------------------------------------------------------
bool RWCharacterActorEntity::evolve(const GameTimer& timer) {
  if (!CharacterActorEntity::evolve(timer)) return false;
#if defined(QUIMBLES_VARIANT_LATE3)
  debug();
#endif
  if (!m_pClump) return true;
  // The body goes first because the shadow animator reads the skeleton that the body animator
  // stored on the character during this update.
  if (m_pAnimator) m_pAnimator->evolve(timer);
  if (m_shadowType == 1 && m_pAnimatorShadow) m_pAnimatorShadow->evolve(timer);
  if (m_fade != 0) RpClumpForAllAtomics(m_pClump, fadeAtomic, this);
  if (m_shadowType != 0) {
    // The shadow may draw the character's own clump, as it does in the old build, so the hidden
    // atomics are shown while the raster is made. This comes after the animators so that the
    // shadow has this update's pose.
    RpClumpForAllAtomics(m_pClump, ChangeVisibility, nullptr);
    pShadow.UpdateShadow();
    RpClumpForAllAtomics(m_pClump, ChangeVisibility, nullptr);
  }
  return true;
}

// Clones of a model share its prelight colours, so fading them in place would fade every character
// built from that model. This gives the atomic a private copy once; later calls return at the
// flag.
void RWCharacterActorEntity::ownGeometry(RpAtomic* atomic) {
  if (m_bOwnGeometry) return;
  m_bOwnGeometry = 1;
  RpGeometry* shared = RpAtomicGetGeometry(atomic);
  if (!shared) return;
  RpGeometry* copy = GeometryCopyLocked(shared);
  if (!copy) return;
  // The skin data has to be on the copy before it is unlocked and given to the atomic, since the
  // atomic's new skin instance is made from it.
  RpSkinGeometryCopySkin(copy, shared);
  RpGeometryUnlock(copy);
  // The atomic keeps its weights and animation; its skin instance is made
  // again for the copy and bound to the skeleton the old one had.
  RpSkin* oldSkin = RpSkinAtomicGetSkin(atomic);
  // The skeleton and the comparison with the animator's skin are taken now, because
  // RpAtomicSetGeometry replaces the old skin instance.
  RpSkinSkeleton* skeleton = RpSkinGetSkeleton(oldSkin);
  const bool wasBodySkin = getBodyAnimator() && getBodyAnimator()->getSkin() == oldSkin;
  RpAtomicSetGeometry(atomic, copy, 0);
  RpGeometryDestroy(copy);  // the atomic holds it now
  RpSkin* newSkin = RpSkinAtomicGetSkin(atomic);
  if (newSkin && skeleton) {
    RpSkinSetSkeleton(newSkin, skeleton);
    RpSkinUpdateMatrices(newSkin);
  }
  // The body animator keeps a pointer to the skin it poses; without this it would go on using the
  // old one.
  if (wasBodySkin) getBodyAnimator()->replaceSkin(newSkin);
}

// Null is returned on every path, which ends the walk, so only the clump's first atomic fades. A
// geometry without prelight colours is turned away before ownGeometry, which avoids a pointless
// copy.
RpAtomic* RWCharacterActorEntity::fadeAtomic(RpAtomic* atomic, void* data) {
  auto* self = static_cast<RWCharacterActorEntity*>(data);
  if (self->m_fade == 0 || !RpGeometryGetPreLightColors(RpAtomicGetGeometry(atomic))) return nullptr;
  self->ownGeometry(atomic);
  // Fetched again because ownGeometry may just have given the atomic a different geometry.
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  RwRGBA* colours = RpGeometryGetPreLightColors(geometry);
  if (!colours) return nullptr;
  RpGeometryLock(geometry, 0x20);
  bool done = false;
  for (RwInt32 i = RpGeometryGetNumVertices(geometry) - 1; i >= 0; --i) {
    // The sum is held in an int so that it can pass the ends of a byte before being clamped: 250
    // plus a step of 25 is 275 and becomes 255. The fade ends with the pass in which a vertex
    // first reaches its limit.
    int alpha = colours[i].alpha + self->m_fade;
    if (self->m_fade < 0 && alpha <= 0) {
      alpha = 0;
      done = true;
    } else if (self->m_fade > 0 && alpha >= 255) {
      alpha = 255;
      done = true;
    }
    colours[i].alpha = static_cast<RwUInt8>(alpha);
  }
  RpGeometryUnlock(geometry);
  if (done) self->m_fade = 0;
  return nullptr;
}

// A rate of 0.1 gives 25.5, cut to 25, so alpha 0 reaches 255 on the eleventh update. A rate below
// 1/255, such as 0.003, is cut to 0, and m_fade 0 means no fade at all.
void RWCharacterActorEntity::fadeIn(float rate) {
  m_fade = rate < 0.0f || rate > 0.999f ? 255 : static_cast<int32_t>(255.0f * rate);
}

// Truncation goes towards zero: a rate of 0.5 gives -127, so alpha runs 255, 128, 1, 0 in three
// updates.
void RWCharacterActorEntity::fadeOut(float rate) {
  m_fade = rate < 0.0f || rate > 0.999f ? -255 : static_cast<int32_t>(-255.0f * rate);
}

bool RWCharacterActorEntity::render() {
  const bool alpha = hasAlpha();
  // The first call of a character with alpha only queues it. It is drawn when render is called
  // again with getbAlphaRender true.
  if (alpha && !getbAlphaRender()) {
    if (Level* level = Level::existingInstance()) level->addEntityToAlphaList(this);
    return true;
  }
  RwUInt32 dither = 1;
  if (alpha) {
    // The previous dithering state is put back at the end whether or not anything was drawn. The
    // queueing return above comes before this, so saving and restoring stay paired.
    dither = ditherState();
    setDither(0);
  }
  // When the base answers false, nothing below runs. The scale spring therefore advances per drawn
  // frame, not per update, and stands still while the character is not drawn.
  const bool drawn = CharacterActorEntity::render();
  if (drawn) {
    const float oldScaleY = m_Scale.y;
    float* scale[3] = {&m_Scale.x, &m_Scale.y, &m_Scale.z};
    float* vel[3] = {&m_ScaleVel.x, &m_ScaleVel.y, &m_ScaleVel.z};
    for (int i = 0; i < 3; ++i) {
      // A damped spring towards 1. A scale of 1.2 at rest gets velocity 0.2 * -0.2 = -0.04, damped
      // to -0.038, so the next scale is 1.162. At exactly 1 there is no pull, and a velocity from
      // setScaleVel starts the motion by itself.
      if (*scale[i] != 1.0f) {
        *vel[i] = *vel[i] + 0.2f * (1.0f - *scale[i]);
        *vel[i] = *vel[i] * 0.95f;
      }
      // Snaps the axis to rest once it is close and slow, so the spring stops instead of creeping
      // on forever. A velocity under 0.0002 given at scale 1 is dropped here too.
      if (std::fabs(*scale[i] - 1.0f) < 0.001f && std::fabs(*vel[i]) < 0.0002f) {
        *scale[i] = 1.0f;
        *vel[i] = 0.0f;
      }
    }
    m_Scale += m_ScaleVel;
    // Moves the origin so that the point 90 units below it keeps its height: going from scale 1.0
    // to 0.9 lowers the entity by 9. Scales under 0.3 count as 0.3, so shrinking from 0.3 to 0.2
    // moves nothing.
    const float before = oldScaleY < 0.3f ? 0.3f : oldScaleY;
    const float after = m_Scale.y < 0.3f ? 0.3f : m_Scale.y;
    m_Position.y = m_Position.y + 90.0f * (after - before);

    if (m_pClump) {
      const ZVec3& side = m_Rotation.getSideVec();
      const ZVec3& up = m_Rotation.getUpVec();
      const ZVec3& at = m_Rotation.getForwardVec();
      RwFrame* frame = RpClumpGetFrame(m_pClump);
      RwMatrix* m = RwFrameGetMatrix(frame);
      m->right = RwV3d{side.x * m_Scale.x, side.y * m_Scale.x, side.z * m_Scale.x};
      m->up = RwV3d{up.x * m_Scale.y, up.y * m_Scale.y, up.z * m_Scale.y};
      m->at = RwV3d{at.x * m_Scale.z, at.y * m_Scale.z, at.z * m_Scale.z};
      m->pos = RwV3d{m_Position.x, m_Position.y, m_Position.z};
      // Scaled axes are still perpendicular but no longer of unit length, so the matrix is marked
      // orthogonal, not orthonormal. Assigning the whole field also clears any identity mark,
      // which would let RenderWare ignore the values just written.
      m->flags = rwMATRIXTYPEORTHOGONAL;
      // The matrix was written directly, so the frame has to be told that it changed before the
      // world matrices are worked out again.
      RwFrameUpdateObjects(frame);
      if (m_pClumpShadow) {
        RwFrame* shadowFrame = RpClumpGetFrame(m_pClumpShadow);
        RwMatrix* s = RwFrameGetMatrix(shadowFrame);
        // The shadow model gets the plain rotation without the scale, so the spring's squash and
        // stretch does not reach its frame.
        s->right = RwV3d{side.x, side.y, side.z};
        s->up = RwV3d{up.x, up.y, up.z};
        s->at = RwV3d{at.x, at.y, at.z};
        s->pos = RwV3d{m_Position.x, m_Position.y, m_Position.z};
        s->flags = rwMATRIXTYPEORTHOGONAL;
        RwFrameUpdateObjects(shadowFrame);
      }
      // Shown only for this one draw. The clump also sits in the world, and atomics left visible
      // would be drawn again with the world.
      RpClumpForAllAtomics(m_pClump, ChangeVisibility, nullptr);
      RpClumpRender(m_pClump);
      RpClumpForAllAtomics(m_pClump, ChangeVisibility, nullptr);
      if (m_shadowType != 0) pShadow.RenderShadow();
    }
  }
  if (alpha) setDither(dither);
  return drawn;
}

// ---- end ----------------------------------------------------------------------------------------------------------
void RWCharacterActorEntity::releaseModel() {
  // The animators go first because they work on the skins of the clumps freed below. Each pointer
  // is cleared after its release, so a second call finds nothing left to free.
  if (m_pAnimator) {
    m_pAnimator->destroy();
    delete m_pAnimator;
    m_pAnimator = nullptr;
  }
  if (m_pAnimatorShadow) {
    m_pAnimatorShadow->destroy();
    delete m_pAnimatorShadow;
    m_pAnimatorShadow = nullptr;
  }
  m_pSkinSkeleton = nullptr;
  pShadow.DestroyShadow();
  if (m_pClump) {
    // A clump has to leave its world before it is destroyed, or the world would keep links to
    // freed memory.
    if (RpWorld* world = RpClumpGetWorld(m_pClump)) RpWorldRemoveClump(world, m_pClump);
    RpClumpDestroy(m_pClump);
    m_pClump = nullptr;
    m_inWorld = 0;
  }
  if (m_pClumpShadow) {
    RpClumpDestroy(m_pClumpShadow);
    m_pClumpShadow = nullptr;
  }
  // The next model may be a clone with shared geometry, so it must be able to make its own copy.
  m_bOwnGeometry = 0;
  if (m_pLightArray) {
    // From a copy: removing a link changes the array.
    const int count = m_pLightArray->size();
    SceneEntityLight** links = count > 0 ? SRB_NEW SceneEntityLight*[count] : nullptr;
    for (int i = 0; i < count; ++i) links[i] = (*m_pLightArray)[i];
    for (int i = 0; i < count; ++i) {
      // Read before the link is deleted. The light belongs to the level, so it is only switched
      // off.
      RwLightEntity* light = links[i]->getRwLight();
      removeLight(links[i]);
      delete links[i];
      if (light) light->setActiveAtomics(false);
    }
    delete[] links;
  }
  if (m_pshadowLight) {
#if defined(QUIMBLES_VARIANT_OLD)
    Shadow::forgetLight(m_pshadowLight->getLight());
#endif
    m_pshadowLight->destroy();
    delete m_pshadowLight;
    m_pshadowLight = nullptr;
  }
}

bool RWCharacterActorEntity::destroy() {
  // If the base refuses, the model is kept, and the destructor releases it later.
  if (!CharacterActorEntity::destroy()) return false;
  releaseModel();
  return true;
}

// ---- the eight animation operations --------------------------------------------------------------------------------
bool RWCharacterActorEntity::setAnimation(ZString& animation, bool useXTrans, bool useZTrans, bool useYTrans,
                                          bool useRootRots, float blend, float playRate) {
  // An empty name counts as success and leaves the running animation and m_lastAnimation as they
  // are. Table rows without an animation rely on this.
  if (animation.getLength() == 0) return true;
  // Only the entity named "torvo" may take root translation from his animations; for everyone else
  // these flags are cleared, whatever the caller asked. Root rotation is passed on unchanged.
  if (!(m_Name == kPlayerName)) {
    useXTrans = false;
    useZTrans = false;
    useYTrans = false;
  }
  RWWrapper* renderer = packageRenderer();
  Animation* anim = renderer ? renderer->getAnimation(animation) : nullptr;
  // Compared before m_lastAnimation is updated, so only a real change is overridden. When nubo
  // goes from "nbu_idlea" to "nbu_walk" he blends at 0.33, but asking for "nbu_walk" again keeps
  // the caller's blend.
  if (anim != m_lastAnimation && isInBlendTable(m_Name, animation)) blend = 0.33f;
  m_lastAnimation = anim;
  Animator* animators[2] = {m_pAnimator, m_shadowType == 1 ? m_pAnimatorShadow : nullptr};
  // The shadow's animator gets the same flags, rate and blend as the body's, so the two stay in
  // step.
  for (Animator* a : animators) {
    if (!a) continue;
    a->setUseFlags(useXTrans, useZTrans, useYTrans, useRootRots);
    a->setPlayRate(playRate);
    a->flushQueue();
    a->addToQueue(anim);
    a->startQueue(blend);
  }
  return true;
}

// Without an animator the answer is true, so a caller waiting for the end is not held up.
bool RWCharacterActorEntity::queryAnimationComplete() { return m_pAnimator ? m_pAnimator->animationComplete() : true; }

bool RWCharacterActorEntity::queryAnimationFramePlayed(int frame) {
  RWCharacterAnimator* body = getBodyAnimator();
  if (!body) return CharacterActorEntity::queryAnimationFramePlayed(frame);
  // Frames count at 30 per second. The window leaves out its start and includes its end, so
  // consecutive updates do not both report a frame: frame 15 is 0.5 s, found at time 0.51 with a
  // step of 0.017 (0.493 to 0.51) but not in the next update, which starts at 0.51.
  const float t = static_cast<float>(frame) / 30.0f;
  const float now = body->getCurrentAnimTime();
  return now - body->getDeltaT() < t && t <= now;
}

bool RWCharacterActorEntity::setFacialAnimation(ZString& animation) {
  RWWrapper* renderer = packageRenderer();
  Animation* anim = renderer ? renderer->getFacialAnim(animation) : nullptr;
  // Only the body gets facial morphs; the shadow's animator is left alone. Lip syncing is switched
  // off first, since setLipSyncAnimation uses the same morph queue.
  if (RWCharacterAnimator* body = getBodyAnimator()) {
    body->setLipSyncing(false);
    body->flushMorphQueue();
    body->addToMorphQueue(anim);
    body->startMorphQueue(1.0f);
  }
  return true;
}

bool RWCharacterActorEntity::queryFacialAnimationComplete() {
  return m_pAnimator ? m_pAnimator->facialAnimationComplete() : true;
}

bool RWCharacterActorEntity::queryLipSyncAnimationComplete() { return false; }

// Answers true without writing the vector, so the caller's value stands.
bool RWCharacterActorEntity::queryLocationAttachPoint(int, int, ZVec3&) { return true; }

#if defined(QUIMBLES_OLDER)
bool RWCharacterActorEntity::setLipSyncAnimation(ZString&) { return true; }
#else
bool RWCharacterActorEntity::setLipSyncAnimation(ZString& animation, int amp) {
  RWWrapper* renderer = packageRenderer();
  Animation* anim = renderer ? renderer->getFacialAnim(animation) : nullptr;
  // Turns amp into a time from 0 to 0.5 for the mouth pose: 255 gives 1.0 and then 0.5. An entity
  // named "nubo" is held to 0.3 before the halving, so his never goes past 0.15.
  float s = static_cast<float>(amp) / 255.0f;
  if (m_Name == kNuboName && s > 0.3f) s = 0.3f;
  s = s / 2.0f;
  if (RWCharacterAnimator* body = getBodyAnimator()) {
    body->setLipSyncing(true);
    body->setLipSyncTime(s);
    body->flushMorphQueue();
    body->addToMorphQueue(anim);
    body->startMorphQueue(1.0f);
  }
  return true;
}
#endif
