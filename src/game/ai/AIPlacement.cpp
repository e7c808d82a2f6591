// The placing parts of an action: object generation, spawning and
// attaching.
//
// Generation makes a plain SceneEntity (no model, no volume, no zone) for a
// new AI object. Such an entity belongs to the AI until a zone's list takes
// it (an attachment or a spawn may put it into a zone; the zone's list then
// owns it): FreeAI deletes the ones still the AI's, each once.
//
// Spawning moves the current object to the level entity named by
// m_SpawnName ("spawnNN"), stepping or setting its two digits.
//
// Attaching decides by the Entities row's type: follow a path (9), move
// along with an entity under the pad (24), be carried in front of an entity
// (32) or behind the player (11), or jump onto the entity.
//
// Main thread only, inside the AI pass.
#include <cmath>

#include "CAIManager.h"
#include "EntityChaser.h"
#include "Level.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "ZMatrix4.h"

// ---- generated entities ----------------------------------------------------------------------

void CAIManager::putIntoZone(SceneEntity* entity, Zone* zone) {
  // An entity a zone's list holds is never taken out into no zone at all
  // (it would be in no list: never drawn, never freed); it stays filed
  // where it is, at its new place.
  if (!zone && !entity->isGlobalEntity() && entity->getZone()) return;
  entity->setZone(zone);
  // A zone's list owns what it holds (a global entity is only told its zone).
  if (zone && !entity->isGlobalEntity()) {
    const int i = m_Generated.removeItem(entity);
    (void)i;
  }
}

void CAIManager::freeGenerated() {
  // A camera row may have made one a camera's subject: no camera may keep
  // it past the level.
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  SorbelCamera* held[3] = {};
  if (cameras) {
    held[0] = cameras->getStoryCamera();
    held[1] = cameras->getpDefaultCamera();
    held[2] = cameras->getpCurrentCamera();
  }
  for (int i = 0; i < m_Generated.size(); ++i) {
    for (SorbelCamera* c : held) {
      if (c && c->getSubject() == m_Generated[i]) c->setSubject(nullptr);
    }
    delete m_Generated[i];
  }
  m_Generated.empty(true);
}

// ---- generation ------------------------------------------------------------------------------

void CAIManager::GenerateObject(short index) {
  if (index <= 0) return;
  if (index >= m_ObjGenCount) {
    aiReport("*** Action- Invalid Object Generator.\n");
    return;
  }
  const OBJECT_GENERATION_TABLE row = m_ObjGen.row(index);
  if (row.Origin_Entity() != 0) CreateObject(&row);
#if defined(QUIMBLES_VARIANT_EARLY)
  if (row.Sound_ID() != 0) CreateSoundObject(&row);
#else
  const short sound = row.Sound_ID();
  if (sound != 0) {
    // The sound is made even when no object was.
    if (sound < 0 || sound >= m_SndDesCount)
      aiReport("Invalid Sound Object creation.\n");
    else
      CreateSoundObject(sound);
  }
#endif
}

bool CAIManager::CalcObjectPosition(const OBJECT_GENERATION_TABLE* row, ZVec3& position, ZVec3& direction) {
  const short placement = row->Placement_Entity();
  if (placement == 0) {
    position.set(row->Abs_X(), row->Abs_Y(), row->Abs_Z());
    direction.set(row->Abs_Pitch(), row->Abs_Yaw(), row->Abs_Roll());
    return true;
  }
  SceneEntity* at = lookUpEntity(placement);
  if (!at) {
    aiReport("Entity not found\n");
    return false;
  }
  position = at->getPosition() + ZVec3(row->Rel_X(), row->Rel_Y(), row->Rel_Z());
  direction = at->getDirection() + ZVec3(row->Rel_Pitch(), row->Rel_Yaw(), row->Rel_Roll());
  return true;
}

void CAIManager::CreateObject(const OBJECT_GENERATION_TABLE* row) {
  const short origin = row->Origin_Entity();
  if (!entityRowOk(origin)) {
    aiReport("AI: OBJGEN.txt: Origin_Entity %d is not a row of Entities.txt (%d rows)\n", origin, m_EntityCount);
    return;
  }
  if (!m_ObjectList) return;
  ZVec3 position, direction;
  if (!CalcObjectPosition(row, position, direction)) return;
  // No entity is made (and deleted at once) for a full array.
  if (!objectSpaceLeft()) return;
  SceneEntity* entity = SRB_NEW SceneEntity;
  entity->setPosition(position);
  entity->setDirection(direction);
  AddObject(origin, entity);
  if (!objectOf(entity)) {
    // No slot (reported by AddObject): nothing refers to it.
    delete entity;
    return;
  }
  m_Generated.addItem(entity);
}

// ---- spawning --------------------------------------------------------------------------------

namespace {

// Looks the spawn name up; when absent, its two digits become "00" (the
// tens only when it is a digit) and it is looked up again.
SceneEntity* findSpawn(ZString& name, bool tryFirst) {
  Level* level = Level::existingInstance();
  if (!level) return nullptr;
  const int units = name.getLength() - 1;
  if (tryFirst) {
    if (SceneEntity* found = level->findSceneEntity(name)) return found;
  }
  name.setCharAt(units, '0');
  const char tens = name.getCharAt(units - 1);
  if (tens >= '0' && tens <= '9') name.setCharAt(units - 1, '0');
  return level->findSceneEntity(name);
}

}  // namespace

void CAIManager::cameraToDefaultAndReset() {
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  SorbelCamera* def = cameras ? cameras->getpDefaultCamera() : nullptr;
  if (!def) return;
  if (cameras->getpCurrentCamera() != def) cameras->useDefaultCamera(false, 1.0f);
  def->ResetPosition(2);
}

bool CAIManager::currentIsPlayerRow() const {
  if (!m_ObjectList) return false;
  const int row = currentObject().ENTITY;
  return entityRowOk(row) && m_Entities.row(row).type() == 11;
}

void CAIManager::spawnAt(SceneEntity* spawn, bool moveCamera) {
  SceneEntity* e = m_ObjectList ? currentObject().ENTITY_PTR : nullptr;
  if (!e) return;
  e->setRotation(spawn->getRotation());
  e->setPosition(spawn->getPosition());
  putIntoZone(e, spawn->getZone());
  if (moveCamera) {
    SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
    if (SorbelCamera* def = cameras ? cameras->getpDefaultCamera() : nullptr) putIntoZone(def, spawn->getZone());
  }
  if (currentIsPlayerRow()) cameraToDefaultAndReset();
}

void CAIManager::GotoNextSpawn() {
  const int units = m_SpawnName.getLength() - 1;
  if (units < 1) return;
  char u = static_cast<char>(m_SpawnName.getCharAt(units) + 1);
  char t = m_SpawnName.getCharAt(units - 1);
  if (u > '9') {
    u = '0';
    // No carry beyond the tens: a tens '9' becomes the character after it.
    if (t >= '0' && t <= '9') ++t;
  }
  m_SpawnName.setCharAt(units, u);
  m_SpawnName.setCharAt(units - 1, t);
  if (SceneEntity* spawn = findSpawn(m_SpawnName, true)) spawnAt(spawn, true);
}

void CAIManager::SpawnByNumber() {
  const int n = globalAIVariable[11];
  const int units = m_SpawnName.getLength() - 1;
  if (units < 1) return;
  // Two digits hold 0..99; any other number names no spawn point (its
  // characters could even end the name) and falls back to "00" at once.
  const bool twoDigits = n >= 0 && n <= 99;
  if (twoDigits) {
    m_SpawnName.setCharAt(units, static_cast<char>('0' + n % 10));
    m_SpawnName.setCharAt(units - 1, static_cast<char>('0' + n / 10));
  }
  if (SceneEntity* spawn = findSpawn(m_SpawnName, twoDigits)) spawnAt(spawn, false);
}

// ---- attaching -------------------------------------------------------------------------------

void CAIManager::AttachEntity(short entity) {
  if (entity <= 0) return;
  if (!entityRowOk(entity)) {
    aiReport("AI: ACTIONS.txt: Attachment_Entity %d is not a row of Entities.txt (%d rows)\n", entity, m_EntityCount);
    return;
  }
  if (!m_ObjectList) return;
  OBJECT_BLOCK& o = currentObject();
  SceneEntity* self = o.ENTITY_PTR;
  if (!self) return;
  SceneEntity* target = lookUpEntity(entity);
  constexpr float kCarryDistance = 55.0f;
  constexpr float kCarryLift = 12.0f;

  switch (m_Entities.row(entity).type()) {
    case 9: {
      // Follow a path from its start.
      PathEntity* path = dynamic_cast<PathEntity*>(target);
      o.Path = path;
      PathControl* control = self->getPathControl();
      if (!control) {
        control = SRB_NEW PathControl;
        self->setPathControl(control);
      }
      if (EntityChaser* chaser = self->getEntityChaser()) chaser->endReturn();
      control->stopReturningToPath();
      control->setStaticPath(path);
      control->setFollowSpeed(1.0f);
      control->setFollowPathDirection(false);
      control->setT(0.0f);
      control->setReachedEnd(false);
      if (path) putIntoZone(self, path->getZone());
      break;
    }
    case 24:
      // From now on the pad moves the object with this entity.
      o.attach_entity = o.LastCollide ? o.LastCollide : target;
      break;
    case 32: {
      // Carried in front of the entity, rolled.
      if (!target) return;
      self->setBoundingVolume(nullptr, false);
      ZMatrix4 r = target->getRotation();
      ZMatrix4 roll;
      roll.buildRotZ(0.7f);
      r.mul(roll);
      self->setRotation(r);
      ZVec3 forward = target->getDirection();
      forward.normalize();
      self->setPosition(target->getPosition() + forward * kCarryDistance + ZVec3(0.0f, kCarryLift, 0.0f));
      break;
    }
    case 11: {
      // Carried behind the player; the row's own entity is not used.
      if (!p_Torvey) return;
      self->setBoundingVolume(nullptr, false);
      self->setRotation(p_Torvey->getRotation());
      ZVec3 forward = p_Torvey->getDirection();
      forward.normalize();
      self->setPosition(p_Torvey->getPosition() - forward * kCarryDistance + ZVec3(0.0f, kCarryLift, 0.0f));
      break;
    }
    default: {
      // Onto the entity.
      if (!target) return;
      self->setRotation(target->getRotation());
      self->setPosition(target->getPosition());
      putIntoZone(self, target->getZone());
      if (self == p_Torvey) {
        SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
        if (SorbelCamera* def = cameras ? cameras->getpDefaultCamera() : nullptr) putIntoZone(def, target->getZone());
      }
      break;
    }
  }
}
