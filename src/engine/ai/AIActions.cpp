// The action dispatcher and the parts that live beside it.
//
// A fired state row names one "ACTIONS.txt" record; DoAction runs its parts
// at once against the current object, in a fixed order: generation,
// attachment (not for the function codes that read Attachment_Entity
// themselves), animation, camera, timer, script, function code, movement
// (not for code 99, whose projectile reads that field), dialogue, cut scene,
// variable modification, entity sounds (only for a non-zero field) and
// particles. Every part ignores 0 and negative references itself.
//
// The function codes here are those on the manager's own state: object
// removal, the joystick requests and speed steps, the log mask, vibration,
// the HUD sign bits and the siren, and the frame-locked timer; the codes
// that do nothing and the invalid ones ("Invalid action : %d\n" in the
// AI log). The codes that place, move and animate entities, count coins
// and scares, change health, lights, zones, cameras and sound are added to
// DoFunction with the code of their tables; until then they do nothing.
#include <cstdio>

#include "CAIManager.h"
#include "EntityChaser.h"
#include "PathControl.h"
#include "SRBMemory.h"
#include "ScriptVM.h"
#include "SceneEntity.h"

namespace {

// Function codes that read Attachment_Entity themselves: the dispatcher
// makes no attachment for them.
bool readsAttachmentEntity(int code) {
  switch (code) {
    case 13:
    case 14:
    case 50:
    case 52:
    case 53:
    case 70:
    case 81:
    case 96:
    case 97:
    case 99:
    case 102:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CAIManager::DoAction(const STATE_TABLE& row) {
  const int index = row.Action_Description();
  if (index <= 0) return false;
  if (!actionOk(index)) {
    aiReport("*** Invalid Action\n");
    return false;
  }
  const ACTION_TABLE a = m_Actions.row(index);
  const short function = a.Function_To_Execute();
  GenerateObject(a.Object_Generator());
  if (!readsAttachmentEntity(function)) AttachEntity(a.Attachment_Entity());
  StartAnimation(a.Animation_Description(), m_ObjectList ? currentObject().ENTITY_PTR : nullptr);
  SetCamera(a.Camera_Description());
  SetTimer(a.Timer_Value());
  RunScript(a.Script_List());
  DoFunction(function, a.Function_Parameter(), row);
  if (function != 99) DoMovement(a.Movement_Description());
  DoDialog(a.Dialog_Index());
  DoCutScene(a.Cut_Scene_Index());
  DoVariableModification(a.variable_Modification());
  if (a.Entity_Sound_Stop() != 0) StopEntitySounds(a.Entity_Sound_Stop());
  ModifyParticle(a.Particle_ID());
  return true;
}

void CAIManager::SetTimer(short frames) {
  if (frames <= 0 || !m_ObjectList) return;
  OBJECT_BLOCK& o = currentObject();
  o.timer = frames;
  o.EVENT &= ~eOBJECT_EVENT_TIMER_EXPIRED;
}

void CAIManager::DoVariableModification(short index) {
  if (index <= 0) return;
  if (index >= m_VariableActionCount) {
    aiReport("AI: ACTIONS.txt: variable_Modification %d is not a row of VARMOD.txt (%d rows)\n", index,
             m_VariableActionCount);
    return;
  }
  if (!m_ObjectList) return;
  const VAR_MOD_TABLE r = m_VariableActions.row(index);
  const int id = r.variable();
  if (id < 2) return;
  if (id > 104) {
    aiReport("AI: VARMOD.txt row %d: variable %d addresses nothing\n", index, id);
    return;
  }
  OBJECT_BLOCK& o = currentObject();
  short* target = id <= 4 ? &o.entity_variable[id - 2] : &globalAIVariable[id - 5];
  *target = static_cast<short>(*target + r.add());
  if (r.set_flag() == 0) return;
  const short set = r.set();
  if (set <= 256) {
    *target = set;
    return;
  }
  // Above 256: the value less 256, into the collided entity's object.
  if (id <= 4) {
    OBJECT_BLOCK* other = objectOf(o.LastCollide);
    target = other ? &other->entity_variable[id - 2] : &o.entity_variable[id - 2];
  }
  *target = static_cast<short>(set - 256);
}

void CAIManager::RunScript(short index) {
  if (index <= 0) return;
  if (index >= m_ScriptListCount) {
    aiReport("*** Action- Invalid Script.\n");
    return;
  }
  // No level script instance is ever made: nothing runs.
  if (m_LevelScripts) m_LevelScripts[index].Execute();
}

void CAIManager::DoCutScene(short index) {
  if (index <= 0) return;
  if (index >= m_CutSceneCount) aiReport("*** Action- Invalid Cut Scene.\n");
  // The AI plays no cut scene.
}

bool CAIManager::DoSpeechAction(short action, short parameter) {
  (void)parameter;
  if (action == 5) {
    StopDialog();
    return true;
  }
  std::snprintf(debugString, sizeof debugString, "Invalid action : %d\n", action);
  AI_LOG(0xffff, debugString);
  return false;
}

void CAIManager::stopFollowing(OBJECT_BLOCK& o) {
  SceneEntity* e = o.ENTITY_PTR;
  if (e) {
    PathControl* control = e->getPathControl();
    if (control) control->setStaticPath(nullptr);
    e->setPathControl(nullptr);
    if (EntityChaser* chaser = e->getEntityChaser()) {
      chaser->setChaseTarget(nullptr);
      chaser->setChaser(nullptr);
    }
    delete control;
  }
  o.attach_entity = nullptr;
}

void CAIManager::chase(OBJECT_BLOCK& o, const STATE_TABLE& row) {
  SceneEntity* self = o.ENTITY_PTR;
  if (!self) return;
  // The action's entity, else the player.
  SceneEntity* target = p_Torvey;
  const int action = row.Action_Description();
  if (actionOk(action)) {
    const short entity = m_Actions.row(action).Attachment_Entity();
    if (entity != 0) target = entityRowOk(entity) ? lookUpEntity(entity) : nullptr;
  }
  if (!target) return;
  PathControl* control = self->getPathControl();
  if (!control) {
    control = SRB_NEW PathControl;
    self->setPathControl(control);
  }
  EntityChaser* chaser = self->getEntityChaser();
  if (!chaser) {
    chaser = SRB_NEW EntityChaser;
    self->setEntityChaser(chaser);
  }
  chaser->setPathControl(control);
  const float distance = (target->getPosition() - self->getPosition()).length();
  const int depth = control->getMaxSearchTreeDepth();
  if (depth > 0) control->setSearchRayLength(static_cast<float>(1.5 * distance / depth));
  chaser->setChaseTarget(target);
  chaser->setChaser(self);
  chaser->setCaughtRadius(50.0f);
  chaser->start();
}

void CAIManager::DoFunction(short code, short parameter, const STATE_TABLE& row) {
  if (code <= 0 || !m_ObjectList) return;
  OBJECT_BLOCK& o = currentObject();
  switch (code) {
    // Codes that do nothing.
    case 1:
    case 6:
    case 32:
    case 37:
    case 38:
    case 57:
    case 72:
    case 79:
    case 80:
      break;

    case 2: o.EVENT |= eOBJECT_EVENT_REMOVE; break;
    case 7: stopFollowing(o); break;
    case 26: GotoNextSpawn(); break;
    case 51: SpawnByNumber(); break;
    case 50: chase(o, row); break;
    case 65:
      if (o.ENTITY_PTR && o.ENTITY_PTR->getEntityChaser()) o.ENTITY_PTR->getEntityChaser()->returnToPath();
      break;
    case 105:
      if (o.ENTITY_PTR && o.ENTITY_PTR->getEntityChaser()) o.ENTITY_PTR->getEntityChaser()->endReturn();
      break;
    case 46: o.EVENT |= eOBJECT_EVENT_REMOVE | eOBJECT_EVENT_DECOMMISSION; break;

    // Pad steering and its speed steps.
    case 15: o.EVENT |= eOBJECT_EVENT_APPLY_JOYSTICK_NORMAL; break;
    case 16:
      o.EVENT |= eOBJECT_EVENT_APPLY_JOYSTICK_SLOW;
      SLOW_MOVEMENT = MEDIUM_MOVEMENT = FAST_MOVEMENT = 0.16f;
      break;
    case 17: o.EVENT |= eOBJECT_EVENT_APPLY_JOYSTICK_WALL; break;
    case 18:
      o.EVENT |= eOBJECT_EVENT_APPLY_JOYSTICK_NORMAL;
      SLOW_MOVEMENT = 0.07f;
      MEDIUM_MOVEMENT = 0.175f;
      FAST_MOVEMENT = 0.7f;
      break;

    case 23: o.loginfo = static_cast<uint32_t>(static_cast<int>(parameter)); break;
    case 28: m_RumbleLevel = parameter; break;
    case 25: PlaySurfaceSound(row); break;
    case 115:
      PlaySurfaceSound(row);
      m_RumbleLevel = parameter;
      break;

    // HUD sign bits of this pass.
    case 8: m_HUD.HUDStatus |= 0x0001; break;
    case 9: m_HUD.HUDStatus |= 0x0002; break;
    case 104: m_HUD.HUDStatus |= 0x0004; break;
    case 31: m_HUD.HUDStatus |= 0x0008; break;
    case 10: m_HUD.HUDStatus |= 0x0010; break;
    case 34: m_HUD.HUDStatus |= 0x0020; break;
    case 54: m_HUD.HUDStatus |= 0x0100; break;
    case 55: m_HUD.HUDStatus |= 0x0200; break;
    case 56: m_HUD.HUDStatus |= 0x0400; break;
    case 64: m_HUD.HUDStatus |= 0x0800; break;
    case 69: m_HUD.HUDStatus |= 0x1000; break;
    case 33: m_HUD.HUDStatus |= 0x2000; break;
    case 86: m_HUD.HUDStatus |= 0x4000; break;
    case 89: m_HUD.HUDStatus |= 0x8000; break;

    // The alarm request of this pass.
    case 35:
      if (parameter <= 0) {
        aiReport("AI: function code 35: parameter %d fails param > 0\n", parameter);
        break;
      }
      m_HUD.Siren = parameter;
      break;
    case 36: m_HUD.Siren = 0; break;

    case 49: {
      if (parameter == 0) {
        SetTimer(1);
        break;
      }
      const long long r = static_cast<long long>(VEXFrameCounter) % parameter;
      const long long frames = r == 0 ? 1 : parameter + 1 - r;
      SetTimer(static_cast<short>(frames));
      break;
    }

    // Invalid codes.
    case 44:
    case 84:
    case 114:
      std::snprintf(debugString, sizeof debugString, "Invalid action : %d\n", code);
      AI_LOG(0xffff, debugString);
      break;

    default:
      if (code > 115) {
        std::snprintf(debugString, sizeof debugString, "Invalid action : %d\n", code);
        AI_LOG(0xffff, debugString);
      }
      // The other codes come with their tables' code.
      break;
  }
}

// ---- the other parts of an action: the row checks ----------------------------------------------
//
// These parts act on the dialogue and sound tables. Here they check their
// reference against its table (with its message); the work of a row comes
// with the code of those tables. Generation and attaching live in
// AIPlacement.cpp, animation, camera and particle rows in AIShow.cpp,
// movement rows in AIMovement.cpp.

void CAIManager::DoDialog(int conversation) {
  if (conversation <= 0) return;
  // No conversation table is loaded with the AI database alone.
  aiReport("***Non existing Conversation called for\n");
}

void CAIManager::StopDialog() {
  if (!m_DialogState) {
    aiReport("***Cannot stop a Dialog when none is running\n");
    return;
  }
  m_DialogState = 0;
}

// The loaders and monitor of the ambience and music tables: with no slot
// filled there is nothing to load or step.
void CAIManager::LoadAmbSounds() {}
void CAIManager::LoadMusic() {}
void CAIManager::MonitorAmbientSound() {}
