// Trigger evaluation: the frame's pad mask and the three CheckTrigger.
//
// SetGlobalEvents turns pad 0 into the frame's event mask once per AI frame
// (before any trigger is tested): the six action buttons through the
// player's button mapping, the d-pad, sticks, START and SELECT, the
// left stick's deflection band and directions, the idle and charge-run
// bits; a running conversation, or the story camera below level 20, leaves
// only JUMP. The previous mask stays in OldGlobalEvents for the
// newly-pressed tests, and the mask advances the hidden pad sequence.
//
// CheckTrigger evaluates one trigger record for one entity (its body,
// testTrigger, is in AITriggerCheck.h for the state sweep): the event code
// (pad-mask codes by table, the others in AITriggerTests.cpp), the animation frame, contact
// with an entity, contact type, variable comparison and distance, combined
// in all-mode (every configured test, the first failure ends it) or
// any-mode (one passing test suffices; the first five tests always run for
// their side effects, the distance test only when the event failed).
#include <cmath>
#include <cstdlib>

#include "AIEventMasks.h"
#include "AITriggerCheck.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "CollisionPrimitive.h"
#include "GameTimer.h"
#include "MovementResolver.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFE_GameInterface.h"
#include "SceneEntity.h"
#include "SorbelCameraManager.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "ZMath.h"

namespace {

// The hidden pad sequence: five exact frame masks of our own. The program's
// setting; never shown.
const uint32_t kHiddenSequence[5] = {
    eGLOBAL_EVENT_SELECT | eGLOBAL_EVENT_STICK_REST,
    eGLOBAL_EVENT_SNEAK | eGLOBAL_EVENT_CHARGE | eGLOBAL_EVENT_STICK_REST,
    eGLOBAL_EVENT_PAD_LEFT | eGLOBAL_EVENT_STICK_REST,
    eGLOBAL_EVENT_PAD_RIGHT | eGLOBAL_EVENT_STICK_REST,
    eGLOBAL_EVENT_SCARE | eGLOBAL_EVENT_ATTACK | eGLOBAL_EVENT_STICK_REST,
};
constexpr uint32_t kIdleMask = eGLOBAL_EVENT_IDLE | eGLOBAL_EVENT_STICK_REST;
constexpr uint32_t kButtonBits = 0xFFFFu;

}  // namespace

uint32_t CAIManager::stickEventBits(float joyX, float joyY, float speed) {
  if (speed < 0.125f) return eGLOBAL_EVENT_STICK_REST;
  uint32_t bits;
  if (speed < 0.25f)
    bits = eGLOBAL_EVENT_STICK_LIGHT;
  else if (speed < 0.375f)
    bits = eGLOBAL_EVENT_STICK_HALF;
  else
    bits = eGLOBAL_EVENT_STICK_FULL;
  // Compared in single precision: an offset of 0.1f sets no bit.
  if (joyY > 0.1f) bits |= eGLOBAL_EVENT_STICK_DOWN;
  if (joyY < -0.1f) bits |= eGLOBAL_EVENT_STICK_UP;
  if (joyX > 0.1f) bits |= eGLOBAL_EVENT_STICK_RIGHT;
  if (joyX < -0.1f) bits |= eGLOBAL_EVENT_STICK_LEFT;
  return bits;
}

void CAIManager::advanceHiddenSequence(uint32_t mask) {
  if (cheat_level >= 5) return;
  if (cheat_level == 0) {
    if (mask == kHiddenSequence[0]) cheat_level = 1;
    return;
  }
  if (mask == kHiddenSequence[cheat_level])
    ++cheat_level;
  else if (mask != kHiddenSequence[cheat_level - 1] && mask != kIdleMask)
    cheat_level = 0;
}

void CAIManager::SetGlobalEvents() {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  const e_button attack = static_cast<e_button>(static_cast<uint8_t>(settings->get_iButtonIDforAttack()));
  const e_button use = static_cast<e_button>(static_cast<uint8_t>(settings->get_iButtonIDforUse()));
  const e_button scare = static_cast<e_button>(static_cast<uint8_t>(settings->get_iButtonIDforScare()));
  const e_button jump = static_cast<e_button>(static_cast<uint8_t>(settings->get_iButtonIDforJump()));
  const e_button sneak = static_cast<e_button>(static_cast<uint8_t>(settings->get_iButtonIDforSneak()));
  const e_button charge = static_cast<e_button>(static_cast<uint8_t>(settings->get_iButtonIDforCharge()));

  OldGlobalEvents = m_GlobalEvents;
  m_GlobalEvents = 0;

  ZController* pad = ZInputManager::instance()->getController(0);
  m_JoyX = (pad ? pad->getAxisValue(AXIS_X1) : 0.5f) - 0.5f;
  m_JoyY = (pad ? pad->getAxisValue(AXIS_Y1) : 0.5f) - 0.5f;
  m_JoypadSpeed = std::sqrt(m_JoyX * m_JoyX + m_JoyY * m_JoyY);

  auto held = [pad](e_button b) { return pad && pad->getButton(b) != 0; };
  const e_button chargeLower = static_cast<e_button>(static_cast<uint8_t>(charge + 1));
  const e_button sneakLower = static_cast<e_button>(static_cast<uint8_t>(sneak + 1));
  uint32_t buttons = 0;
  if (held(use)) buttons |= eGLOBAL_EVENT_USE;
  if (held(scare)) buttons |= eGLOBAL_EVENT_SCARE;
  if (held(attack)) buttons |= eGLOBAL_EVENT_ATTACK;
  if (held(jump)) buttons |= eGLOBAL_EVENT_JUMP;
  if (held(BUTTON_UP)) buttons |= eGLOBAL_EVENT_PAD_UP;
  if (held(BUTTON_DOWN)) buttons |= eGLOBAL_EVENT_PAD_DOWN;
  if (held(BUTTON_LEFT)) buttons |= eGLOBAL_EVENT_PAD_LEFT;
  if (held(BUTTON_RIGHT)) buttons |= eGLOBAL_EVENT_PAD_RIGHT;
  if (held(charge)) buttons |= eGLOBAL_EVENT_CHARGE;
  if (held(chargeLower)) buttons |= eGLOBAL_EVENT_CHARGE_LOWER;
  if (held(BUTTON_PS2_STICK1)) buttons |= eGLOBAL_EVENT_STICK1;
  if (held(sneak)) buttons |= eGLOBAL_EVENT_SNEAK;
  if (held(sneakLower)) buttons |= eGLOBAL_EVENT_SNEAK_LOWER;
  if (held(BUTTON_PS2_STICK2)) buttons |= eGLOBAL_EVENT_STICK2;
  if (held(BUTTON_START)) buttons |= eGLOBAL_EVENT_START;
  if (held(BUTTON_SELECT)) buttons |= eGLOBAL_EVENT_SELECT;

  uint32_t mask = buttons | stickEventBits(m_JoyX, m_JoyY, m_JoypadSpeed);
  if ((mask & ~kButtonBits) == eGLOBAL_EVENT_STICK_REST && buttons == 0) mask |= eGLOBAL_EVENT_IDLE;
  if ((mask & eGLOBAL_EVENT_STICK_FULL) && (mask & eGLOBAL_EVENT_CHARGE)) mask |= eGLOBAL_EVENT_CHARGE_RUN;

  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  const bool story = cameras && cameras->isInStoryMode() && FE_GameInterface.getLevelToLoad() < 20;
  if (m_DialogState != 0 || story) mask &= eGLOBAL_EVENT_JUMP;

  m_GlobalEvents |= mask;
  advanceHiddenSequence(mask);
}

bool CAIManager::badTriggerRow(int t) const {
  aiReport("AI: STATES.txt: Trigger_Description %d is not a row of TRIGGER.txt (%d rows)\n", t, m_TriggerCount);
  return false;
}

bool CAIManager::CheckTrigger(const SPEECH_STATE_TABLE& row) {
  const int t = row.EVENT();
  if (t < 0 || t >= m_SpeechTriggerEntries || !m_SpeechTriggers) {
    aiReport("AI: DLG_STATE.TXT: EVENT %d is not a row of DLG_TRIGGER.TXT (%d rows)\n", t, m_SpeechTriggerEntries);
    return false;
  }
  const SPEECH_TRIGGER_TABLE s = m_SpeechTriggers.row(t);
  // A trigger record of our own: the nine fields, no name, no variable test.
  uint8_t record[TRIGGER_TABLE::kSize] = {};
  const int16_t fields[10] = {s.Event(),    s.Do_Distance_Check(),     s.Entity1(),
                              s.Entity2(),  s.Distance(),              s.Animation_Frame(),
                              s.Collision_With_Entity(), s.Collision_with_Entity_Type(), 0,
                              s.Check_All()};
  for (int i = 0; i < 10; ++i) {
    const uint16_t v = static_cast<uint16_t>(fields[i]);
    record[TRIGGER_TABLE::kFieldsAt + 2 * i] = static_cast<uint8_t>(v & 0xFF);
    record[TRIGGER_TABLE::kFieldsAt + 1 + 2 * i] = static_cast<uint8_t>(v >> 8);
  }
#if defined(QUIMBLES_VARIANT_OLD)
  return CheckTrigger(TRIGGER_TABLE{record});
#else
  return CheckTrigger(TRIGGER_TABLE{record}, m_DialogInfo.speakingEntity);
#endif
}

SceneEntity* CAIManager::lastCollidedRule(int row) const {
  if (entityRowOk(row) && m_Entities.row(row).type() == 13)
    return m_ObjectList ? currentObject().LastCollide : nullptr;
  return lookUpEntity(row);
}

#if !defined(QUIMBLES_VARIANT_OLD)
bool CAIManager::CheckTrigger(const TRIGGER_TABLE& trigger, SceneEntity* entity) {
  return testTrigger(trigger, entity);
}
#endif

bool CAIManager::checkTriggerContacts(const TRIGGER_TABLE& trigger, SceneEntity* entity, bool all) {
  bool frame = all, touch = all, type = all;

  // 2. The animation frame (a character's question; false for another kind).
  if (trigger.Animation_Frame() != -1) {
    CharacterActorEntity* c = dynamic_cast<CharacterActorEntity*>(entity);
    frame = c && c->queryAnimationFramePlayed(trigger.Animation_Frame());
    if (all && !frame) return false;
  }

  // 3. Contact with an entity.
  if (trigger.Collision_With_Entity() > 0) {
    touch = false;
    SceneEntity* walked;
    SceneEntity* target;
    if (trigger.Collision_With_Entity() == 1) {
      walked = p_Torvey;
      target = entity;
    } else {
      walked = entity;
      target = lookUpEntity(trigger.Collision_With_Entity());
    }
    MovementResolver* mr = walked ? walked->getMovementResolver() : nullptr;
    ZSListIterator<EntityCollisionResolve*>* it = mr ? mr->getCollEntityIterator() : nullptr;
    if (it && target) {
      for (it->first(); !it->isDone(); it->next()) {
        EntityCollisionResolve* record = it->currentItem();
        if (record && record->getEntity() == target) {
          if (m_ObjectList) currentObject().LastCollide = currentObject().LAST_COL = target;
          touch = true;
          break;
        }
      }
    }
    if (all && !touch) return false;
  }

  // 4. Contact type.
  if (trigger.Collision_with_Entity_Type() > 0) {
    type = CollideWithEntityType(trigger.Collision_with_Entity_Type());
    if (all && !type) return false;
  }

  if (all) return true;
  return frame || touch || type;
}

bool CAIManager::checkTriggerDistance(const TRIGGER_TABLE& trigger) {
  VexStartTimer(4);
  bool distance = false;
  SceneEntity* a = lookUpEntity(trigger.Entity1());
  SceneEntity* b = lastCollidedRule(trigger.Entity2());
  if (a && b) {
    const int r = std::abs(static_cast<int>(trigger.Distance()));
    VexStartTimer(22);
    const ZVec3 d = a->getPosition() - b->getPosition();
    const bool within = d.lengthSquared() <= static_cast<float>(r * r);
    VexStopTimer(22);
    distance = trigger.Distance() > 0 ? within : !within;
  }
  VexStopTimer(4);
  return distance;
}
