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
// DoFunction carries out the action's numbered function code (all of
// them; 44, 84, 114 and those above 115 are invalid and only logged,
// "Invalid action : %d\n"). The codes are grouped by what they act on: the
// manager's own state (object events, joystick steps, log mask, vibration,
// HUD sign bits, siren, timers), the HUD values (health, coins, canisters,
// the scare challenge and its awards), the level's end and its fades, the
// current entity (moves, turns, scale, velocity, collision, lights, fades,
// object animation), the collided or action entity, the circling target
// and projectiles, zones by the zonenames table, the follow camera, and
// the music.
//
// Checks (a line, then nothing done; never a trap): a failed parameter
// check (11, 35, 39, 74, 76); an Entities row outside the table named by
// the action's Attachment_Entity; a movement row outside its table (99);
// an effect for an entity in no zone (70: the clone is deleted).
// A missing entity, an entity of another kind than the code needs, no
// follow camera as default, a zone number outside 1..11 or a name that
// finds no zone, a global variable outside the table: nothing, silently.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "CollisionSphere.h"
#include "EntityChaser.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "Level.h"
#include "Zone.h"
#include "LightEntity.h"
#include "MovementResolver.h"
#include "ObjectEntity.h"
#include "ParticleSystemFactory.h"
#if defined(QUIMBLES_VARIANT_EARLY)
#include "ParticleSystemEntity.h"
#else
#include "ParticleSystemInterface.h"
#endif
#include "PathControl.h"
#include "PathEntity.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesGame.h"
#include "QuimblesHUDButton.h"
#include "QuimblesTROV.h"
#include "RWCharacterActorEntity.h"
#include "RWObjectEntity.h"
#include "RwLightEntity.h"
#include "SRBMemory.h"
#include "ScriptVM.h"
#include "SceneEntity.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "ZMatrix4.h"
#include "ZString.h"

#if !defined(QUIMBLES_VARIANT_EARLY)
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
#endif

// The zones of codes 87 and 88, by number: the demo level's three, then
// numbers that name no zone of it.
const char zonenames[kZoneNames][32] = {"none",   "hall",   "alcove", "office", "zone04", "zone05",
                                        "zone06", "zone07", "zone08", "zone09", "zone10", "zone11"};

namespace {

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clampUnit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

// The horizontal direction from `from` to `to` (y dropped).
ZVec3 horizontalTo(const ZVec3& from, const ZVec3& to) {
  ZVec3 d = to - from;
  d.y = 0.0f;
  return d;
}

#if !defined(QUIMBLES_VARIANT_EARLY)
// The level's follow camera when it is the default camera; null otherwise.
StandardCamera* followCamera() {
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  return cameras ? dynamic_cast<StandardCamera*>(cameras->getpDefaultCamera()) : nullptr;
}
#endif

// A global variable named by a code's parameter (parameter - 1); null
// outside the table, so nothing is written.
short* globalOfParameter(short parameter) {
  const int i = parameter - 1;
  return (i >= 0 && i < MAX_GLOBAL_AI_VARIABLES) ? &globalAIVariable[i] : nullptr;
}

// A message-less parameter check: false (reported) when it fails.
bool parameterCheck(int code, short parameter, bool ok, const char* expression) {
  if (!ok) aiReport("AI: function code %d: parameter %d fails %s\n", code, parameter, expression);
  return ok;
}

}  // namespace

SceneEntity* CAIManager::actionEntity(const STATE_TABLE& row, short* field) {
  *field = 0;
  const int action = row.Action_Description();
  if (!actionOk(action)) return nullptr;
  *field = m_Actions.row(action).Attachment_Entity();
  if (*field == 0) return nullptr;
  if (!entityRowOk(*field)) {
    aiReport("AI: ACTIONS.txt row %d: Attachment_Entity %d is not a row of Entities.txt (%d rows)\n", action, *field,
             m_EntityCount);
    return nullptr;
  }
  return lookUpEntity(*field);
}

void CAIManager::healthCode(int code, short parameter) {
  if (code == 11) {
    if (!parameterCheck(code, parameter, parameter > 0, "param > 0")) return;
    m_HUD.Health = static_cast<int16_t>(clampInt(parameter, 0, 5));
    return;
  }
  // 12: at most once in 30 passes.
  if (healthAdjustedThisFrame > 0) return;
  healthAdjustedThisFrame = 30;
  m_HUD.Health = static_cast<int16_t>(clampInt(m_HUD.Health + parameter, 0, 5));
}

void CAIManager::countCode(int code, short parameter) {
  HUDManager* hud = HUDManager::existingInstance();
  const bool awards = FE_GameInterface.getLevelToLoad() < 20;
  switch (code) {
    case 39:
      if (!parameterCheck(code, parameter, parameter >= 0, "param >= 0")) return;
      m_HUD.Screams = parameter;
      if (hud) hud->updateCoins(m_HUD.Screams);
      break;
    case 24:
      m_HUD.Screams = static_cast<int16_t>(m_HUD.Screams + parameter);
      if (m_HUD.Screams >= 100 && awards && hud) hud->startAwardEffect(3);
      if (hud) hud->updateCoins(m_HUD.Screams);
      break;
    case 74:
      if (!parameterCheck(code, parameter, parameter >= 0, "param >= 0")) return;
      m_HUD.Canisters = parameter;
      if (hud) hud->updateCanisters(m_HUD.Canisters);
      break;
    case 75:
      m_HUD.Canisters = static_cast<int16_t>(m_HUD.Canisters + parameter);
      if (m_HUD.Canisters >= 5 && awards && hud) hud->startAwardEffect(1);
      if (hud) hud->updateCanisters(m_HUD.Canisters);
      break;
    default:
      break;
  }
}

void CAIManager::scareCode(int code, short parameter) {
  HUDManager* hud = HUDManager::existingInstance();
  HUDMouseTimer* timer = hud ? hud->get_HUDTimer() : nullptr;
  switch (code) {
    case 76:
      if (!parameterCheck(code, parameter, parameter > 0, "param > 0")) return;
      scare_challenge_started = true;
      m_HUD.Scares = 0;
      m_HUD.Timer = parameter;
      if (timer) {
        timer->Show(true);
        timer->setSeconds(m_HUD.Timer + 0.5f);
      }
      if (hud) hud->updateMice(m_HUD.Scares);
      break;
    case 73:
      if (!scare_challenge_started) return;
      m_HUD.Scares = static_cast<int16_t>(m_HUD.Scares + parameter);
      if (m_HUD.Scares >= 5 && m_HUD.Timer >= 0) {
        if (m_TopScareFlg == 0) {
          if (hud) hud->startAwardEffect(0);
          m_TopScareFlg = 1;
        }
        if (m_HUD.FastestTime < m_HUD.Timer) {
          m_HUD.FastestTime = m_HUD.Timer;
          if (hud) hud->startAwardEffect(4);
        }
      }
      if (hud) hud->updateMice(m_HUD.Scares);
      break;
    case 78:
      m_HUD.Timer = static_cast<int16_t>(m_HUD.Timer + parameter);
      if (timer) timer->setSeconds(m_HUD.Timer);
      if (m_HUD.Timer < 0) {
        m_HUD.Scares = 0;
        if (timer) timer->Show(false);
      }
      break;
    case 77:
      m_HUD.Timer = -1;
      if (timer) timer->Show(false);
      scare_challenge_started = false;
      break;
    default:
      break;
  }
}

void CAIManager::endLevelCode(int code, short parameter) {
  if (code == 43 || code == 61) {
    FE_GameInterface.setEndGameType(eEndGameNextLevel);
    if (code == 43) return;
  } else {
#if defined(QUIMBLES_OLDER)
    // The older builds have no failed ends: a failure goes back to the
    // front end, whatever its kind.
    (void)parameter;
    FE_GameInterface.setEndGameType(eEndGameFrontEnd);
#else
    FE_GameInterface.setEndGameType(parameter == 0 ? eEndGameFrontEndFailed : eEndGameFrontEndFailed2);
#endif
  }
  // Music, the AI's sounds, the announcer, then the dialogue: to silence
  // over a second.
  FadeMusic(0.0, 1000);
  FadeSounds(0.0, 1000);
#if !defined(QUIMBLES_OLDER)
  // The older builds' speech is on the music stream, faded with it.
  QuimblesTROV* speech = QuimblesTROV::instance();
  speech->fade(QuimblesTROV::PA_ANNOUNCER, 0.0, 1000);
  speech->fade(QuimblesTROV::DIALOG, 0.0, 1000);
#endif
}

void CAIManager::pushPathFollower(OBJECT_BLOCK& o, short parameter) {
  SceneEntity* self = o.ENTITY_PTR;
  SceneEntity* other = o.LastCollide;
  PathControl* control = other ? other->getPathControl() : nullptr;
  PathEntity* path = control ? control->getStaticPath() : nullptr;
  if (!self || !path) return;
  const ZVec3 start = path->getPos(0.0f);
  const ZVec3 end = path->getPos(1.0f);
  const float pathHeading = std::atan2(end.x - start.x, end.z - start.z);
  const ZVec3& forward = self->getRotation().getForwardVec();
  const float heading = std::atan2(forward.x, forward.z);
  const ZVec3 v = self->getVel();
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  ZMatrix4 turn;
  turn.buildRotY(heading - pathHeading);
  ZVec3 along;
  turn.rotatePoint(ZVec3(0.0f, 0.0f, speed), along);
  float follow = along.z;
  if (parameter == 0) {
    follow = 0.0f;
  } else {
    const bool negative = follow < 0.0f;
    if (negative) follow = -follow;
    // A positive parameter follows the push; a negative one goes against it.
    control->setFollowPathDirection(parameter > 0 ? negative : !negative);
  }
  control->setFollowSpeed(follow);
}

void CAIManager::particleCode(OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row) {
  short field = 0;
  actionEntity(row, &field);
  SceneEntity* self = o.ENTITY_PTR;
  Level* level = Level::existingInstance();
  if (field == 0 || !entityRowOk(field) || !self || !level) return;
  const AIName name = m_Entities.row(field).Internal_Name();
  ParticleSystemFactory::System* system = level->getParticleSystemFactory()->create(ZSizedString<64>(name.c_str()));
  if (!system) return;
  Zone* zone = self->getZone();
  if (!zone) {
    // Nothing would ever draw or remove it.
    aiReport("AI: function code 70: \"%s\" has no zone; the effect \"%s\" is dropped\n",
             self->getName().getAsChar(), name.c_str());
    delete system;
    return;
  }
  ZVec3 position = self->getPosition();
  ZMatrix4 matrix;
  matrix.setToIdentity();
  if (parameter == 0) {
    matrix = self->getRotation();
    const ZVec3& scale = self->getScale();
    matrix.scale(scale.x, scale.y, scale.z);
  }
  system->updateSystemPositions(position, matrix);
  system->setZone(zone);
  system->setDestroyWhenDone(true);
}

void CAIManager::bounceCode(OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row) {
  short field = 0;
  SceneEntity* model = actionEntity(row, &field);
  SceneEntity* self = o.ENTITY_PTR;
  if (field == 0 || !self) return;
  const ZVec3 start = self->getPosition() + ZVec3(0.0f, 35.0f, 0.0f);
  const int r1 = ZRandInt() % 140;
  const int r2 = ZRandInt() % 200;
  const int r3 = ZRandInt() % 140;
  const ZVec3 velocity(static_cast<float>(70 - r1), static_cast<float>(parameter + r2), static_cast<float>(70 - r3));
  AddBouncePickup(start, velocity, model);
}

void CAIManager::circlingCode(int code, OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row) {
  SceneEntity* self = o.ENTITY_PTR;
  if (code == 98) {
    if (!self) return;
    ZVec3 d = horizontalTo(self->getPosition(), m_TargetPos);
    self->setDirection(d);
    return;
  }
  short field = 0;
  SceneEntity* target = actionEntity(row, &field);
  if (!target) return;
  if (code == 96) {
    m_TargetPos = target->getPosition();
    m_TargetDistMax = parameter;
    m_TargetAng = 0.0f;
    return;
  }
  // 97
  if (!self) return;
  short* global = globalOfParameter(parameter);
  const ZVec3 d = horizontalTo(self->getPosition(), target->getPosition());
  float dist = d.length();
  if (dist <= 500.0f) {
    if (global) *global = 180;
    return;
  }
  if (dist > m_TargetDistMax) dist = m_TargetDistMax;
  const double toDegrees = 180.0 / 3.1415927;
  const double a1 = std::atan2(d.x, d.z) * toDegrees;
  const ZVec3 t = horizontalTo(self->getPosition(), m_TargetPos);
  const double a2 = std::atan2(t.x, t.z) * toDegrees;
  double diff = a2 - a1;
  float step = 0.0f;
  if (static_cast<int>(std::fabs(diff)) < 3) {
    if (global) *global = 0;
  } else {
    if (diff < 0.0) diff += 360.0;
    if (global) *global = static_cast<short>(static_cast<int>(diff));
    step = diff < 180.0 ? 0.4f : -0.4f;
  }
  m_TargetAng += step;
  const float radians = m_TargetAng * 3.14159265f / 180.0f;
  m_TargetPos = ZVec3(dist * std::cos(radians), target->getPosition().y, dist * std::sin(radians));
}

void CAIManager::projectileCode(int code, OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row) {
  if (code == 100) {
    const int global = parameter - 1;
    bool matched = false;
    // Only projectiles in flight: a free slot keeps the variable of its last
    // flight (or 0), which must not count as a projectile of that variable.
    for (PROJECTILE& p : ProjectileObj) {
      if (p.STATUS == 0 || p.GLOBAL != global) continue;
      p.STATUS = 0;
      matched = true;
    }
    short* variable = globalOfParameter(parameter);
    if (matched && variable) *variable = 0;
    return;
  }
  // 99
  const int action = row.Action_Description();
  if (!actionOk(action)) return;
  const short movement = m_Actions.row(action).Movement_Description();
  if (movement == 0) return;
  if (movement < 0 || movement >= m_MovementCount) {
    aiReport("AI: ACTIONS.txt row %d: Movement_Description %d is not a row of MOVEMENT.txt (%d rows)\n", action,
             movement, m_MovementCount);
    return;
  }
  short field = 0;
  SceneEntity* from = actionEntity(row, &field);
  if (!from || !o.ENTITY_PTR) return;
  const MOVEMENT_TABLE m = m_Movements.row(movement);
  const float speed = m.Set_XZ_Vel() / 100.0f;
  ZMatrix4 turn;
  turn.buildRotY(m_TargetAng * 0.0174533f);
  ZVec3 offset;
  turn.rotatePoint(ZVec3(m.Set_Rel_Pos_X(), m.Set_Rel_Pos_Y(), m.Set_Rel_Pos_Z()), offset);
  // The rotated offset's x goes to z and its z to x.
  const ZVec3 start = from->getPosition() + ZVec3(offset.z, offset.y, offset.x);
  AddProjectile(speed, parameter - 1, o.ENTITY_PTR, start, m_TargetPos);
}

void CAIManager::entityCode(int code, OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row) {
  SceneEntity* e = o.ENTITY_PTR;
  if (!e) return;
  switch (code) {
    case 3: e->deactivateAI(); break;
    case 4: e->activate(); break;
    case 19:
    case 20:
      if (CharacterActorEntity* c = dynamic_cast<CharacterActorEntity*>(e)) c->mf_setApplyGravity(code == 19);
      break;
    case 21: {
      const ZMatrix4& r = e->getRotation();
      e->setPosition(e->getPosition() + r.getSideVec() * 0.0f + r.getUpVec() * 0.0f + r.getForwardVec() * -50.0f);
      break;
    }
    case 42: e->getPosition().x += parameter; break;
    case 45: {
      ZMatrix4 m;
      m.buildRotY(static_cast<float>(parameter) * 3.14159f / 180.0f);
      e->setRotation(m);
      break;
    }
    case 48:
      if (o.LastCollide) {
        ZVec3 d = horizontalTo(e->getPosition(), o.LastCollide->getPosition());
        e->setDirection(d);
      }
      break;
    case 52:
    case 53: {
      RWObjectEntity* object = dynamic_cast<RWObjectEntity*>(e);
      if (!object) break;
      const int action = row.Action_Description();
      const short field = actionOk(action) ? m_Actions.row(action).Attachment_Entity() : 0;
      if (!entityRowOk(field)) {
        aiReport("AI: function code %d: Attachment_Entity %d is not a row of Entities.txt (%d rows)\n", code, field,
                 m_EntityCount);
        break;
      }
      const ZSizedString<64> light(m_Entities.row(field).Internal_Name().c_str());
      if (code == 52)
        object->useLight(light);
      else
        object->dontUseLight(light);
      break;
    }
    case 62:
      if (LightEntity* light = dynamic_cast<LightEntity*>(e)) light->setDirty(true);
      break;
    case 63:
      if (RwLightEntity* light = dynamic_cast<RwLightEntity*>(e)) {
        light->setActiveAtomics((parameter & 0x1) != 0);
        light->setActiveWorld((parameter & 0x2) != 0);
      }
      break;
    case 66: {
      const float f = parameter / 100.0f;
      const ZVec3 v = e->getVel();
      if (std::fabs(f * v.length()) < 1000.0f) e->setVel(v * f);
      break;
    }
    case 67:
      if (RWCharacterActorEntity* c = dynamic_cast<RWCharacterActorEntity*>(e))
        c->setScaleVel(ZVec3(0.0f, parameter / 100.0f, 0.0f));
      break;
    case 68:
    case 113:
      if (RWCharacterActorEntity* c = dynamic_cast<RWCharacterActorEntity*>(e)) c->setScaleVel(ZVec3(0.0f, 0.0f, 0.0f));
      e->setScale(code == 68 ? ZVec3(1.0f, parameter / 100.0f, 1.0f) : ZVec3(parameter / 100.0f, 1.0f, 1.0f));
      break;
    case 71: e->getScale().y += parameter / 100.0f; break;
    case 85: e->setfCollisionPower(parameter); break;
    case 90: e->setBoundingVolume(nullptr, false); break;
    case 91: {
      ZVec3 v = e->getVel();
      v.y += parameter / 100.0f;
      e->setVel(v);
      break;
    }
    case 93:
      if (RWObjectEntity* object = dynamic_cast<RWObjectEntity*>(e))
        object->setUVAnimationWrapRate(clampUnit(parameter / 10000.0f));
      break;
    case 94:
    case 95: {
      const float rate = parameter / 100.0f;
      if (e->getType() == SceneEntity::ENTITY_CHARACTER) {
        if (RWCharacterActorEntity* c = dynamic_cast<RWCharacterActorEntity*>(e)) {
          if (code == 94)
            c->fadeOut(rate);
          else
            c->fadeIn(rate);
        }
      } else if (RWObjectEntity* object = dynamic_cast<RWObjectEntity*>(e)) {
        if (code == 94)
          object->fadeOut(rate);
        else
          object->fadeIn(rate);
      }
      break;
    }
    case 101:
      if (RWObjectEntity* object = dynamic_cast<RWObjectEntity*>(e))
        object->startTextureAnim(clampUnit(parameter / 100.0f));
      break;
    case 102: {
      short field = 0;
      SceneEntity* other = actionEntity(row, &field);
      if (!other) break;
      ZVec3 d = horizontalTo(other->getPosition(), e->getPosition());
      other->setDirection(d);
      break;
    }
    case 106:
      if (RWObjectEntity* object = dynamic_cast<RWObjectEntity*>(e)) {
        if (parameter > 100)
          object->setChannelValue(1, clampUnit((parameter - 100) / 100.0f));
        else
          object->setChannelValue(0, clampUnit(parameter / 100.0f));
      }
      break;
    case 109:
      if (parameter == 0)
        e->setType(SceneEntity::ENTITY_UNKNOWN);
      else if (parameter == 1)
        e->setProperties(0x400008u);
      break;
    case 111: {
      CollisionSphere* sphere = SRB_NEW CollisionSphere;
      sphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
      sphere->setRadius(parameter);
      e->setBoundingVolume(sphere, false);
      break;
    }
    default:
      break;
  }
}

#if !defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's DoAction is in AIActionsEarly.cpp.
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
#endif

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

// Function codes 15 to 18, the same in every build's DoFunction: pad
// steering (normal, slow, along a wall) and the speed steps that go with it.
void CAIManager::steerByPad(OBJECT_BLOCK& o, short code) {
  switch (code) {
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
    default: break;
  }
}

#if !defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's DoFunction is in AIActionsEarly.cpp.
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
    case 15:
    case 16:
    case 17:
    case 18: steerByPad(o, code); break;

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

    // The current entity (and for 102 the action's entity).
    case 3:
    case 4:
    case 19:
    case 20:
    case 21:
    case 42:
    case 45:
    case 48:
    case 52:
    case 53:
    case 62:
    case 63:
    case 66:
    case 67:
    case 68:
    case 71:
    case 85:
    case 90:
    case 91:
    case 93:
    case 94:
    case 95:
    case 101:
    case 102:
    case 106:
    case 109:
    case 111:
    case 113:
      entityCode(code, o, parameter, row);
      break;

    case 5: StopDialog(); break;
    case 92: m_dialogReposition = 0; break;

    // Health, coins, canisters and the scare challenge.
    case 11:
    case 12: healthCode(code, parameter); break;
    case 24:
    case 39:
    case 74:
    case 75: countCode(code, parameter); break;
    case 73:
    case 76:
    case 77:
    case 78: scareCode(code, parameter); break;

    // The held object.
    case 13: {
      short field = 0;
      ObjectEntity* object = dynamic_cast<ObjectEntity*>(actionEntity(row, &field));
      HUDManager* hud = HUDManager::existingInstance();
      if (object && hud) hud->updateHeldObject(object->getResourceReference().getAsChar());
      break;
    }
    case 14:
      m_HUD.Inventory = -1;
      if (HUDManager* hud = HUDManager::existingInstance()) hud->updateHeldObject(nullptr);
      break;

    case 22:
      if (o.LastCollide) {
        o.LastCollide->deactivateAI();
        o.LastCollide = nullptr;
      }
      break;

    // Music.
    case 27: SetMusicVolume(parameter); break;
    case 103: BumpMusicPitch(parameter); break;

    case 29: g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR = true; break;
    case 30: g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR = false; break;

    // The ambient light.
    case 40:
      FlagChangeAmbient = 1;
      AmbientChangeRed = AmbientChangeGreen = AmbientChangeBlue = parameter / 100.0f;
      break;
    case 41: FlagChangeAmbient = 2; break;

    // The level's end and the screen fades.
    case 43:
    case 60:
    case 61: endLevelCode(code, parameter); break;
    case 58:
    case 59:
      if (g_pQuimblesGame) g_pQuimblesGame->setFadeMode(code == 58 ? 4 : 0);
      break;

    case 47: pushPathFollower(o, parameter); break;
    case 70: particleCode(o, parameter, row); break;
    case 81: bounceCode(o, parameter, row); break;
    case 96:
    case 97:
    case 98: circlingCode(code, o, parameter, row); break;
    case 99:
    case 100: projectileCode(code, o, parameter, row); break;

    case 82:
      if (parameter >= 0 && parameter <= 3) {
        HUDManager* hud = HUDManager::existingInstance();
        if (QuimblesHUDButton* button = hud ? hud->getButton(parameter) : nullptr) button->highlightButton();
      }
      break;
    case 83:
      VXD_FD_WARN = 2812329.0f;
      VXD_FD = 2322576.0f;
      VXD_MD = 580644.0f;
      VXD_ND = 90000.0f;
      break;

    // Zones: rendering (87) and evolving (88) of a zone of the name table.
    case 87:
    case 88: {
      const int index = std::abs(static_cast<int>(parameter));
      Level* level = Level::existingInstance();
      if (index < 1 || index >= kZoneNames || !level) break;
      Zone* zone = level->findZone(ZSizedString<32>(zonenames[index]));
      if (!zone) break;
      if (code == 87)
        zone->setRendering(parameter > 0);
      else
        zone->setEvolving(parameter > 0);
      break;
    }

    // The follow camera.
    case 107:
      if (StandardCamera* follow = followCamera()) {
        follow->setCameraMode(StandardCamera::kFirstPersonMode);
        turn_firstpersoncamera = true;
      }
      break;
    case 108:
      if (firstpersoncamera || turn_firstpersoncamera) {
        if (StandardCamera* follow = followCamera()) {
          follow->setCameraMode(StandardCamera::kAutoMode);
          firstpersoncamera = turn_firstpersoncamera = false;
        }
      }
      break;
    case 110:
      if (StandardCamera* follow = followCamera()) follow->resetToBehind();
      break;

    case 112: {
      float speed = overall_anim_spped_percent + parameter;
      if (speed < 50.0f) speed = 50.0f;
      if (speed > 300.0f) speed = 300.0f;
      overall_anim_spped_percent = speed;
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
      break;
  }
}
#endif

// ---- the other parts of an action: the row checks ----------------------------------------------
//
// Conversations live in AIDialog.cpp. Generation and attaching live in
// AIPlacement.cpp, animation, camera and particle rows in AIShow.cpp,
// movement rows in AIMovement.cpp.

