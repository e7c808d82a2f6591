// The old build's trigger test: checkGlobalEvents over event codes 0 to
// 62 and CheckTrigger on the current object.
//
// This build's trigger record is the ten numbers without a name. Every
// test works on the current object (the m_ObjectList entry at
// m_CurrentObject) and its entity; there is no entity argument. Entities
// named by a trigger are found by their scene names in the current level,
// after their row is checked against the entity table's count (a row
// outside it finds nothing and fails its test, with a line).
//
// Every configured test is made (in the order event, distance, animation
// frame, contact, contact type, variable), so their side effects (code 49
// consuming the initialize bit, a contact becoming LastCollide) happen
// whatever the others answer; only the distance test is skipped when the
// event passed and the trigger is in any-mode. An unconfigured test counts
// as passed in all-mode and as failed in any-mode.
//
// Main thread only.
#include <cstdint>

#include "AIEventMasks.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "CollisionPrimitive.h"
#include "GameTimer.h"
#include "Level.h"
#include "MovementResolver.h"
#include "SceneEntity.h"
#include "ZMath.h"

namespace {

bool held(uint32_t events, uint32_t bit) { return (events & bit) != 0; }
bool clear(uint32_t events, uint32_t bit) { return (events & bit) == 0; }
bool newly(uint32_t events, uint32_t bit) { return (events & bit) != 0 && (OldGlobalEvents & bit) == 0; }

}  // namespace

bool CAIManager::checkGlobalEvents(short code, uint32_t events) {
  OBJECT_BLOCK* o = m_ObjectList ? &currentObject() : nullptr;
  SceneEntity* entity = o ? o->ENTITY_PTR : nullptr;
  auto character = [entity]() { return dynamic_cast<CharacterActorEntity*>(entity); };
  switch (code) {
    // Code 1 would ask the story camera whether it moves; it answers false
    // whatever the camera says.
    case 0: case 1: return false;
    case 2: return held(events, 0x20);
    case 3: return held(events, 0x40);
    case 4: return held(events, 0x80);
    case 5: return held(events, 0x10);
    case 6: return clear(events, 0x10000);
    case 7: return held(events, 0x1);
    case 8: return newly(events, 0x1);
    case 9: return clear(events, 0x1);
    case 10: return held(events, 0x8);
    case 11: return newly(events, 0x8);
    case 12: return clear(events, 0x8);
    case 13: return held(events, 0x400);
    case 14: return held(events, 0x100000);
    case 15: return held(events, 0x80000);
    case 16: return held(events, 0x20000);
    case 17: return held(events, 0x40000);
    case 18: return clear(events, 0x400);
    case 19: return held(events, 0x100);
    case 20: return clear(events, 0x100);
    case 21: return held(events, 0x200);
    case 22: return clear(events, 0x200);
    case 23: return held(events, 0x10000);
    case 24: return held(events, 0x2000);
    case 25: case 26: case 27: case 28: return false;
    case 29: return clear(events, 0x2000);
    case 30: return held(events, 0x800);
    case 31: return clear(events, 0x800);
    case 32: return held(events, 0x1000);
    case 33: return clear(events, 0x1000);
    case 34: return held(events, 0x2);
    case 35: return newly(events, 0x2);
    case 36: return clear(events, 0x2);
    case 37: return held(events, 0x4);
    case 38: return newly(events, 0x4);
    case 39: return clear(events, 0x4);
    case 40: return false;
    case 41: return CollideWithEntityType(12);
    case 42: {
      MovementResolver* mr = entity ? entity->getMovementResolver() : nullptr;
      ZSListIterator<EntityCollisionResolve*>* it = mr ? mr->getCollEntityIterator() : nullptr;
      if (!it) return false;
      it->first();
      return !it->isDone();
    }
    case 43: return false;
    case 44: return CollideWithEntityType(15);
    case 45: return entity && entity->getbCollisionResult();
    case 46: {
      CharacterActorEntity* c = character();
      return c && c->queryAnimationComplete();
    }
    case 47: {
      CharacterActorEntity* c = character();
      return c && c->queryFacialAnimationComplete();
    }
    case 48: {
      CharacterActorEntity* c = character();
      return c && c->queryLipSyncAnimationComplete();
    }
    case 49:
      if (m_DialogState != 0) return g_AI_DLG_init;
      if (o && (o->EVENT & eOBJECT_EVENT_INITIALIZE)) {
        o->EVENT &= ~eOBJECT_EVENT_INITIALIZE;
        return true;
      }
      return false;
    case 50: return m_DialogInfo.prompt_state == 2;
    case 51: return m_DialogInfo.prompt_state == 1;
    case 52: return held(events, 0x200000);
    case 53: return clear(events, 0x200000);
    case 54: return held(events, 0x400000);
    case 55: return held(events, 0x800000);
    case 56: return CollideWithEntityType(14);
    case 57:
      if (m_DialogState != 0) return m_DialogInfo.speech_timer_expired != 0;
      return o && (o->EVENT & eOBJECT_EVENT_TIMER_EXPIRED) != 0;
    case 58: return held(events, 0x1000000);
    case 59: return held(events, 0x2000000);
    case 60: return o && (o->EVENT & eOBJECT_EVENT_COLLISION) != 0;
    case 61: return o && o->collisionCount >= 7;
    case 62: return CollideWithEntityType(21);
    default: return false;  // outside 0 .. 62
  }
}

SceneEntity* CAIManager::findTriggerEntity(int row, const char* field) const {
  if (!entityRowOk(row)) {
    aiReport("AI: TRIGGER.txt: %s %d is not a row of Entities.txt (%d rows)\n", field, row, m_EntityCount);
    return nullptr;
  }
  Level* level = Level::existingInstance();
  return level ? level->findSceneEntity(ZSizedString<64>(m_Entities.row(row).Internal_Name().text)) : nullptr;
}

bool CAIManager::CheckTrigger(const TRIGGER_TABLE& trigger) {
  const bool all = trigger.Check_All() != 0;
  OBJECT_BLOCK* o = m_ObjectList ? &currentObject() : nullptr;
  SceneEntity* self = o ? o->ENTITY_PTR : nullptr;

  // 1. The event code.
  const bool event = trigger.Event() > 0 ? checkGlobalEvents(trigger.Event(), m_GlobalEvents) : all;

  // 2. The distance between two entities, only when the event did not
  // already decide an any-mode trigger.
  bool distance = all;
  if ((!event || all) && trigger.Do_Distance_Check() != 0) {
    VexStartTimer(3);
    SceneEntity* a = findTriggerEntity(trigger.Entity1(), "Entity1");
    SceneEntity* b = nullptr;
    const int second = trigger.Entity2();
    if (entityRowOk(second) && m_Entities.row(second).type() == 13)
      b = o ? o->LastCollide : nullptr;
    else
      b = findTriggerEntity(second, "Entity2");
    distance = false;
    if (a && b) {
      const ZVec3 d = a->getPosition() - b->getPosition();
      distance = d.length() <= static_cast<float>(trigger.Distance());
    }
    VexStopTimer(3);
  }

  // 3. The frame the current object's animation must have played.
  bool frame = all;
  if (trigger.Animation_Frame() != -1) {
    CharacterActorEntity* c = dynamic_cast<CharacterActorEntity*>(self);
    frame = c && c->queryAnimationFramePlayed(trigger.Animation_Frame());
  }

  // 4. A collision with a named entity: the first that matches becomes the
  // object's LastCollide.
  bool touch = all;
  if (trigger.Collision_With_Entity() > 0) {
    VexStartTimer(3);
    touch = false;
    SceneEntity* target = findTriggerEntity(trigger.Collision_With_Entity(), "Collision_With_Entity");
    MovementResolver* mr = self ? self->getMovementResolver() : nullptr;
    ZSListIterator<EntityCollisionResolve*>* it = mr ? mr->getCollEntityIterator() : nullptr;
    if (it && target) {
      for (it->first(); !it->isDone(); it->next()) {
        EntityCollisionResolve* record = it->currentItem();
        if (record && record->getEntity() == target) {
          o->LastCollide = o->LAST_COL = target;
          touch = true;
          break;
        }
      }
    }
    VexStopTimer(3);
  }

  // 5. The type of what the object touched.
  const bool type =
      trigger.Collision_with_Entity_Type() > 0 ? CollideWithEntityType(trigger.Collision_with_Entity_Type()) : all;

  // 6. A variable comparison.
  const bool variable = trigger.Variable_Trigger() > 0 ? VariableComparison(trigger.Variable_Trigger()) : all;

  if (all) return event && distance && frame && touch && type && variable;
  return event || distance || frame || touch || type || variable;
}
