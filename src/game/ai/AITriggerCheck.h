// The body of the trigger test (CheckTrigger with a trigger record), inline
// so that the state sweep, which tests one trigger per state row, pays no
// call for it. Internal to the AI: included by the files that test
// triggers.
#pragma once
#include <cstdint>

#include "AIEventMasks.h"
#include "CAIManager.h"
#include "SceneEntity.h"
#include "ZMath.h"

// VariableComparison's body.
[[gnu::always_inline]] inline bool CAIManager::compareVariables(short row) {
  if (row == 0 || row == 1) return false;
  if (row < 0 || row >= m_VariableTriggerCount) {
    aiReport("AI: TRIGGER.txt: Variable_Trigger %d is not a row of VARCOMP.txt (%d rows)\n", row,
             m_VariableTriggerCount);
    return false;
  }
  const VAR_COMP_TABLE r = m_VariableTriggers.row(row);
  const int id = r.variable();
  if (id <= 0) return false;
  // The value of a variable id; false when the id addresses nothing.
  auto value = [this](int v, bool fresh, short* out) -> bool {
    if (v == 1) {
      *out = static_cast<short>(fresh ? ZRandInt() % 100 : g_random);
      return true;
    }
    // Ids 2-4 are the current object's variables, 5-104 the globals.
    const short* slot = v >= 5 && v <= 104 ? &globalAIVariable[v - 5]
                        : v >= 2 && v <= 4 && m_ObjectList ? &currentObject().entity_variable[v - 2]
                                                           : nullptr;
    if (!slot) return false;
    *out = *slot;
    return true;
  };
  short left = 0;
  if (!value(id, false, &left)) {
    aiReport("AI: VARCOMP.txt row %d: variable %d addresses nothing\n", row, id);
    return false;
  }
  short right = r.value1();
  if (r.var2() > 0 && !value(r.var2(), true, &right)) {
    aiReport("AI: VARCOMP.txt row %d: var2 %d addresses nothing\n", row, r.var2());
    return false;
  }
  switch (r.comparison()) {
    case 1:
      return left == right;
    case 2:
      return left > right;
    case 3:
      return left < right;
    case 4:
      return right < left && left < r.value2();
    case 5:
      return left != right;
    case 6:
      return left >= right;
    case 7:
      return left <= right;
    default:
      return false;
  }
}

// The player-detection codes 71 to 77.
[[gnu::always_inline]] inline bool CAIManager::detectionEvent(int code, SceneEntity* entity) {
  if (!p_Torvey || !entity || !m_ObjectList) return false;
  const OBJECT_BLOCK& o = currentObject();
  // Measured once per frame (the refresh's own first test, kept here so the
  // object's second detection row makes no call).
  if (o.distanceToMainCharSet != VEXFrameCounter) refreshPlayerDetection(entity, code != 74);
  const float d = o.distanceToMainChar;
  const bool near = o.y_distanceToMainChar < 200.0f;
  const bool sees = o.LOS_ToMainChar != 0;
  const bool faces = o.facingMainChar != 0;
  const bool quiet = m_DialogState == 0;
  if (!sees || !quiet || !near) return false;
  switch (code) {
    case 71: return faces && VXD_MD < d && d <= VXD_FD;
    case 72: return faces && VXD_ND < d && d <= VXD_MD;
    case 73: return faces && 40000.0f < d && d <= VXD_ND;
    case 74: return d <= 40000.0f;
    case 76: return !faces && VXD_ND < d && d <= VXD_MD;
    default: return !faces && 40000.0f < d && d <= VXD_ND;  // 75 and 77
  }
}

[[gnu::always_inline]] inline bool CAIManager::testTrigger(const TRIGGER_TABLE trigger, SceneEntity* entity) {
  const bool all = trigger.Check_All() != 0;

  // 1. The event code (the pad-mask codes answered here at once, the
  // player-detection codes without the event dispatch).
  bool event;
  const int code = trigger.Event();
  if (code > 0) {
    const int answer = aievents::maskEvent(code, m_GlobalEvents, OldGlobalEvents);
    if (answer >= 0)
      event = answer != 0;
    else if (code >= 71 && code <= 77)
      event = detectionEvent(code, entity);
    else
      event = checkOtherEvent(code, trigger, m_GlobalEvents, entity);
    if (all && !event) return false;
  } else {
    event = all;
  }

  // 2. to 4. The animation frame and the contacts, which few triggers ask.
  bool contacts = all;
  if (trigger.Animation_Frame() != -1 || trigger.Collision_With_Entity() > 0 ||
      trigger.Collision_with_Entity_Type() > 0) {
    contacts = checkTriggerContacts(trigger, entity, all);
    if (all && !contacts) return false;
  }

  // 5. Variable comparison.
  bool variable = all;
  if (trigger.Variable_Trigger() > 0) {
    variable = compareVariables(trigger.Variable_Trigger());
    if (all && !variable) return false;
  }

  // 6. Distance.
  bool distance = all;
  if (trigger.Do_Distance_Check() != 0 && (all || !event)) distance = checkTriggerDistance(trigger);

  // In all-mode every earlier test has passed by now.
  if (all) return distance;
  return event || contacts || variable || distance;
}
