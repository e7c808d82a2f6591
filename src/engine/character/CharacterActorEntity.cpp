/*
 * Moves a character along its path and through collisions, in two steps per frame that share
 * m_Vel, m_Position and the bounding volume. evolve samples the path control and either writes a
 * velocity for evolveCollision to use or places the entity directly. evolveCollision hands the
 * velocity to the movement resolver and attaches the volume to the entity just for that move. Both
 * lean on initialize, which makes the resolver, the default sphere and the path height offset.
 */
#include "CharacterActorEntity.h"

#include "CollisionSphere.h"
#include "GameTimer.h"
#include "MovementResolver.h"
#include "ObjectEntity.h"
#include "PathControl.h"
#include "QuimblesFE_GameInterface.h"
#include "SRBMemory.h"
#include "Zone.h"

// The row count must stay equal to kYOffsetRows: extra rows do not compile, and missing ones would
// leave null model names for initialize to compare against.
const CharacterActorEntity::YOffsetRow CharacterActorEntity::YOffset[kYOffsetRows] = {
    {"vxd01", 63.53413f},     {"vxd02", 63.53413f},     {"vxd03", 63.53413f},     {"vxd04", 63.53413f},
    {"vxd05", 63.53413f},     {"vxd06", 63.53413f},     {"vxd07", 63.53413f},     {"vxd08", 63.53413f},
    {"zib", 30.138777f},      {"zib2", 30.138777f},     {"zib2fake", 24.384f},    {"nubo", 56.97614f},
    {"selvra", 59.849792f},   {"male06", 47.68453f},    {"marnop", 59.849792f},   {"wimbrus", 54.619946f},
    {"vorp", 54.619946f},     {"plestor", 50.77968f},   {"sprkan", 44.64881f},    {"vek", 39.06524f},
    {"lurma", 106.684265f},   {"brolt", 106.570816f},   {"drembil", 59.849792f},  {"gostlmer", 60.96f},
    {"male01", 48.523945f},   {"male02", 59.849792f},   {"goat01", 59.849792f},   {"goat02", 59.849792f},
    {"vxd_bot01", 36.86413f}, {"mouse01", 4.7077274f},  {"cw03", 56.388f},        {"cw07", 57.912f},
    {"firbrthr", 60.325993f}, {"mechanic", 60.325993f}, {"poolquimble", 57.912f}, {"torvoshaved", 121.92f},
    {"gstbot", 30.754318f},
};

namespace {

// The player builds its own body of spheres.
const char* const kPlayerModel = "torvo";

// The bounding volume follows the entity (position, rotation, scale), or
// lies in world space (all three cleared).
void followEntity(HierarchicalCollisionPrimitive* volume, ZVec3* position, ZMatrix4* rotation, ZVec3* scale) {
  // The volume is given pointers to the entity's own members, not copies, so it sees later changes
  // to them and must not use them after the entity is gone.
  volume->setpParentPosition(position);
  volume->setpParentRotation(rotation);
  volume->setpParentScale(scale);
}

}  // namespace

// The radius is set before any parent scale. The box's full sphere test multiplies it by the x of
// the sphere's parent scale, so a "vek" at scale 2 is tested there with 180, not 90.
float CharacterActorEntity::defaultSphereRadius(const ZString& ref) {
  if (ref == "vusk" || ref == "gostlmer" || ref == "wimbrus" || ref == "vek") return 90.0f;
  if (ref == "plestor") return 70.0f;
  if (ref == "sprkan") return 80.0f;
  if (ref == "male02") return 70.0f;
  return 60.0f;
}

CharacterActorEntity::CharacterActorEntity()
    : m_pAnimator(nullptr),
      m_rightHandPos(0.0f, 0.0f, 0.0f),
      m_leftHandPos(0.0f, 0.0f, 0.0f),
      m_rightFootPos(0.0f, 0.0f, 0.0f),
      m_leftFootPos(0.0f, 0.0f, 0.0f),
      m_rootBonePos(0.0f, 0.0f, 0.0f),
      m_headPos(0.0f, 0.0f, 0.0f),
      m_pAnimatorShadow(nullptr),
      m_shadowType(0),
      m_PathOffsetY(0.0f),
      m_applyGravity(1),
      m_applyJoystick(0) {
  setType(ENTITY_CHARACTER);
}

CharacterActorEntity::~CharacterActorEntity() {}

bool CharacterActorEntity::render() { return SceneEntity::render(); }

bool CharacterActorEntity::destroy() { return SceneActorEntity::destroy(); }

bool CharacterActorEntity::initialize() {
  if (!SceneActorEntity::initialize()) return false;

  // Cleared first so that a second initialize with a model that has no row does not keep the old
  // offset.
  m_PathOffsetY = 0.0f;
  for (const YOffsetRow& row : YOffset) {
    if (m_ResourceReference == row.model) {
      m_PathOffsetY = row.offset;
      break;
    }
  }

  // Frees the resolver of an earlier initialize before replacing it; on the first run a null
  // pointer is harmless to delete.
  delete m_pMovementResolver;
  m_pMovementResolver = SRB_NEW MovementResolver();
  if (!m_pMovementResolver) return false;
  m_pMovementResolver->setSubject(this);

  // A "torvo" without a volume leaves here with none, and evolveCollision does not move it until
  // one is set.
  if (!m_pBoundingVolume && !(m_ResourceReference == kPlayerModel)) {
    CollisionSphere* sphere = SRB_NEW CollisionSphere();
    sphere->setPosition(ZVec3(0.0f, 30.0f, 0.0f));
    sphere->setRadius(defaultSphereRadius(m_ResourceReference));
    setBoundingVolume(sphere, false);
    followEntity(sphere, &m_Position, &m_Rotation, &m_Scale);
  }

  const int level = FE_GameInterface.getLevelToLoad();
  // The first matching row wins, so row order matters. With no match the cull distance stays as it
  // was.
  for (const _ObjectRenderDistance& row : ObjectDistance) {
    if (objectTableRowMatches(row.isName != 0, row.level, row.text, level, m_Name, m_ResourceReference)) {
      setRenderCullDistance(row.distance);
      break;
    }
  }
  return true;
}

bool CharacterActorEntity::evolve(const GameTimer& timer) {
  if (!SceneEntity::evolve(timer)) return false;
  PathControl* path = m_pPathControl;
  if (isInterupted() || !path || !path->isActive()) return true;

  // Direction, point and t are read before the turn below, so the frame that reaches an end still
  // uses the values from before the turn.
  ZVec3 direction = path->getPathDirection();
  const ZVec3 point = path->getPathPosition();
  const float t = path->getT();
  const bool backwards = path->getFollowPathDirection();
  // Ping-pong at the ends: only exactly 1 or 0 turns the walk.
  if (!backwards && t == 1.0f) path->setFollowPathDirection(true);
  if (backwards && t == 0.0f) path->setFollowPathDirection(false);

  if (!path->getStaticPath() && m_pMovementResolver && (m_PropertiesBitField & PROPERTY_PHYSICAL)) {
    // The velocity is the whole remaining ground offset, not a unit vector: from (0, 0, 0) towards
    // (30, 5, 40) it is (30, -0.95, 40), and it shrinks as the point gets nearer. The point's
    // height is ignored in favour of a constant downward pull.
    m_Vel = ZVec3(point.x - m_Position.x, -0.95f, point.z - m_Position.z);
  } else {
    // A "vek" on a path point at y 100 is placed at y 139.06524.
    m_Position = ZVec3(point.x, point.y + m_PathOffsetY, point.z);
    if (m_pBoundingVolume) {
      // evolveCollision clears the parent pointers after its move, so the position link may have
      // to be restored here. A volume marked as world space must not get one.
      if (!(m_PropertiesBitField & PROPERTY_WORLD_SPACE_VOLUMES) && !m_pBoundingVolume->getpParentPosition())
        m_pBoundingVolume->setpParentPosition(&m_Position);
      m_pBoundingVolume->setpParentScale(&m_Scale);
    }
    if (m_pCurrentZone) m_pCurrentZone->checkConnections(*this);
  }

  // Flattening comes before normalising so that a slope does not shorten the result: (3, 4, 0)
  // becomes (1, 0, 0), where the other order would leave (0.6, 0, 0).
  direction.y = 0.0f;
  direction.normalize();
  setDirection(direction);
  return true;
}

bool CharacterActorEntity::evolveCollision(const GameTimer& timer) {
  if (!m_pMovementResolver || !(m_PropertiesBitField & PROPERTY_PHYSICAL)) return true;
  // Every character has a volume after initialize; one removed since moves
  // nothing.
  if (!m_pBoundingVolume) return true;
  // The links are made again on each call because the previous call ended by clearing them.
  // Without them the volume would stay behind while the resolver moves the entity.
  if (m_PropertiesBitField & PROPERTY_WORLD_SPACE_VOLUMES)
    followEntity(m_pBoundingVolume, nullptr, nullptr, nullptr);
  else
    followEntity(m_pBoundingVolume, &m_Position, &m_Rotation, &m_Scale);
#if defined(QUIMBLES_OLDER)
  m_pMovementResolver->move(m_Vel, timer.getDeltaSeconds());
#else
  m_pMovementResolver->move(m_Vel, timer.getDeltaSeconds(), false);
#endif
  followEntity(m_pBoundingVolume, nullptr, nullptr, nullptr);
  return true;
}

bool CharacterActorEntity::setAnimation(ZString&, bool, bool, bool, bool, float, float) { return true; }
bool CharacterActorEntity::queryAnimationComplete() { return true; }
bool CharacterActorEntity::queryAnimationFramePlayed(int) { return true; }
bool CharacterActorEntity::setFacialAnimation(ZString&) { return true; }
bool CharacterActorEntity::queryFacialAnimationComplete() { return true; }
bool CharacterActorEntity::queryLipSyncAnimationComplete() { return true; }
bool CharacterActorEntity::queryLocationAttachPoint(int, int, ZVec3&) { return true; }
#if defined(QUIMBLES_OLDER)
// The signature depends on the build, so an override in a derived class needs the same condition;
// otherwise it hides this virtual instead of replacing it.
bool CharacterActorEntity::setLipSyncAnimation(ZString&) { return true; }
#else
bool CharacterActorEntity::setLipSyncAnimation(ZString&, int) { return true; }
#endif
