// The AI's development aids: the per-object trace log and the overlay that
// the second pad drives.
//
// AI_LOG prints "AI LOG >> " and the text when the level shares a bit with
// the current object's log mask (set by function code 23).
//
// DoDebug runs at the end of every Evolve. Its input delay falls by 60 x the
// frame's step; when it has run out, pad 1's L1 toggles the overlay and,
// while it is on, DOWN/UP walk the object slots 0 .. m_ObjectLastIndex (free
// ones shown as "DEAD") and RIGHT/LEFT the global variables 1 .. 100, each
// accepted press delaying input by 2.0 (a held button repeats every second
// frame at 30 frames a second). The overlay shows one object's state,
// animation, timer, variables, last trigger and action, collision entity,
// position, path and velocity, and one global variable, in the small 2-D
// font. DoDebug composes the frame's lines; RenderDebug draws them inside
// the frame's 2-D pass (the drawing toolkit draws only while a camera is in
// update, which it is not during the AI's evolve). Neither changes the
// game.
#include <cstdio>

#include "CAIManager.h"
#include "GameTimer.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "SceneEntity.h"
#include "ZColor.h"
#include "ZController.h"
#include "ZInputManager.h"

void CAIManager::AI_LOG(unsigned int level, const char* text) {
  if (!m_ObjectList || !text) return;
  if ((level & currentObject().loginfo) != 0) std::printf("AI LOG >> %s", text);
}

void CAIManager::DoDebug() {
  const float step = g_GameTimer ? g_GameTimer->getDeltaSeconds() : 0.0f;
  m_DebugTimer -= 60.0f * step;
  if (m_DebugTimer < 0.0f) {
    m_DebugTimer = 0.0f;
    ZController* pad = ZInputManager::instance()->getController(1);
    if (pad) {
      if (pad->getButton(BUTTON_PS2_L1)) {
        m_DebugMenu = !m_DebugMenu;
        m_DebugTimer = 2.0f;
      }
      if (m_DebugMenu) {
        if (pad->getButton(BUTTON_DOWN)) {
          if (++m_DebugMenu_Object > m_ObjectLastIndex) m_DebugMenu_Object = 0;
          m_DebugTimer = 2.0f;
        }
        if (pad->getButton(BUTTON_UP)) {
          if (--m_DebugMenu_Object < 0) m_DebugMenu_Object = m_ObjectLastIndex;
          m_DebugTimer = 2.0f;
        }
        if (pad->getButton(BUTTON_RIGHT)) {
          if (++m_DebugMenu_Global > MAX_GLOBAL_AI_VARIABLES - 1) m_DebugMenu_Global = 0;
          m_DebugTimer = 2.0f;
        }
        if (pad->getButton(BUTTON_LEFT)) {
          if (--m_DebugMenu_Global < 0) m_DebugMenu_Global = MAX_GLOBAL_AI_VARIABLES - 1;
          m_DebugTimer = 2.0f;
        }
      }
    }
  }
  composeDebugLines();
}

void CAIManager::composeDebugLines() {
  m_numDebugLines = 0;
  if (!m_DebugMenu || !m_ObjectList) return;
  if (m_DebugMenu_Object < 0 || m_DebugMenu_Object >= MAX_OBJECTS) return;
  const ZColor white(255, 255, 255, 255);
  char line[kDebugLineLength];
  auto print = [this, &white](int x, int y, const char* text) { addDebugLine(text, x, y, white, 1e-05f); };

  const OBJECT_BLOCK& o = m_ObjectList[m_DebugMenu_Object];
#if defined(QUIMBLES_VARIANT_OLD)
  // The older entity records have only the scene entity's name.
  const AIName entityName = entityRowOk(o.ENTITY) ? m_Entities.row(o.ENTITY).Internal_Name() : AIName();
#else
  const AIName entityName = entityRowOk(o.ENTITY) ? m_Entities.row(o.ENTITY).Name() : AIName();
#endif
  std::snprintf(line, sizeof line, "OBJECT: %s", entityName.c_str());
  print(40, 438, line);
  addDebugLine(line, 38, 436, ZColor(16, 16, 16, 255), 2e-05f);
  if (o.STATUS == 0) {
    print(40, 422, "DEAD");
    return;
  }
  const AIName state = stateDesOk(o.CUR_STATE) ? m_StateDes.row(o.CUR_STATE).Name() : AIName();
  std::snprintf(line, sizeof line, "STATE: %s", state.c_str());
  print(40, 422, line);
  const AIName anim = (o.ANIM >= 0 && o.ANIM < m_AnimListCount) ? m_AnimList.row(o.ANIM).Animation_ID() : AIName();
  std::snprintf(line, sizeof line, "ANIMATION: %s", anim.c_str());
  print(40, 406, line);
  std::snprintf(line, sizeof line, "TIMER: %d", o.timer);
  print(40, 390, line);
  print(40, 374, "LOCALS:");
  for (int i = 0; i < 3; ++i) {
    std::snprintf(line, sizeof line, "%d", o.entity_variable[i]);
    print(130, 374 - 16 * i, line);
  }
#if defined(QUIMBLES_VARIANT_OLD)
  // The older trigger records carry no name: the row number stands for it.
  if (triggerOk(o.LAST_TRIG))
    std::snprintf(line, sizeof line, "LAST TRIGGER: %d", o.LAST_TRIG);
  else
    std::snprintf(line, sizeof line, "LAST TRIGGER: ");
#else
  const AIName trigger = triggerOk(o.LAST_TRIG) ? m_Triggers.row(o.LAST_TRIG).Name() : AIName();
  std::snprintf(line, sizeof line, "LAST TRIGGER: %s", trigger.c_str());
#endif
  print(40, 326, line);
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's action records carry no name: the row number stands
  // for it.
  if (actionOk(o.LAST_ACT))
    std::snprintf(line, sizeof line, "LAST ACTION: %d", o.LAST_ACT);
  else
    std::snprintf(line, sizeof line, "LAST ACTION: ");
#else
  const AIName action = actionOk(o.LAST_ACT) ? m_Actions.row(o.LAST_ACT).Name() : AIName();
  std::snprintf(line, sizeof line, "LAST ACTION: %s", action.c_str());
#endif
  print(40, 310, line);
  std::snprintf(line, sizeof line, "GLOBAL %d: %d", m_DebugMenu_Global + 1, globalAIVariable[m_DebugMenu_Global]);
  print(40, 294, line);
  std::snprintf(line, sizeof line, "LAST COL. ENTITY: %s", o.LAST_COL ? o.LAST_COL->getName().getAsChar() : "None");
  print(40, 278, line);
  if (o.ENTITY_PTR) {
    const ZVec3& p = o.ENTITY_PTR->getPosition();
    std::snprintf(line, sizeof line, "POS: %5.2f, %5.2f, %5.2f", p.x, p.y, p.z);
  } else {
    std::snprintf(line, sizeof line, "POS: NA");
  }
  print(40, 262, line);
  std::snprintf(line, sizeof line, "PATH: %s", o.Path ? o.Path->getName().getAsChar() : "None");
  print(40, 246, line);
  if (o.ENTITY_PTR) {
    const ZVec3 v = o.ENTITY_PTR->getVel();
    std::snprintf(line, sizeof line, "VEL: %4.1f, %4.1f, %4.1f", v.x, v.y, v.z);
    print(40, 230, line);
  }
}

void CAIManager::addDebugLine(const char* text, int x, int y, const ZColor& colour, float depth) {
  if (m_numDebugLines >= kDebugLines) return;
  DebugLine& l = m_DebugLines[m_numDebugLines++];
  std::snprintf(l.text, sizeof l.text, "%s", text);
  l.x = x;
  l.y = y;
  l.colour = colour;
  l.depth = depth;
}

void CAIManager::RenderDebug() {
  if (m_numDebugLines == 0) return;
  // The fonts are built with the renderer's 2-D drawing; without them the
  // overlay draws nothing.
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dSSFont() : nullptr;
  if (!font) return;
  for (int i = 0; i < m_numDebugLines; ++i) {
    const DebugLine& l = m_DebugLines[i];
    font->PrintText(l.text, l.x, l.y, 0.45f, l.colour, l.depth);
  }
}
