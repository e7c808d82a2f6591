// The oldest build's actions: the action record's parts in order and its 23
// function codes, which work on the current object (the m_ObjectList entry
// at m_CurrentObject) and its entity (that object's ENTITY_PTR).
//
// Against the reference build's 115 codes these are fewer and plainer:
// codes 3 and 22 deactivate the entity itself, not only its AI; 9 and 10
// show the same sign (the second action plate's); 11 checks its parameter
// and does nothing else; 13 and 14 clear the inventory. Codes of 24 and
// above are designer errors: "*** Action- Invalid Function." is reported
// and nothing happens (broken data never traps, as everywhere in the AI).
// Main thread only, inside the object pass.
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "SceneEntity.h"
#include "ZMatrix4.h"

namespace {
constexpr int kFunctionCodes = 23;
}  // namespace

bool CAIManager::DoAction(const STATE_TABLE& row) {
  const int index = row.Action_Description();
  if (index <= 0) return false;
  if (!actionOk(index)) {
    aiReport("*** Invalid Action\n");
    return false;
  }
  const ACTION_TABLE a = m_Actions.row(index);
  GenerateObject(a.Object_Generator());
  AttachEntity(a.Attachment_Entity());
  StartAnimation(a.Animation_Description());
  SetCamera(a.Camera_Description());
  SetTimer(a.Timer_Value());
  RunScript(a.Script_List());
  DoFunction(a.Function_To_Execute(), a.Function_Parameter());
  DoMovement(a.Movement_Description());
  DoDialog(a.Dialog_Index());
  DoCutScene(a.Cut_Scene_Index());
  return true;
}

void CAIManager::ClearInventory() {
  if (!m_ObjectList) return;
  // The objects of the entity rows come first in the array; a table
  // longer than the array stops at its end.
  const int n = m_EntityCount < MAX_OBJECTS ? m_EntityCount : MAX_OBJECTS;
  for (int i = 0; i < n; ++i) m_ObjectList[i].INVENTORY = 0;
}

void CAIManager::DoFunction(short code, short parameter) {
  if (code <= 0) return;
  if (code > kFunctionCodes) {
    aiReport("*** Action- Invalid Function.\n");
    return;
  }
  if (!m_ObjectList) return;
  OBJECT_BLOCK& o = currentObject();
  SceneEntity* e = o.ENTITY_PTR;
  switch (code) {
    case 2: o.EVENT |= eOBJECT_EVENT_REMOVE; break;
    case 3:
      if (e) e->deactivate();
      break;
    case 4:
      if (e) e->activate();
      break;
    case 5: StopDialog(); break;
    // The first and the second action plate's sign of this pass.
    case 8: m_HUD.HUDStatus |= 0x1; break;
    case 9:
    case 10: m_HUD.HUDStatus |= 0x2; break;
    case 11:
      if (parameter <= 0) aiReport("AI: function code 11: parameter %d fails param > 0\n", parameter);
      break;
    case 13:
    case 14: ClearInventory(); break;
    case 15:
    case 16:
    case 17:
    case 18: steerByPad(o, code); break;
    case 19:
    case 20:
      if (CharacterActorEntity* c = dynamic_cast<CharacterActorEntity*>(e)) c->mf_setApplyGravity(code == 19);
      break;
    case 21:
      // 50 units back along the entity's own z axis.
      if (e) e->setPosition(e->getPosition() - e->getRotation().getForwardVec() * 50.0f);
      break;
    case 22:
      if (o.LastCollide) {
        o.LastCollide->deactivate();
        o.LastCollide = nullptr;
      }
      break;
    case 23: o.loginfo = static_cast<uint32_t>(static_cast<int>(parameter)); break;
    default:  // 1, 6, 7 and 12 do nothing
      break;
  }
}
