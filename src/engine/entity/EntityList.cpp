// EntityList: membership, the per-frame passes and the per-level culls.
#include "EntityList.h"

#include "MovementResolver.h"
#if defined(QUIMBLES_VARIANT_EARLY)
#include "ParticleSystemEntity.h"
#else
#include "ParticleSystemInterface.h"
#endif
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZCore.h"
#include "ZMath.h"
#include "ZString.h"
#include "ZVec3.h"

namespace {

// The member is seen from this far behind the camera in the view-cone test.
constexpr float kEyeSetBack = 150.0f;
// In view: the angle at the eye between the forward axis and the member,
// measured as acos of forward . (member to eye), is above this.
constexpr float kViewConeAcos = 2.0f;

// Skips the square root, so whatever the result is compared with must be squared too. Points 3
// apart in x and 4 in z give 25, which stands for a distance of 5.
float distanceSquared(const ZVec3& a, const ZVec3& b) {
  const ZVec3 d = a - b;
  return d.lengthSquared();
}

void reportInPlay(const char* message) { ZCore::dprintf("%s\n", message); }

}  // namespace

// Rows in use: levels 1, 3, 5, 8, 11, 12, 13 and 19 (render and evolve
// distances squared); every other level has no default culling.
const process_management_settings process_settings[kProcessSettingsRows] = {
    {0, 0.0f, 0.0f},                   // 0
    {1, 20250000.0f, 20250000.0f},     // 1: 4500, 4500
    {0, 0.0f, 0.0f},                   // 2
    {1, 36000000.0f, 144000000.0f},    // 3: 6000, 12000
    {0, 0.0f, 0.0f},                   // 4
    {1, 16000000.0f, 16000000.0f},     // 5: 4000, 4000
    {0, 0.0f, 0.0f},                   // 6
    {0, 0.0f, 0.0f},                   // 7
    {1, 9000000.0f, 9000000.0f},       // 8: 3000, 3000
    {0, 0.0f, 0.0f},                   // 9
    {0, 0.0f, 0.0f},                   // 10
    {1, 36000000.0f, 36000000.0f},     // 11: 6000, 6000
    {1, 100000000.0f, 100000000.0f},   // 12: 10000, 10000
    {1, 100000000.0f, 100000000.0f},   // 13: 10000, 10000
    {0, 0.0f, 0.0f},                   // 14
    {0, 0.0f, 0.0f},                   // 15
    {0, 0.0f, 0.0f},                   // 16
    {0, 0.0f, 0.0f},                   // 17
    {0, 0.0f, 0.0f},                   // 18
    {1, 36000000.0f, 25000000.0f},     // 19: 6000, 5000
    {0, 0.0f, 0.0f},                   // 20
    {0, 0.0f, 0.0f},                   // 21
    {0, 0.0f, 0.0f},                   // 22
    {0, 0.0f, 0.0f},                   // 23
    {0, 0.0f, 0.0f},                   // 24
};

int EntityList::m_LevelNumber = 0;

EntityList::EntityList() : EntityList(false) {}

EntityList::EntityList(bool pointerOwner)
    : m_List(nullptr), m_Members(MemberSet::allocator_type(__FILE__, __LINE__)), m_bPointerOwner(pointerOwner) {}

EntityList::~EntityList() {
  SceneEntity* entity = nullptr;
  // Each member leaves both the list and the set before its destroy runs, so code reached from
  // destroy no longer finds it here. The loop ends when removeFromHead reports an empty list; a
  // list that is not the owner merely lets its members go.
  while (removeFromHead(&entity)) {
    if (m_bPointerOwner && entity) {
      entity->destroy();
      delete entity;
    }
  }
}

const process_management_settings* EntityList::currentSettings() {
  // The range test comes before the index, so a level number such as -1 or 25 gives null instead
  // of a read outside the 25 rows. The passes take null as no default limit.
  if (m_LevelNumber < 0 || m_LevelNumber >= kProcessSettingsRows) return nullptr;
  const process_management_settings& row = process_settings[m_LevelNumber];
  return row.use == 1 ? &row : nullptr;
}

bool EntityList::addSceneEntity(SceneEntity* entity) {
  // The set decides on duplicates: insert reports in its second value whether the entity was new.
  // Set and list have to hold the same entities, since contains and removeSceneEntity trust the
  // set alone to tell who is a member.
  if (!m_Members.insert(entity).second) {
    reportInPlay("Error..EntityList has been requested to add included object");
    return true;
  }
  m_List.insertItem(entity);
  return true;
}

bool EntityList::removeSceneEntity(const SceneEntity* entity) {
  if (!contains(entity)) return false;
  ZSListIterator<SceneEntity*> it(m_List);
  // The loop has no step of its own: it moves on only past a member that stays. The set entry is
  // erased after the list has let the member go, so a failed removal leaves the entity in both.
  for (it.first(); !it.isDone();) {
    if (it.currentItem() != entity) {
      it.next();
      continue;
    }
    if (it.removeCurrent()) {
      m_Members.erase(entity);
      return true;
    }
    reportInPlay("Error : EntityList can't remove SceneEntity for some reason");
    it.next();
  }
  return false;
}

bool EntityList::removeFromHead(SceneEntity** entity) {
  SceneEntity* head = nullptr;
  if (m_List.isEmpty() || !m_List.removeFromHead(&head)) return false;
  m_Members.erase(head);
  if (entity) *entity = head;
  return true;
}

bool EntityList::evolve(const GameTimer& timer) {
  SorbelCamera* camera = SorbelCameraManager::instance()->getpCurrentCamera();
  const ZVec3 cameraPosition = camera ? camera->getPosition() : ZVec3::Zero;
  const process_management_settings* row = currentSettings();

  ZSListIterator<SceneEntity*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) {
    SceneEntity* entity = it.currentItem();
    if (entity->isSleeping() || entity->isStatic() || !entity->isActive()) continue;
    bool evolveIt = true;
#if defined(QUIMBLES_OLDER)
    // No rail-camera kind in the older builds: rail cameras are culled like
    // any other entity.
    const bool always = entity->isGlobalEntity() || entity->getType() == SceneEntity::ENTITY_PARTICLESYSTEM;
#else
    const bool always = entity->isGlobalEntity() || entity->getType() == SceneEntity::ENTITY_RAILCAM ||
                        entity->getType() == SceneEntity::ENTITY_PARTICLESYSTEM;
#endif
    if (!always && camera) {
      const float d2 = distanceSquared(entity->getPosition(), cameraPosition);
      // The entity's own limit replaces the level's, whether larger or smaller. In level 19 a
      // member without one, 5500 from the camera, gives 30250000: not below the evolve limit of
      // 25000000 but below the render limit of 36000000, so it can be drawn although it does not
      // evolve.
      if (entity->hasEvolveCullDistance())
        evolveIt = d2 < entity->getEvolveCullDistance();
      else if (row)
        evolveIt = d2 < row->evolvecull;
    }
    if (evolveIt) entity->evolve(timer);
  }
  return true;
}

bool EntityList::evolveCollision(const GameTimer& timer) {
  bool result = true;
  ZSListIterator<SceneEntity*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) {
    SceneEntity* entity = it.currentItem();
    if (entity->isSleeping()) continue;
    result = entity->evolveCollision(timer);
  }
  return result;
}

bool EntityList::render() {
  SorbelCamera* camera = SorbelCameraManager::instance()->getpCurrentCamera();
  ZVec3 cameraPosition = ZVec3::Zero;
  ZVec3 forward = ZVec3::ZAxis;
  ZVec3 eye = ZVec3::Zero;
  if (camera) {
    cameraPosition = camera->getPosition();
    forward = camera->getForward();
    // The eye lies behind the camera so that members close to it still count as ahead: one 100
    // behind the camera on its axis is 50 in front of the eye.
    eye = cameraPosition - forward * kEyeSetBack;
  }
  const process_management_settings* row = currentSettings();

  ZSListIterator<SceneEntity*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) {
    SceneEntity* entity = it.currentItem();
    if (!entity->isActive() || !entity->isRenderable()) continue;

    // An atmospheric particle system starts out as drawn, so neither failing the view test nor
    // lying beyond the level's default limit hides it. That default can only turn draw on, while
    // an entity's own limit sets it either way.
    bool draw = false;
    if (entity->getType() == SceneEntity::ENTITY_PARTICLESYSTEM) {
#if defined(QUIMBLES_VARIANT_EARLY)
      const ParticleSystemEntity* system = dynamic_cast<const ParticleSystemEntity*>(entity);
      if (system && system->getSystemType() == ParticleSystemEntity::ePSAtmospheric) draw = true;
#else
      const ParticleSystemInterface* system = dynamic_cast<const ParticleSystemInterface*>(entity);
      if (system && system->getSystemType() == ParticleSystemInterface::ePSAtmospheric) draw = true;
#endif
    }

    if (!camera) {
      draw = true;
    } else {
      ZVec3 toEye = eye - entity->getPosition();
      toEye.normalize();
      // toEye points from the member back to the eye, so a member straight ahead gives c = -1 and
      // an acos of about 3.14. The limit of 2 radians is passed when c is below about -0.416, that
      // is, within roughly 65 degrees of the forward axis.
      const float c = forward.dot(toEye);
      const bool inView = c < 0.0f && zacos(c) > kViewConeAcos;
      // Members not marked for behind culling skip the cone but still face the distance limits,
      // which are measured from the camera itself and not from the eye behind it.
      if (inView || !entity->isBehindCulled()) {
        const float d2 = distanceSquared(entity->getPosition(), cameraPosition);
        if (entity->hasRenderCullDistance())
          draw = d2 < entity->getRenderCullDistance();
        else if (!row)
          draw = true;
        else if (d2 < row->rendercull)
          draw = true;
      }
    }
    if (draw) entity->render();
  }
  return true;
}

SceneEntity* EntityList::findSceneEntity(const ZString& name) {
  ZSListIterator<SceneEntity*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) {
    // Each member runs the search itself and the first answer that is not null ends the walk. As
    // new members go in at the head, the newest of several with one name is found.
    SceneEntity* found = it.currentItem()->findSceneEntity(name);
    if (found) return found;
  }
  return nullptr;
}

bool EntityList::activate() {
  ZSListIterator<SceneEntity*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) it.currentItem()->activate();
  return true;
}

bool EntityList::deactivate() {
  ZSListIterator<SceneEntity*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) it.currentItem()->deactivate();
  return true;
}

#if defined(QUIMBLES_OLDER)
void EntityList::resetUpdated() {
  ZSListIterator<SceneEntity*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) it.currentItem()->setbUpdatedFlag(false);
}
#else
void EntityList::resetUpdated(const GameTimer&) {
  ZSListIterator<SceneEntity*> it(m_List);
  for (it.first(); !it.isDone(); it.next()) {
    SceneEntity* entity = it.currentItem();
    // ObjectEntity::evolve returns at once while this flag is set, so one left over from the last
    // frame would keep the object from moving in this one.
    entity->setbUpdatedFlag(false);
    entity->setbCollisionEvolvedFlag(false);
    if (MovementResolver* resolver = entity->getMovementResolver()) resolver->ClearColliders();
  }
}
#endif
