// SceneEntity: construction, the per-frame base operations, placement,
// volumes, zones and lights. The collision queries are in
// SceneEntityCollision.cpp.
#include "SceneEntity.h"

#include <cmath>

#include "EntityChaser.h"
#include "EntityList.h"
#include "HierarchicalCollisionPrimitive.h"
#include "Level.h"
#include "MovementResolver.h"
#include "PathControl.h"
#include "QuimblesDebugSwitches.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "SceneEntityAIInterface.h"
#if defined(QUIMBLES_OLDER)
#include "InlineScript.h"
#include "SceneEntityMessageHandler.h"
#endif
#if defined(QUIMBLES_VARIANT_EARLY)
#include "InlineScriptManager.h"
#endif
#include "Zone.h"
#include "ZCore.h"
#include "rwcamera.h"
#include "rwframe.h"

namespace {

// The light array's starting capacity.
constexpr int kInitialLightCapacity = 30;

const double kPi = 3.14159265358979323846;

// One eighth of an angle in radians, in degrees.
float eighthInDegrees(double angle) { return static_cast<float>(0.125 * angle * 180.0 / kPi); }

// acos of a cosine that rounding may have pushed past -1 or 1.
double clampedAcos(double cosine) {
  // Outside -1..1 std::acos gives NaN, which would end up in the angular velocity.
  if (cosine > 1.0) cosine = 1.0;
  if (cosine < -1.0) cosine = -1.0;
  return std::acos(cosine);
}

}  // namespace

// The two shared flags start with different values, which has no effect while the volumes are
// null: each setter stores the pointer and its flag together.
SceneEntity::SceneEntity()
    : m_iKicked(0),
      m_pBoundingVolume(nullptr),
      m_bBoundingInfoIsCloned(0),
      m_pTriggerVolume(nullptr),
      m_bTriggerVolumeIsCloned(1),
      m_pCameraCollisionVolume(nullptr),
      m_Rotation(ZMatrix4::Identity),
      m_Position(0.0f, 0.0f, 0.0f),
      m_Name("unknown"),
      m_ChildEntityList(nullptr),
      m_pParentEntity(nullptr),
      m_pCurrentZone(nullptr),
      m_bInterupted(0),
      m_Rotations(0.0f, 0.0f, 0.0f),
      m_pInlineScript(nullptr),
      m_Type(ENTITY_UNKNOWN),
      m_pMessageHandler(nullptr),
      m_pPathControl(nullptr),
      m_pEntityChaser(nullptr),
      m_PropertiesBitField(PROPERTY_ACTIVE | PROPERTY_STATIC),
      m_Scale(1.0f, 1.0f, 1.0f),
      m_bCollidable(1),
      m_Vel(0.0f, 0.0f, 0.0f),
      m_VelRot(0.0f, 0.0f, 0.0f),
      m_bCollisionResult(0),
      m_bCollisionEvolvedFlag(0),
      m_pFSM(nullptr),
      m_bUpdatedFlag(0),
      m_pLightArray(nullptr),
      m_bAlphaRender(0),
      m_fCollisionPower(0.0f),
      m_pMovementResolver(nullptr),
      m_bCullMe(1),
      m_RenderCullDistance(0.0f),
      m_EvolveCullDistance(0.0f),
      m_bRenderCullDistance(0),
      m_bEvolveCullDistance(0),
      m_CollisionDelay(0) {
  // The pooled-allocator fields are reserved; they get harmless values.
  IndexOfObjectBlock = 0;
  pNext = nullptr;
#if defined(QUIMBLES_OLDER)
  m_pMessageHandler = SRB_NEW SceneEntityMessageHandler();
  // The derived constructor has not run yet, so a virtual call made through this pointer now would
  // reach the SceneEntity version.
  m_pMessageHandler->setSceneEntity(this);
#endif
}

// Releases the volumes and the resolver here too, instead of relying on destroy(). Both clear each
// pointer they release, so after a destroy() nothing is deleted twice.
SceneEntity::~SceneEntity() {
  // A mover standing on this entity, or touching it, must not read it after.
  MovementResolver::forgetEntity(this);
  // The chaser goes before the path control because setPathControl gives it the same pointer; this
  // way it never outlives the control it was given.
  delete m_pEntityChaser;
  m_pEntityChaser = nullptr;
  delete m_pPathControl;
  m_pPathControl = nullptr;
  if (m_pBoundingVolume && !m_bBoundingInfoIsCloned) delete m_pBoundingVolume;
  m_pBoundingVolume = nullptr;
  if (m_pTriggerVolume && !m_bTriggerVolumeIsCloned) delete m_pTriggerVolume;
  m_pTriggerVolume = nullptr;
  delete m_pCameraCollisionVolume;
  m_pCameraCollisionVolume = nullptr;
  if (m_pLightArray) {
    // The records belong to the lights; only the array goes.
    m_pLightArray->empty(true);
    delete m_pLightArray;
    m_pLightArray = nullptr;
  }
  // destroy() normally releases the resolver; an entity deleted without it
  // must not leak it.
  delete m_pMovementResolver;
  m_pMovementResolver = nullptr;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The scripts outlive the characters they talk for and with: none may
  // keep this entity, as its character or as its talker.
  if (InlineScriptManager* scripts = InlineScriptManager::existingInstance()) scripts->forgetEntity(this);
#endif
#if defined(QUIMBLES_OLDER)
  // The script and the machine belong to others.
  delete m_pMessageHandler;
  m_pMessageHandler = nullptr;
#endif
}

#if defined(QUIMBLES_VARIANT_EARLY)
bool SceneEntity::installInlineScript(InlineScript* script) {
  m_pInlineScript = script;
  // The factory is virtual, so a derived kind can give the script an interface of its own class.
  script->attachSceneEntityAIInterface(newSceneEntityAIInterfaceFactory());
  return true;
}
#endif

bool SceneEntity::render() {
  if (!isActive()) return false;
  if (g_showEntityBoundingVolume) {
    const bool worldSpace = (m_PropertiesBitField & PROPERTY_WORLD_SPACE_VOLUMES) != 0;
    HierarchicalCollisionPrimitive* volumes[3] = {m_pBoundingVolume, m_pTriggerVolume, m_pCameraCollisionVolume};
    for (HierarchicalCollisionPrimitive* volume : volumes) {
      if (!volume) continue;
      // The volume gets pointers to the live members, not copies, and the links stay set after
      // drawing. A world-space volume has no position or rotation link, as the entity's placement
      // must not move it a second time.
      volume->setpParentPosition(worldSpace ? nullptr : &m_Position);
      volume->setpParentRotation(worldSpace ? nullptr : &m_Rotation);
      volume->setpParentScale(&m_Scale);
      volume->render();
    }
  }
  return true;
}

bool SceneEntity::evolve(const GameTimer& timer) {
  // The oldest build hands every evolve to the message handler; the older
  // one only the first of the frame.
#if defined(QUIMBLES_VARIANT_EARLY)
  if (m_pMessageHandler) m_pMessageHandler->onEvolve(timer);
#endif
  // Tested before the active bit: an entity that has evolved this frame answers true even if it
  // was deactivated since. An inactive one leaves below without setting the flag, so it can still
  // evolve if it is activated later in the same frame.
  if (m_bUpdatedFlag) return true;
  if (!isActive()) return false;
#if defined(QUIMBLES_VARIANT_OLD)
  if (m_pMessageHandler) m_pMessageHandler->onEvolve(timer);
#endif
  // The order matters: the chaser is updated first, then the path is followed, and only then is
  // the end tested, so the test sees the state that this frame's step left.
  if (m_pEntityChaser) m_pEntityChaser->update(timer);
  if (m_pPathControl) {
    m_pPathControl->followPath(timer);
    if (m_pPathControl->isOnStaticPath() && m_pPathControl->hasReachedEnd() && m_pEntityChaser)
      m_pEntityChaser->endReturn();
  }
  if (m_PropertiesBitField & PROPERTY_BILLBOARD) {
    // Face the camera of the renderer's main scene; without a renderer or
    // a camera the orientation stays as it is.
    RWWrapper* renderer = RWWrapper::existingInstance();
    RWScene* scene = renderer ? renderer->getRWScene(0) : nullptr;
    RwCamera* camera = scene ? scene->getCamera() : nullptr;
    RwFrame* frame = camera ? RwCameraGetFrame(camera) : nullptr;
    RwMatrix* matrix = frame ? RwFrameGetMatrix(frame) : nullptr;
    if (matrix) {
      const RwV3d* at = RwMatrixGetAt(matrix);
      const RwV3d* up = RwMatrixGetUp(matrix);
      const RwV3d* right = RwMatrixGetRight(matrix);
      // Forward and side are the camera's negated, up is kept: a half turn about the camera's up
      // axis. A camera looking along (0, 0, 1) gives the forward vector (0, 0, -1). Negating two
      // rows keeps the handedness; negating the forward row alone would mirror the model.
      m_Rotation.setForwardVec(-at->x, -at->y, -at->z);
      m_Rotation.setUpVec(up->x, up->y, up->z);
      m_Rotation.setSideVec(-right->x, -right->y, -right->z);
    }
  }
  m_bUpdatedFlag = 1;
  return true;
}

bool SceneEntity::evolveCollision(const GameTimer&) { return true; }

bool SceneEntity::revolve() { return true; }

bool SceneEntity::initialize() { return true; }

// Shared volumes are only forgotten, owned ones deleted. The path control, chaser and light array
// stay until the destructor, so the entity still has them after this call.
bool SceneEntity::destroy() {
  if (m_pBoundingVolume && !m_bBoundingInfoIsCloned) delete m_pBoundingVolume;
  m_pBoundingVolume = nullptr;
  if (m_pTriggerVolume && !m_bTriggerVolumeIsCloned) delete m_pTriggerVolume;
  m_pTriggerVolume = nullptr;
  delete m_pCameraCollisionVolume;
  m_pCameraCollisionVolume = nullptr;
  delete m_pMovementResolver;
  m_pMovementResolver = nullptr;
  return true;
}

// Carries the child list along, although the entity does not own it; setActive alone changes
// nothing but this entity's own bit.
bool SceneEntity::activate() {
  if (m_ChildEntityList) m_ChildEntityList->activate();
  setActive(true);
  return true;
}

bool SceneEntity::deactivate() {
  if (m_ChildEntityList) m_ChildEntityList->deactivate();
  setActive(false);
  return true;
}

// Makes a new interface on each call and keeps no pointer to it, so releasing it is up to whoever
// receives it.
SceneEntityAIInterface* SceneEntity::newSceneEntityAIInterfaceFactory() {
  SceneEntityAIInterface* aiInterface = SRB_NEW SceneEntityAIInterface();
  aiInterface->setSceneEntity(this);
  return aiInterface;
}

// The base deactivation, not the kind's: a kind that takes its model out of
// the world in deactivate keeps it there when only its AI stops.
bool SceneEntity::deactivateAI() { return SceneEntity::deactivate(); }

// Replaces the whole word, so a bit that is not passed is cleared: 0x20 alone gives a solid but
// inactive entity. Unlike activate and deactivate, this does not reach the children.
bool SceneEntity::setProperties(uint32_t properties) {
  m_PropertiesBitField = properties;
  return true;
}

// ---- name ----

bool SceneEntity::setName(const char* name) {
  if (!name) return false;
  if (zstrlen(name) > kMaxNameLength) {
    ZCore::dprintf("Error : entity name \"%s\" is longer than %d characters; the entity keeps the name \"%s\"\n",
                   name, kMaxNameLength, m_Name.getAsChar());
    return false;
  }
  m_Name = name;
  // Has to come before applyNameCulls, which compares with lower-case names: "Eagle01" is stored
  // as "eagle01" and so gets its evolve cull distance.
  m_Name.makeLowercase();
  applyNameCulls();
  return true;
}

bool SceneEntity::setName(const ZString& name) { return setName(name.getAsChar()); }

// Only adds settings. Renaming an entity away from one of these names neither turns its
// behind-culling on again nor drops its distance.
void SceneEntity::applyNameCulls() {
  if (m_Name == "torvo") m_bCullMe = 0;
  if (m_Name == "tq_water01") m_bCullMe = 0;
  if (m_Name == "vxd_whirlybird") setRenderCullDistance(8000.0f);
  if (m_Name == "eagle01") setEvolveCullDistance(100000.0f);
}

// Names stored by setName are lower case, so searching for "Eagle01" does not find "eagle01".
SceneEntity* SceneEntity::findSceneEntity(const ZString& name) { return m_Name == name ? this : nullptr; }

// ---- placement and motion ----

void SceneEntity::setDirection(ZVec3& direction) {
  if (direction.normalize() == 0.0f) return;
  // Within about 14 degrees of the vertical (acos 0.97) the Y axis is nearly parallel to the
  // direction and their cross product nearly zero, so the Z axis takes its place as the
  // provisional up.
  const float alongY = direction.dot(ZVec3::YAxis);
  ZVec3 up = (alongY > 0.97f || alongY < -0.97f) ? ZVec3::ZAxis : ZVec3::YAxis;
  ZVec3 side = up ^ direction;
  side.normalize();
  // The second cross product makes up exactly perpendicular to the other two; it already has unit
  // length because they do. Direction (0, 0, 1) gives side (1, 0, 0) and up (0, 1, 0).
  up = direction ^ side;
  m_Rotation.setToIdentity();
  m_Rotation.setUpVec(up);
  m_Rotation.setForwardVec(direction);
  m_Rotation.setSideVec(side);
}

void SceneEntity::setDirectionVelocity(ZVec3& direction) {
  const ZVec3 forward = m_Rotation.getForwardVec();

  // Pitch: both vectors with their horizontal part folded onto z.
  ZVec3 target(0.0f, direction.y, zsqrt(direction.x * direction.x + direction.z * direction.z));
  // Folding removes the heading, so the pitch comes out the same whichever way the two vectors
  // face horizontally.
  ZVec3 current(0.0f, forward.y, zsqrt(forward.x * forward.x + forward.z * forward.z));
  target.normalize();
  current.normalize();
  ZVec3 turn = current ^ target;
  double angle = clampedAcos(current.dot(target));
  // acos gives only the size of the angle; the cross product supplies its sign. From forward (0,
  // 0, 1) towards (0, 1, 1) turn.x is negative, so the 45 degrees become -45 and the stored pitch
  // speed -5.625: turning upwards is negative.
  if (turn.x < 0.0f) angle = -angle;
  m_VelRot.x = eighthInDegrees(angle);

  // Yaw: both vectors flattened onto the horizontal plane.
  turn = forward ^ direction;
  target = ZVec3(direction.x, 0.0f, direction.z);
  current = ZVec3(forward.x, 0.0f, forward.z);
  target.normalize();
  current.normalize();
  angle = clampedAcos(current.dot(target));
  // The y part of the cross product depends on the horizontal components alone, so the unflattened
  // vectors give the right sign. From (0, 0, 1) towards (1, 0, 0) it is positive, and 90 degrees
  // are stored as 11.25. The z part of m_VelRot is left as it was.
  if (turn.y < 0.0f) angle = -angle;
  m_VelRot.y = eighthInDegrees(angle);
}

void SceneEntity::setVel(ZVec3 velocity) {
  m_Vel = velocity;
  // Only the speed is passed on, not the heading. setPathControl does not do this, so a control
  // installed later learns the speed at the next setVel.
  if (m_pPathControl) m_pPathControl->setFollowSpeed(velocity.length());
}

// ---- culling ----

void SceneEntity::setRenderCullDistance(float distance) {
  // The getter returns this square, so 2000 reads back as 4000000 and must be compared with a
  // squared distance. The flag, not the value, tells that a distance was set.
  m_RenderCullDistance = distance * distance;
  m_bRenderCullDistance = 1;
}

void SceneEntity::setEvolveCullDistance(float distance) {
  m_EvolveCullDistance = distance * distance;
  m_bEvolveCullDistance = 1;
}

// ---- volumes ----

void SceneEntity::setBoundingVolume(HierarchicalCollisionPrimitive* volume, bool shared) {
  // Judged by the old volume's flag, so this must run before the two stores below. Without the
  // comparison, installing the present volume again would delete the very object being stored.
  if (m_pBoundingVolume && m_pBoundingVolume != volume && !m_bBoundingInfoIsCloned) delete m_pBoundingVolume;
  m_pBoundingVolume = volume;
  m_bBoundingInfoIsCloned = shared;
}

void SceneEntity::setTriggerVolume(HierarchicalCollisionPrimitive* volume, bool shared) {
  if (m_pTriggerVolume && m_pTriggerVolume != volume && !m_bTriggerVolumeIsCloned) delete m_pTriggerVolume;
  m_pTriggerVolume = volume;
  m_bTriggerVolumeIsCloned = shared;
}

void SceneEntity::setCameraCollisionVolume(HierarchicalCollisionPrimitive* volume, bool) {
  if (m_pCameraCollisionVolume && m_pCameraCollisionVolume != volume) delete m_pCameraCollisionVolume;
  m_pCameraCollisionVolume = volume;
}

void SceneEntity::attachVolume(HierarchicalCollisionPrimitive& volume, ZVec3* at) {
  if (m_PropertiesBitField & PROPERTY_WORLD_SPACE_VOLUMES) {
    // Clears links that an earlier call such as render may have left on the volume.
    detachVolume(volume);
    return;
  }
  // The volume keeps the pointer itself, so the vector at must stay alive until detachVolume is
  // called or other links are set.
  volume.setpParentPosition(at);
  volume.setpParentRotation(&m_Rotation);
  volume.setpParentScale(&m_Scale);
}

void SceneEntity::detachVolume(HierarchicalCollisionPrimitive& volume) {
  volume.setpParentPosition(nullptr);
  volume.setpParentRotation(nullptr);
  volume.setpParentScale(nullptr);
}

// ---- AI links ----

void SceneEntity::setPathControl(PathControl* pathControl) {
  m_pPathControl = pathControl;
  // Keeps the chaser on the same control as the entity. setEntityChaser does not pass the control
  // on, so a chaser installed after this call has not been given it by the entity.
  if (m_pEntityChaser) m_pEntityChaser->setPathControl(pathControl);
}

// ---- zones ----

void SceneEntity::setZone(Zone* zone) {
  // A global entity is filed in the level's list, where removeFromGame looks for it, so the zone
  // lists are left alone.
  if (isGlobalEntity()) {
    m_pCurrentZone = zone;
    return;
  }
  if (m_pCurrentZone) {
    // A control entity sits in its zone's control list; it must not stay
    // filed in the old zone while the new one takes it.
    if (!m_pCurrentZone->getEntityList()->removeSceneEntity(this))
      m_pCurrentZone->getControlEntityList()->removeSceneEntity(this);
  }
  // A null zone leaves the entity filed in no zone. The member is updated only afterwards, so
  // getZone still answers the old zone while addSceneEntity runs.
  if (zone) zone->addSceneEntity(this);
  m_pCurrentZone = zone;
}

void SceneEntity::moveZone(Zone* zone) { Level::instance()->storeMovingEntity(this, zone); }

bool SceneEntity::removeFromGame() {
  EntityList* list = nullptr;
  if (isGlobalEntity())
    list = Level::instance()->getEntityList();
  else if (m_pCurrentZone)
    list = m_pCurrentZone->getEntityList();
  // Leaving the list comes first: if that fails, nothing is destroyed, and if it succeeds, the
  // list no longer holds the pointer that is about to be deleted.
  if (!list || !list->removeSceneEntity(this)) return false;
  // Called while the object is still whole, so the virtual call reaches the kind's own destroy.
  // After the delete the caller must not touch the entity again.
  destroy();
  delete this;
  return true;
}

// ---- lights ----

void SceneEntity::addLight(SceneEntityLight* light) {
  // Created with the first light, so an entity without lights carries only a null pointer, which
  // the other light methods treat as an empty array.
  if (!m_pLightArray) m_pLightArray = SRB_NEW ZArray<SceneEntityLight*>(kInitialLightCapacity);
  m_pLightArray->addItem(light);
}

void SceneEntity::removeLight(SceneEntityLight* light) {
  if (!m_pLightArray) return;
  for (int i = 0; i < m_pLightArray->size(); ++i) {
    if ((*m_pLightArray)[i] == light) {
      // Takes out one entry and stops, so a light held twice needs two calls.
      m_pLightArray->remove(i, 1);
      return;
    }
  }
}

int SceneEntity::getNumLights() const { return m_pLightArray ? m_pLightArray->size() : 0; }

SceneEntityLight* SceneEntity::getLight(int index) const {
  if (!m_pLightArray || index < 0 || index >= m_pLightArray->size()) return nullptr;
  return (*m_pLightArray)[index];
}
