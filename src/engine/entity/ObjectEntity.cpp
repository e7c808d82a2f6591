/*
 * Runs a level object from set-up to motion. The resource reference has to be set first, since
 * initialize looks up collision volumes and a render distance by it; initialize also takes the
 * scale out of the rotation and makes the movement resolver of a physical object. On each update
 * evolve either steps the object along its path or, for a physical object, works out a new
 * velocity, which evolveCollision hands to the resolver. Drawing here is limited to the volumes,
 * for debugging.
 */
#include "ObjectEntity.h"

#include <cmath>
#include <initializer_list>

#include "GameTimer.h"
#include "HierarchicalCollisionPrimitive.h"
#include "MovementResolver.h"
#include "PathControl.h"
#include "QuimblesDebugSwitches.h"
#include "QuimblesFE_GameInterface.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZStdLib.h"

// Each row applies to a single level, and initialize stops at the first match, so of two rows that
// fit one object the earlier counts.
const _ObjectRenderDistance ObjectDistance[kObjectDistanceRows] = {
    {1, 1, "forklift3", 8000},      {1, 1, "forklift4", 8000},       {1, 1, "forklift5", 8000},
    {1, 1, "sbreak14", 8000},       {1, 1, "sbreak15", 8000},        {1, 1, "sbreak20", 8000},
    {1, 1, "sbreak21", 8000},       {0, 1, "neworkstation", 7000},   {0, 1, "bigclock", 7000},
    {0, 1, "opendoorstation", 7000}, {0, 1, "hangingdoor01", 7000},  {0, 8, "springer_flr", 8000},
    {0, 8, "tq_platform", 8000},    {0, 8, "tq_eplat", 8000},        {0, 8, "lobbydoor", 8000},
    {0, 8, "door_apt", 8000},       {0, 8, "bigeye", 8000},          {0, 8, "lobbychair", 8000},
    {1, 8, "pickup_life2", 8000},   {1, 8, "tq_zibpiece05", 8000},   {0, 8, "coin", 8000},
    {1, 8, "lbreak02", 8000},       {1, 8, "lbreak05", 8000},        {1, 8, "lbreak09", 8000},
    {1, 8, "lbreak10", 8000},       {1, 8, "lbreak03", 8000},        {1, 8, "tq_light_trig01", 8000},
};

// A row is tested against either the entity's name or its resource reference, never both, and the
// whole text must be equal. setResourceReference lowercases the reference but not the name, so
// rows that go by reference have to be in lower case.
bool objectTableRowMatches(bool isName, int level, const char* text, int levelNumber, const ZString& entityName,
                           const ZString& resourceReference) {
  if (level != levelNumber) return false;
  return isName ? entityName == text : resourceReference == text;
}

namespace {

// One entry of the built-in per-name settings: a distance of 0 leaves that
// distance alone.
struct ObjectSettings {
  const char* name;
  // False leaves m_bCullMe as it was: an entry can clear it but never set it.
  bool clearCullMe;
  float renderCullDistance;
  float evolveCullDistance;
};

// In test order; "endgate_pst" and "cam_head" are listed twice on purpose.
const ObjectSettings kObjectSettings[] = {
    {"skylight", true, 0, 0},
    {"clothesline", true, 0, 0},
    {"kitchenappliances", true, 0, 0},
    {"ms_rail", true, 0, 0},
    {"ms_rail_b", true, 0, 0},
    {"coin", false, 4000, 0},
    {"elevatordoor_rapt", false, 5000, 0},
    {"elevatordoor_lapt", false, 5000, 0},
    {"lipscouch", false, 4000, 0},
    {"frontdoor", true, 0, 0},
    {"smallpipe_90", true, 0, 0},
    {"smallpipe_long", true, 0, 0},
    {"elevator_outside", true, 8000, 8000},
    {"door_apt", true, 0, 0},
    {"lobbydoor", true, 0, 0},
    {"door_nubobed", true, 0, 0},
    {"door_trvcloset", true, 0, 0},
    {"water", false, 8000, 0},
    {"torvobedspread", true, 0, 0},
    {"mailcamshaft", true, 0, 0},
    {"glasswall_pst", true, 0, 0},
    {"pg_pusher", true, 0, 0},
    {"break3locker01_pst", true, 0, 0},
    {"break3locker02_pst", true, 0, 0},
    {"pg_plunger_l", true, 0, 0},
    {"pg_plunger", true, 0, 0},
    {"triplunger", true, 0, 0},
    {"endgate_pst", true, 0, 0},
    {"pg_plunger_w", true, 0, 0},
    {"endgate_pst", true, 0, 0},
    {"bigplunge", true, 0, 0},
    {"gostelmeredoor", true, 0, 0},
    {"compbank01", true, 0, 0},
    {"compbank02", true, 0, 0},
    {"compbank03", true, 0, 0},
    {"compbank04", true, 0, 0},
    {"compbank05", true, 0, 0},
    {"compbank06", true, 0, 0},
    {"compbank07", true, 0, 0},
    {"compbank08", true, 0, 0},
    {"compbank09", true, 0, 0},
    {"compbank10", true, 0, 0},
    {"compbank11", true, 0, 0},
    {"threebox", true, 0, 0},
    {"bookcase", true, 0, 0},
    {"df_box3", true, 0, 0},
    {"bighutch", true, 0, 0},
    {"hingedcomputers_df", true, 0, 0},
    {"computerroomdoor", true, 0, 0},
    {"hyster_dynamic", true, 0, 0},
    {"neworkstation", true, 0, 0},
    {"doorglass_scr", true, 0, 0},
    {"pg_box_m", false, 0, 100000},
    {"pg_box_l", false, 0, 100000},
    {"grate_bridge_01", true, 0, 0},
    {"grate_bridge_03", true, 0, 0},
    {"cam_head", true, 0, 0},
    {"cam_head", false, 0, 7000},
    {"oilslick", true, 0, 0},
    {"oilmuck", true, 0, 0},
    {"glass_pistonroom_g", true, 0, 0},
    {"smasherfence01", true, 0, 0},
    {"smasherfence02", true, 0, 0},
    {"ziprail", true, 0, 0},
    {"dm_rclean_spring", false, 0, 70000},
    {"dm_movrails", true, 0, 70000},
    {"doorstacker_lg", true, 0, 0},
    {"ice_floor_long", true, 0, 0},
    {"ice_floor_medium", true, 0, 0},
    {"ice_floor_short", true, 0, 0},
    {"snow_bridge1", true, 0, 0},
    {"snow_bridge2", true, 0, 0},
    {"snow_bridge3", true, 0, 0},
    {"icewall_start", true, 0, 0},
    {"icewall_last", true, 0, 0},
    {"icewall_canyon", true, 0, 0},
    {"plsmaffield", true, 0, 0},
    {"gsttowerpform_shd", true, 0, 0},
    {"gsttowerforce_shd", true, 0, 0},
    {"dropcatwalk_shd", true, 0, 0},
    {"12ft_fence", true, 0, 0},
    {"breakwall", true, 0, 0},
    {"carbonchamber", true, 0, 0},
    {"shavecurtain", true, 0, 0},
};
static_assert(sizeof kObjectSettings / sizeof kObjectSettings[0] == 84, "the per-name list has 84 entries");

}  // namespace

ObjectEntity::ObjectEntity() : m_ResourceReference("unknown") {
#if defined(QUIMBLES_OLDER)
  // The older builds have one kind for every object.
  setType(ENTITY_OBJECT);
#endif
}

ObjectEntity::~ObjectEntity() {
  // The resolver holds this object as its subject, so it must not outlive it.
  delete m_pMovementResolver;
  m_pMovementResolver = nullptr;
}

#if !defined(QUIMBLES_OLDER)
namespace {

// Whether the name's first characters are `prefix` (as many as it has); the
// older builds give no kind by a name's beginning.
bool startsWith(const ZString& name, const char* prefix) {
  return zstrncmp(name.getAsChar(), prefix, static_cast<int>(zstrlen(prefix))) == 0;
}

}  // namespace
#endif

bool ObjectEntity::initialize() {
  if (!SceneEntity::initialize()) return false;

  // The package's volumes of a second-pass object (none without a package).
  RWWrapper* renderer = RWWrapper::existingInstance();
  if ((m_PropertiesBitField & PROPERTY_SECOND_PASS) && renderer && renderer->getWad()) {
    if (!m_pBoundingVolume) {
      if (HierarchicalCollisionPrimitive* volume = renderer->getEntityCollision(m_ResourceReference))
        setBoundingVolume(volume, true);
    }
    if (!m_pTriggerVolume) {
      if (HierarchicalCollisionPrimitive* volume = renderer->getEntityTriggerCollision(m_ResourceReference))
        setTriggerVolume(volume, true);
    }
  }

  // The render distance of the level being played: the first matching row.
  const int level = FE_GameInterface.getLevelToLoad();
  for (const _ObjectRenderDistance& row : ObjectDistance) {
    // A match replaces a distance that setResourceReference stored earlier: a "coin" gets 4000
    // there and 8000 here when level 8 is played.
    if (objectTableRowMatches(row.isName != 0, row.level, row.text, level, m_Name, m_ResourceReference)) {
      setRenderCullDistance(row.distance);
      break;
    }
  }

  // hasSubString gives a position, so 0 is a match at the very start of the name and only a
  // negative value means absent.
  if (m_Name.hasSubString("conveyor") >= 0) setProperties(getProperties() | PROPERTY_CONVEYOR);
  if (m_Name.hasSubString("canyoncammain") >= 0) m_bCullMe = 0;

#if !defined(QUIMBLES_OLDER)
  // Kinds from the name's first characters; a later match overrides.
  if (startsWith(m_Name, "v_damage")) setType(ENTITY_SMASHER_PART2);
  if (startsWith(m_Name, "electric")) setType(ENTITY_SUDDEN_DEATH);
  if (startsWith(m_Name, "lbreak")) setType(ENTITY_BREAKABLE_LARGE);
#endif

  // A scale carried by the rotation rows becomes the entity's scale.
  float* scale[3] = {&m_Scale.x, &m_Scale.y, &m_Scale.z};
  // A middle row of (0, 2, 0) has length 2, off from 1 by more than 0.01, so the y scale becomes 2
  // and the row (0, 1, 0). A row of length 1.005 is left alone, and so is its scale. Once the rows
  // have unit length, a second initialize keeps the scale found by the first.
  for (int row = 0; row < 3; ++row) {
    float* r = m_Rotation.m_m[row];
    const float length = std::sqrt((r[0] * r[0] + r[1] * r[1]) + r[2] * r[2]);
    if (std::fabs(1.0f - length) > 0.01f) {
      *scale[row] = length;
      // A zero row gives a scale of 0 and stays as it is, since its inverse would be infinite.
      if (length > 0.0f) {
        const float inverse = 1.0f / length;
        r[0] *= inverse;
        r[1] *= inverse;
        r[2] *= inverse;
      }
    }
  }

  if (m_PropertiesBitField & PROPERTY_PHYSICAL) {
    // Without this a repeated initialize would leak the earlier resolver.
    delete m_pMovementResolver;
    m_pMovementResolver = SRB_NEW MovementResolver();
    m_pMovementResolver->setSubject(this);
  }
  return true;
}

bool ObjectEntity::evolve(const GameTimer& timer) {
  // While the mark is set the object does not evolve again; EntityList::resetUpdated clears it at
  // the start of a frame.
  if (getbUpdatedFlag()) return true;
  SceneEntity::evolve(timer);
  if (isInterupted()) return true;

  // A path takes precedence over physics: this branch returns before gravity, damping and the
  // speed limit, even for a physical object.
  if (m_pPathControl) {
    ZVec3 direction = m_pPathControl->getPathDirection();
    const ZVec3& target = m_pPathControl->getPathPosition();
    const float t = m_pPathControl->getT();
    const bool backwards = m_pPathControl->getFollowPathDirection();
    // Back and forth between the path's ends.
    if (!backwards && t == 1.0f) m_pPathControl->setFollowPathDirection(true);
    // The direction was read before either change, so a turn made by the test above is not undone
    // here in the same call.
    if (backwards && t == 0.0f) m_pPathControl->setFollowPathDirection(false);
    // The factors cancel: a divisor of 3.333 against 100 * 0.03333 = 3.333. With the target 10
    // away, m_Vel is about 3 and the position still moves the full 10, whatever the frame time.
    m_Vel = (target - m_Position) / 3.333f;
    m_Position += (m_Vel * 100.0f) * 0.03333f;
    if (!(m_PropertiesBitField & PROPERTY_KEEP_ORIENTATION)) setDirectionVelocity(direction);
    return true;
  }

  if (m_pMovementResolver && (m_PropertiesBitField & PROPERTY_PHYSICAL)) {
    // Only the velocity changes here; the position is left to the resolver in evolveCollision. The
    // speed limit comes last, so that gravity cannot push the result past it, and it compares
    // squares to take a root only when the speed must be cut.
    m_Vel.y -= kGravity;
    m_Vel *= kDamping;
    if (m_Vel.lengthSquared() > kMaxSpeed * kMaxSpeed) {
      m_Vel.normalize();
      m_Vel *= kMaxSpeed;
    }
    if ((m_PropertiesBitField & PROPERTY_ROLLING) && m_pBoundingVolume) {
      // Degrees per update of a body rolling at its speed; no spin without
      // a radius.
      const float radius = m_Scale.x * m_pBoundingVolume->getFirstChildMaxSize();
      // Motion along z turns the body about x, and motion along x turns it about z with the
      // opposite sign. A zero radius would divide by zero.
      if (radius != 0.0f) {
        m_VelRot.x = 180.0f * m_Vel.z / radius;
        m_VelRot.z = 180.0f * -m_Vel.x / radius;
      }
    }
  }
  return true;
}

bool ObjectEntity::evolveCollision(const GameTimer& timer) {
  if (!m_pMovementResolver || !(m_PropertiesBitField & PROPERTY_PHYSICAL) || !m_pBoundingVolume) return true;
  // The volume gets pointers, not copies, so it sees a change of the position while the move is
  // still running. They are taken away afterwards, so whoever tests this volume outside the move
  // has to attach them again.
  m_pBoundingVolume->setpParentPosition(&m_Position);
  m_pBoundingVolume->setpParentRotation(&m_Rotation);
  m_pBoundingVolume->setpParentScale(&m_Scale);
#if defined(QUIMBLES_OLDER)
  // The older builds move the player only: an object keeps its place.
  m_pMovementResolver->move(m_Vel, timer.getDeltaSeconds());
#else
  m_pMovementResolver->move(m_Vel, timer.getDeltaSeconds(), true);
#endif
  m_pBoundingVolume->setpParentPosition(nullptr);
  m_pBoundingVolume->setpParentRotation(nullptr);
  m_pBoundingVolume->setpParentScale(nullptr);
  return true;
}

bool ObjectEntity::render() {
  if (!g_showEntityBoundingVolume) return true;
  for (HierarchicalCollisionPrimitive* volume : {m_pBoundingVolume, m_pTriggerVolume}) {
    if (!volume) continue;
    volume->setpParentPosition(&m_Position);
    volume->setpParentRotation(&m_Rotation);
    volume->setpParentScale(&m_Scale);
    volume->render();
  }
  if (HierarchicalCollisionPrimitive* volume = m_pCameraCollisionVolume) {
    const bool worldSpace = (m_PropertiesBitField & PROPERTY_WORLD_SPACE_VOLUMES) != 0;
    // A world-space volume already has its final place and direction, so applying the object's
    // would shift it a second time.
    volume->setpParentPosition(worldSpace ? nullptr : &m_Position);
    volume->setpParentRotation(worldSpace ? nullptr : &m_Rotation);
    volume->setpParentScale(&m_Scale);
    volume->render();
  }
  return true;
}

bool ObjectEntity::setResourceReference(const char* name) {
  if (!name) return false;
  // A name of exactly the maximum length passes. A refused name leaves the previous reference and
  // its settings untouched.
  if (zstrlen(name) > kMaxResourceLength) {
    ZCore::dprintf("Error : resource name \"%s\" of object \"%s\" is longer than %d characters; it is not used\n",
                   name, m_Name.getAsChar(), kMaxResourceLength);
    return false;
  }
  m_ResourceReference = name;
  m_ResourceReference.makeLowercase();
  // There is no break, so every entry with this name applies: "cam_head" first clears m_bCullMe
  // and then, at its second entry, gets an evolve distance of 7000. Settings made for an earlier
  // reference are not taken back.
  for (const ObjectSettings& entry : kObjectSettings) {
    if (!(m_ResourceReference == entry.name)) continue;
    if (entry.clearCullMe) m_bCullMe = 0;
    if (entry.renderCullDistance > 0.0f) setRenderCullDistance(entry.renderCullDistance);
    if (entry.evolveCullDistance > 0.0f) setEvolveCullDistance(entry.evolveCullDistance);
  }
  return true;
}

bool ObjectEntity::setResourceReference(const ZString& name) { return setResourceReference(name.getAsChar()); }
