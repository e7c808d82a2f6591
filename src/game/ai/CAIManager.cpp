#include "CAIManager.h"

#include <cstring>

#include <cstdarg>
#include <cstdio>

#include "AITriggerCheck.h"
#include "AudioStream_Base.h"
#include "CharacterActorEntity.h"
#include "CollisionPrimitive.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "Level.h"
#include "MovementResolver.h"
#include "QuimblesTROV.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "ScriptVM.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "ZController.h"
#include "ZCore.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "eesif.h"

// ---- soundFadeType ------------------------------------------------------------

void soundFadeType::reset() {
  m_currentPercent = m_destPercent = m_startPercent = 1.0f;
  m_endTime = m_startTime = -1;
}

void soundFadeType::start(float dest, int now, int duration) {
  // Values a designer's data can give are reported and kept in range,
  // never trapped on.
  if (duration <= 0) {
    ZCore::dprintf("soundFadeType: duration > 0 (%d): 1 ms\n", duration);
    duration = 1;
  }
  if (dest < 0.0f) {
    ZCore::dprintf("soundFadeType: destPercent >= 0.0f (%g): 0\n", static_cast<double>(dest));
    dest = 0.0f;
  }
  if (dest > 1.0f) {
    ZCore::dprintf("soundFadeType: destPercent <= 1.0f (%g): 1\n", static_cast<double>(dest));
    dest = 1.0f;
  }
  m_startTime = now;
  m_endTime = now + duration;
  m_startPercent = m_currentPercent;
  m_destPercent = dest;
}

void soundFadeType::update(int now) {
  const float t = static_cast<float>(now - m_startTime) / static_cast<float>(m_endTime - m_startTime);
  m_currentPercent = m_startPercent + t * (m_destPercent - m_startPercent);
  if (m_destPercent < m_startPercent) {
    if (m_currentPercent < m_destPercent) m_currentPercent = m_destPercent;
  } else if (m_currentPercent > m_destPercent) {
    m_currentPercent = m_destPercent;
  }
}

void soundFadeType::end() {
  m_currentPercent = m_startPercent = m_destPercent;
  m_endTime = m_startTime = -1;
}

// ---- process-wide values --------------------------------------------------------------------

const uint32_t eOBJECT_EVENT_STATE_CHANGE = 0x1;
const uint32_t eOBJECT_EVENT_REMOVE = 0x2;
const uint32_t eOBJECT_EVENT_INITIALIZE = 0x4;
const uint32_t eOBJECT_EVENT_APPLY_JOYSTICK_NORMAL = 0x8;
const uint32_t eOBJECT_EVENT_APPLY_JOYSTICK_SLOW = 0x10;
const uint32_t eOBJECT_EVENT_APPLY_JOYSTICK_WALL = 0x20;
const uint32_t eOBJECT_EVENT_APPLY_MOVEMENT = 0x40;
const uint32_t eOBJECT_EVENT_TIMER_EXPIRED = 0x80;
const uint32_t eOBJECT_EVENT_COLLISION = 0x100;
const uint32_t eOBJECT_EVENT_DECOMMISSION = 0x200;

t_ENTITY_LOOKUP EntityLookUp[MAX_ENTITY_LOOKUP];
short globalAIVariable[MAX_GLOBAL_AI_VARIABLES];
unsigned int VEXFrameCounter = 0;
SceneEntity* p_Torvey = nullptr;
int g_random = 0;
int healthAdjustedThisFrame = 0;
bool firstTimeHack = true;
bool firstpersoncamera = false;
bool turn_firstpersoncamera = false;
bool dialogJustEnded = false;
bool g_AI_DLG_init = false;
bool scare_challenge_started = false;
float overall_anim_spped_percent = 100.0f;
bool storyCameraOn = false;
// FlagChangeAmbient, PulsingLightTimer and the AmbientChange colour are
// defined with the light entity that reads them (LightEntity.cpp).
float VXD_FD_WARN = 722500.0f;
float VXD_FD = 640000.0f;
float VXD_MD = 250000.0f;
float VXD_ND = 90000.0f;
char debugString[256];
float SLOW_MOVEMENT = 0.07f;
float MEDIUM_MOVEMENT = 0.175f;
float FAST_MOVEMENT = 0.7f;
bool overrideJoystick = false;
uint32_t OldGlobalEvents = 0;
int cheat_level = 0;
ZVec3 ledge_pt1;
ZVec3 ledge_pt2;

void aiReport(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  ZCore::debugWrite(line);
}

// ---- the manager -------------------------------------------------------------------------------

namespace {

// The AI globals every level start (and the test teardown) puts back.
void resetLevelGlobals() {
  firstTimeHack = true;
  healthAdjustedThisFrame = 0;
  firstpersoncamera = turn_firstpersoncamera = false;
  dialogJustEnded = false;
  scare_challenge_started = false;
  overall_anim_spped_percent = 100.0f;
  FlagChangeAmbient = PulsingLightTimer = 0;
  AmbientChangeRed = AmbientChangeGreen = AmbientChangeBlue = 0.0f;
  VXD_FD_WARN = 722500.0f;
  VXD_FD = 640000.0f;
  VXD_MD = 250000.0f;
  VXD_ND = 90000.0f;
}

}  // namespace

CAIManager* CAIManager::m_pInstance = nullptr;

CAIManager* CAIManager::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW CAIManager;
  return m_pInstance;
}

void CAIManager::destroyInstanceForTest() {
  if (m_pInstance) {
    delete m_pInstance;
    m_pInstance = nullptr;
  }
  std::memset(static_cast<void*>(EntityLookUp), 0, sizeof EntityLookUp);
  std::memset(globalAIVariable, 0, sizeof globalAIVariable);
  VEXFrameCounter = 0;
  p_Torvey = nullptr;
  g_random = 0;
  resetLevelGlobals();
  g_AI_DLG_init = false;
  storyCameraOn = false;
  debugString[0] = 0;
  SLOW_MOVEMENT = 0.07f;
  MEDIUM_MOVEMENT = 0.175f;
  FAST_MOVEMENT = 0.7f;
  overrideJoystick = false;
  OldGlobalEvents = 0;
  cheat_level = 0;
  ledge_pt1 = ZVec3();
  ledge_pt2 = ZVec3();
}

CAIManager::CAIManager()
    : m_DB(nullptr),
      m_sDB(nullptr),
      m_LevelScripts(nullptr),
      m_ObjectList(nullptr),
      m_BankHandle(nullptr),
      m_numBankHandles(0),
      m_numIOPStreamFiles(0),
      m_AmbBankHandle(nullptr),
      m_AmbMIDIFile(nullptr),
      m_numAmbRows(0) {
  std::memset(static_cast<void*>(m_iopStreamFile), 0, sizeof m_iopStreamFile);
  resetForTest();
  m_HUD = HUD_DATA{};
  m_DialogInfo = DIALOG_INFO{};
  m_TargetPos = ZVec3();
  m_TargetDistMax = m_TargetAng = 0.0f;
  m_GlobalEvents = 0;
  m_JoyX = m_JoyY = m_JoypadSpeed = m_JoypadDirection = 0.0f;
  m_RumbleLevel = -1;
  m_dialogReposition = 1;
  m_lastPlayingMusic_ID = 0;
  InitAI();
}

// The manager lives for the whole run; deleting it (tests) releases its
// buffers but leaves the sound alone, whose level end is FreeAI's.
CAIManager::~CAIManager() { releaseLevelBuffers(); }

void CAIManager::clearTables() {
  m_DBSize = 0;
  m_ActionsCount = m_ObjGenCount = m_ScriptFilesCount = m_ScriptListCount = m_AnimDesCount = 0;
  m_AnimListCount = m_CutSceneCount = m_EntityCount = m_FacialCount = m_LipSyncCount = 0;
  m_MovementCount = m_TriggerCount = m_AmbListCount = m_AmbSoundsCount = m_MusicCount = 0;
  m_SndBankCount = m_SndDesCount = m_SndListCount = m_SurfaceSndCount = m_StateDesCount = 0;
  m_StateTableCount = m_VariableTriggerCount = m_VariableActionCount = m_CameraCount = m_ParticleCount = 0;
  m_Actions = {};
  m_ObjGen = {};
  m_ScriptFiles = {};
  m_ScriptList = {};
  m_AnimDes = {};
  m_AnimList = {};
  m_CutScenes = {};
  m_Entities = {};
  m_Facials = {};
  m_LipSync = {};
  m_Movements = {};
  m_Triggers = {};
  m_AmbList = {};
  m_AmbSounds = {};
  m_Music = {};
  m_SndBanks = {};
  m_SndDes = {};
  m_SndList = {};
  m_SurfaceSnd = {};
  m_StateDes = {};
  m_StateTable = {};
  m_VariableTriggers = {};
  m_VariableActions = {};
  m_Cameras = {};
  m_Particle = {};
}

void CAIManager::InitAI() {
  // What a level that was not ended still holds goes first: the pointers
  // below are about to be nulled. Only the buffers: the sound's level end
  // (FreeSoundMem) is the session's, and the level start comes after the
  // level's sound package has been read.
  releaseLevelBuffers();
  m_DialogState = 0;
  m_bLoaded = false;
  m_numObjectsInUse = 0;
  m_CurrentObject = 0;
  m_ObjectLastIndex = 0;

  m_HUD.HUDStatusOld = m_HUD.HUDStatus = 0;
  m_HUD.Health = 5;
  m_HUD.Lives = static_cast<int16_t>(SRBMemcard::instance()->getSavedGameData()->lives & 0xFFFF);
  m_HUD.Screams = m_HUD.Canisters = m_HUD.Scares = m_HUD.Siren = 0;
  m_HUD.Timer = m_HUD.FastestTime = -1;

  std::memset(globalAIVariable, 0, sizeof globalAIVariable);

  m_DebugMenu = m_DebugMenu_Object = m_DebugMenu_Global = 0;
  m_DebugTimer = 2.0f;

  m_SpawnName = "spawn00";
  InitBounce();
  InitProjectile();
  m_lastPlayingMusicVol = 127;
  m_debugNumSoundSlotsUsed = 0;

  Level* level = Level::existingInstance();
  p_Torvey = level ? level->findSceneEntity(ZSizedString<64>("torvo")) : nullptr;

  resetLevelGlobals();
  m_TopScareFlg = 0;
}

void CAIManager::FreeAI() {
  // The sound first, while the sound slots' table rows still lie in the
  // database.
  FreeSoundMem();
  releaseLevelBuffers();
}

void CAIManager::releaseLevelBuffers() {
  // Nothing may move a level's entity once its AI ends; what the AI
  // generated and no zone took goes with it (the level start's reset and
  // the destructor too).
  InitBounce();
  InitProjectile();
  freeGenerated();
  delete[] m_ObjectList;
  m_ObjectList = nullptr;
  delete[] m_DB;
  m_DB = nullptr;
  delete[] m_LevelScripts;
  m_LevelScripts = nullptr;
  FreeDialogMem();
  delete[] m_BankHandle;
  m_BankHandle = nullptr;
  m_numBankHandles = 0;
  // IOP memory of a level whose sound end did not run (FreeSoundMem gives
  // it back and nulls it first otherwise).
  for (int i = 0; i < m_numIOPStreamFiles && i < MAX_IOP_STREAM_FILES; ++i)
    if (m_iopStreamFile[i].ptr) sceSifFreeIopHeap(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_iopStreamFile[i].ptr)));
  std::memset(static_cast<void*>(m_iopStreamFile), 0, sizeof m_iopStreamFile);
  m_numIOPStreamFiles = 0;
  for (int row = 0; m_AmbMIDIFile && row < m_numAmbRows; ++row)
    if (m_AmbMIDIFile[row]) sceSifFreeIopHeap(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_AmbMIDIFile[row])));
  delete[] m_AmbMIDIFile;
  m_AmbMIDIFile = nullptr;
  delete[] m_AmbBankHandle;
  m_AmbBankHandle = nullptr;
  m_numAmbRows = 0;
  std::memset(static_cast<void*>(m_PlayingAmb), 0, sizeof m_PlayingAmb);
  clearTables();
  m_bLoaded = false;
  m_numObjectsInUse = 0;
  m_CurrentObject = 0;
  m_ObjectLastIndex = 0;
}

OBJECT_BLOCK* CAIManager::objectOf(SceneEntity* entity) const {
  if (!entity || !m_ObjectList) return nullptr;
  const uint32_t i = entity->IndexOfObjectBlock;
  if (i >= static_cast<uint32_t>(MAX_OBJECTS)) return nullptr;
  OBJECT_BLOCK& o = m_ObjectList[i];
  return (o.STATUS != 0 && o.ENTITY_PTR == entity) ? &o : nullptr;
}

// ---- objects --------------------------------------------------------------------------------

void CAIManager::InitObjects() {
  delete[] m_ObjectList;
  m_ObjectList = SRB_NEW OBJECT_BLOCK[MAX_OBJECTS];
  std::memset(static_cast<void*>(m_ObjectList), 0, sizeof(OBJECT_BLOCK) * MAX_OBJECTS);
  m_ObjectLastIndex = 0;
  m_numObjectsInUse = 0;
  std::memset(static_cast<void*>(EntityLookUp), 0, sizeof EntityLookUp);
  for (int i = 0; i < MAX_OBJECTS; ++i) m_ObjectList[i].STATUS = 0;

  Level* level = Level::existingInstance();
  int rows = m_EntityCount;
  if (rows > MAX_ENTITY_LOOKUP) {
    aiReport("AI: Entities.txt has %d rows; rows from %d on are ignored\n", rows, MAX_ENTITY_LOOKUP);
    rows = MAX_ENTITY_LOOKUP;
  }
  for (int r = 1; r < rows; ++r) {
    const ENTITIES_TABLE row = m_Entities.row(r);
    const int type = row.type();
    if (type == 4 || type == 5) {
      const char* holder = type == 4 ? "ambentity" : "musicentity";
      SceneEntity* e = level ? level->findSceneEntity(ZSizedString<64>(holder)) : nullptr;
      if (!e && level) {
        e = SRB_NEW SceneEntity;
        e->setName(holder);
        e->setProperties(e->getProperties() | SceneEntity::PROPERTY_HIDDEN | SceneEntity::PROPERTY_STATIC);
        level->getEntityList()->addSceneEntity(e);
      }
      if (e) AddObject(static_cast<short>(r), e);
    }
    SceneEntity* e = level ? level->findSceneEntity(ZSizedString<64>(row.Internal_Name().c_str())) : nullptr;
    if (!e) continue;
    for (int k = 0; k < m_StateTableCount; ++k) {
      if (m_StateTable.row(k).entity() == r) {
        AddObject(static_cast<short>(r), e);
        EntityLookUp[r].objectBlockIndex = static_cast<short>(e->IndexOfObjectBlock);
        break;
      }
    }
    EntityLookUp[r].sceneEntity = e;
  }
}

bool CAIManager::objectSpaceLeft() {
  if (m_numObjectsInUse < MAX_OBJECTS) return true;
  aiReport("*** Ran out of Object space.\n");
  return false;
}

void CAIManager::AddObject(short row, SceneEntity* entity) {
  if (!m_ObjectList || !entity) return;
  // A full array (rows that generate on every object of a full walk meet
  // it on every pass) needs no search of its 1000 slots.
  if (!objectSpaceLeft()) return;
  // Slot 0 anchors the walk: while any object is in use it is not handed
  // out again.
  int i = m_numObjectsInUse == 0 ? 0 : 1;
  while (i < MAX_OBJECTS && m_ObjectList[i].STATUS != 0) ++i;
  if (i == MAX_OBJECTS) {
    aiReport("*** Ran out of Object space.\n");
    return;
  }
  entity->IndexOfObjectBlock = static_cast<uint32_t>(i);
  OBJECT_BLOCK& o = m_ObjectList[i];
  std::memset(static_cast<void*>(&o), 0, sizeof o);
  o.ENTITY = row;
  o.STATUS = 1;
  o.ENTITY_PTR = entity;
  o.timer = -1;
  o.EVENT = eOBJECT_EVENT_INITIALIZE;
  if (m_numObjectsInUse == 0 && i == 0) {
    // The first object of the walk links to itself.
    o.NLINK = 0;
    o.PLINK = 0;
    m_ObjectLastIndex = 0;
  } else {
    o.NLINK = 0;
    m_ObjectList[m_ObjectLastIndex].NLINK = static_cast<short>(i);
    o.PLINK = m_ObjectLastIndex;
    m_ObjectLastIndex = static_cast<short>(i);
  }
  ++m_numObjectsInUse;
}

void CAIManager::RemoveObject(short slot) {
  if (!m_ObjectList || slot < 0 || slot >= MAX_OBJECTS) return;
  OBJECT_BLOCK& o = m_ObjectList[slot];
  if (o.STATUS == 0) return;
  if (slot != 0) {
    // Slot 0 stays in the chain as its anchor; any other slot is unlinked.
    const short p = o.PLINK;
    const short n = o.NLINK;
    m_ObjectList[p].NLINK = n;
    m_ObjectList[n].PLINK = p;
    if (m_ObjectLastIndex == slot) m_ObjectLastIndex = p;
  }
  if (!(o.EVENT & eOBJECT_EVENT_DECOMMISSION) && o.ENTITY_PTR) o.ENTITY_PTR->deactivateAI();
  o.STATUS = 0;
  --m_numObjectsInUse;
}

// ---- the frame ----------------------------------------------------------------------------------

void CAIManager::Evolve() {
  ++VEXFrameCounter;
  m_HUD.HUDStatusOld = m_HUD.HUDStatus;
  m_HUD.HUDStatus = 0;
  VexStartTimer(21);
  ProcessStates();
  VexStopTimer(21);
  MonitorHUD();
  MonitorAmbientSound();
  MonitorSounds();
  MonitorMusic();
#if !defined(QUIMBLES_OLDER)
  QuimblesTROV::instance()->evolve();
#endif
  MonitorBounce();
  MonitorProjectile();
  DoDebug();
}

void CAIManager::EvolveFadeOut() {
  MonitorAmbientSound();
  MonitorSounds();
  MonitorMusic();
#if !defined(QUIMBLES_OLDER)
  QuimblesTROV::instance()->evolve();
#endif
}

void CAIManager::sweepStateRows(OBJECT_BLOCK& o, int s, int parent) {
  if (!stateDesOk(s)) return;
  const STATE_DESCRIPTION_TABLE des = m_StateDes.row(s);
  int first = des.firstIndex();
  int last = des.lastIndex();
  if (first < 1) first = 1;  // row 0 is never tested
  if (last > m_StateTableCount - 1) last = m_StateTableCount - 1;
  // The object's entity row, state and entity stay the same through the
  // sweep (a state change is applied after both sweeps).
  // The tables do not change during a pass.
  const short entityRow = o.ENTITY;
  const short current = o.CUR_STATE;
  SceneEntity* const entity = o.ENTITY_PTR;
  const AIRows<STATE_TABLE> states = m_StateTable;
  const AIRows<TRIGGER_TABLE> triggers = m_Triggers;
  const int triggerCount = m_TriggerCount;
  for (int k = first; k <= last; ++k) {
    const STATE_TABLE row = states.row(k);
    if (row.entity() != entityRow) continue;
    const short rowState = row.Current_State();
    if (!(rowState == current || (parent != 0 && rowState == parent))) continue;
    // The state row's trigger (CheckTrigger with the row, for this object's
    // entity).
    const int t = row.Trigger_Description();
    if (t < 0 || t >= triggerCount) {
      badTriggerRow(t);
      continue;
    }
#if defined(QUIMBLES_VARIANT_OLD)
    (void)entity;
    if (!CheckTrigger(triggers.row(t))) continue;
#else
    if (!testTrigger(triggers.row(t), entity)) continue;
#endif
    // The action may have removed the array (never in this code) or the
    // current object stays the same slot: o stays valid.
    o.LAST_TRIG = row.Trigger_Description();
    // Lines are formatted only for an object that logs them.
    if (logs(4) && triggerOk(row.Trigger_Description())) {
#if defined(QUIMBLES_VARIANT_OLD)
      // The older trigger records carry no name: the row number stands for it.
      std::snprintf(debugString, sizeof debugString, "Trigger Description %d true\n", row.Trigger_Description());
#else
      std::snprintf(debugString, sizeof debugString, "Trigger Description %s true\n",
                    m_Triggers.row(row.Trigger_Description()).Name().c_str());
#endif
      AI_LOG(4, debugString);
    }
    DoAction(row);
    o.LAST_ACT = row.Action_Description();
#if defined(QUIMBLES_VARIANT_EARLY)
    // The oldest build plays the row's sound effect, unplaced, at full
    // volume each time the row fires.
    if (row.SFX() != 0) PlaySFX(row.SFX(), 127);
#else
    if (row.SFX() != 0) CreateSoundObject(row.SFX());
#endif

    const short exitState = row.Exit_State();
    if (exitState > 0 && (exitState != o.CUR_STATE || row.Current_State() == o.CUR_STATE)) {
      if (!stateDesOk(exitState)) {
        aiReport("AI: STATES.txt row %d: Exit_State %d is not a row of STDES.TXT (%d rows)\n", k, exitState,
                 m_StateDesCount);
        continue;
      }
      if ((o.EVENT & eOBJECT_EVENT_STATE_CHANGE) && logs(1)) {
        std::snprintf(debugString, sizeof debugString, "Multiple state changes. %d - %s  and %d - %s\n",
                      o.NEW_STATE, m_StateDes.row(o.NEW_STATE).Name().c_str(), exitState,
                      m_StateDes.row(exitState).Name().c_str());
        AI_LOG(1, debugString);
      }
      if (logs(1)) {
        std::snprintf(debugString, sizeof debugString, "State change %d - %s to %d - %s\n", o.CUR_STATE,
                      m_StateDes.row(o.CUR_STATE).Name().c_str(), exitState,
                      m_StateDes.row(exitState).Name().c_str());
        AI_LOG(1, debugString);
      }
      o.EVENT |= eOBJECT_EVENT_STATE_CHANGE;
      o.NEW_STATE = exitState;
      if (m_CurrentObject == 0 && firstpersoncamera) {
        SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
        StandardCamera* follow =
            cameras ? dynamic_cast<StandardCamera*>(cameras->getpDefaultCamera()) : nullptr;
        if (follow) {
          follow->setCameraMode(StandardCamera::kAutoMode);
          firstpersoncamera = false;
        }
      }
    }
  }
}

void CAIManager::ProcessStates() {
  if (firstTimeHack) {
    firstTimeHack = false;
    HUDManager* hud = HUDManager::existingInstance();
    if (hud && hud->get_HUDTimer()) hud->get_HUDTimer()->Show(false);
  }
  m_RumbleLevel = -1;
  g_random = ZRandInt() % 100;
  overrideJoystick = false;
  m_dialogReposition = 1;
  if (--healthAdjustedThisFrame < 0) healthAdjustedThisFrame = 0;
  if (turn_firstpersoncamera) {
    firstpersoncamera = true;
    turn_firstpersoncamera = false;
  }
  SetGlobalEvents();
  dialogJustEnded = false;
  if (m_DialogState) {
    MonitorDialog();
    if (!m_DialogState) dialogJustEnded = true;
  }

  if (m_ObjectList && m_numObjectsInUse > 0) {
    m_CurrentObject = 0;
    // Every object in use is visited once, so a walk of more steps than
    // slots cannot happen; the bound only keeps a broken chain finite.
    for (int steps = 0; steps <= MAX_OBJECTS; ++steps) {
      OBJECT_BLOCK& o = m_ObjectList[m_CurrentObject];
      if (o.ENTITY_PTR && o.STATUS != 0 && !o.inDialog) {
        SceneEntity* e = o.ENTITY_PTR;
        // Timer.
        if (o.timer > 0) {
          if (--o.timer <= 0) o.EVENT |= eOBJECT_EVENT_TIMER_EXPIRED;
        } else {
          o.EVENT &= ~eOBJECT_EVENT_TIMER_EXPIRED;
        }
        // Collision bit.
        if (MovementResolver* mr = e->getMovementResolver()) {
          ZSListIterator<EntityCollisionResolve*>* ei = mr->getCollEntityIterator();
          ZSListIterator<PlanarCollisionResolve*>* pi = mr->getCollIterator();
          if (ei && pi) {
            ei->first();
            pi->first();
            if (ei->isDone() && pi->isDone())
              o.EVENT &= ~eOBJECT_EVENT_COLLISION;
            else
              o.EVENT |= eOBJECT_EVENT_COLLISION;
          } else {
            o.EVENT &= ~eOBJECT_EVENT_COLLISION;
          }
        }
        if (e->getbCollisionResult())
          o.collisionCount = 0;
        else if (o.collisionCount < 60)
          ++o.collisionCount;

        // State rows: the parent state's, then the own state's.
        const int parent = stateDesOk(o.CUR_STATE) ? m_StateDes.row(o.CUR_STATE).Parent() : 0;
        const int parentState = stateDesOk(parent) ? parent : 0;
        if (parentState != 0) sweepStateRows(o, parentState, parentState);
        sweepStateRows(o, o.CUR_STATE, parentState);

        const uint32_t joystick =
            eOBJECT_EVENT_APPLY_JOYSTICK_NORMAL | eOBJECT_EVENT_APPLY_JOYSTICK_SLOW | eOBJECT_EVENT_APPLY_JOYSTICK_WALL;
        if (o.EVENT & joystick) {
          if (CharacterActorEntity* c = dynamic_cast<CharacterActorEntity*>(o.ENTITY_PTR))
            c->mf_setApplyJoystick(true);
          ApplyJoystickMovementToEntity(o.ENTITY_PTR);
          o.EVENT &= ~joystick;
        }
        if (o.EVENT & eOBJECT_EVENT_APPLY_MOVEMENT) {
          ApplyMovementToEntity(o.ENTITY_PTR);
          o.EVENT &= ~eOBJECT_EVENT_APPLY_MOVEMENT;
        }
        if (o.EVENT & eOBJECT_EVENT_STATE_CHANGE) {
          o.CUR_STATE = o.NEW_STATE;
          o.EVENT &= ~eOBJECT_EVENT_STATE_CHANGE;
          o.EVENT |= eOBJECT_EVENT_INITIALIZE;
        }
        if (o.EVENT & eOBJECT_EVENT_REMOVE) {
          const int slot = m_CurrentObject;
          const short previous = o.PLINK;
          RemoveObject(static_cast<short>(slot));
          // The walk goes on with the removed object's successor; slot 0
          // stays in the chain and leads on itself.
          if (slot != 0) m_CurrentObject = previous;
        }
      }
      m_CurrentObject = m_ObjectList[m_CurrentObject].NLINK;
      if (m_CurrentObject == 0) break;
    }
    m_CurrentObject = 0;
  }

  if (m_RumbleLevel != -1) {
    if (ZController* pad = ZInputManager::instance()->getController(0))
      pad->setRumble(static_cast<float>(m_RumbleLevel));
  }
}

void CAIManager::resetForTest() {
  m_HUD = HUD_DATA{};
  m_MusicHandle = 0;
  m_musicActive = false;
  m_lastPlayingMusicVol = 0;
  m_musicPitch = 0;
  m_musicFade.reset();
  m_soundFade.reset();
  m_EffectType = -1;
  std::memset(static_cast<void*>(m_PlayingSounds), 0, sizeof m_PlayingSounds);
  m_debugNumSoundSlotsUsed = 0;
  delete[] m_BankHandle;
  m_BankHandle = nullptr;
  m_numBankHandles = 0;
  // The IOP memory of the tests' kernel goes with it: only forgotten here.
  std::memset(static_cast<void*>(m_iopStreamFile), 0, sizeof m_iopStreamFile);
  m_numIOPStreamFiles = 0;
  delete[] m_AmbMIDIFile;
  m_AmbMIDIFile = nullptr;
  delete[] m_AmbBankHandle;
  m_AmbBankHandle = nullptr;
  m_numAmbRows = 0;
  std::memset(static_cast<void*>(m_PlayingAmb), 0, sizeof m_PlayingAmb);
  m_MyPO = ZAudio::_PlayOptions();
}

void CAIManager::InitMusic() {
  m_musicActive = false;
  m_musicFade.reset();
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (si) {
    ZAudio::_PlayOptions po;
    si->fillDefaultPlayOptions(&po);
    po.m_looping = 1;
    m_MusicHandle = si->m_AudioStream->create(kMusicChunkSize, kMusicChunks, &po);
    ZASSERT(m_MusicHandle);
    si->m_AudioStream->setNormalFilePriority(m_MusicHandle, 60);
    si->m_AudioStream->setNeedyFilePriority(m_MusicHandle, 40);
    si->m_AudioStream->setNeedyUnfilledTriggerPercentage(m_MusicHandle, 49);
  }
  m_EffectType = -1;
  DoEffect(ZAudio::SNDLIB_EFFECT_TYPE_REVERB_ROOM_EMPTY_GARAGE, 20);
}

void CAIManager::DoEffect(int type, int mix) {
  // The level's end sets its effect too: no interface is made for it.
  ZAudio::SndInterface_Base* si = ZAudio::SndInterface_Base::instance();
  if (!si) return;
  if (type == m_EffectType) {
    si->effectModify(0, static_cast<ZAudio::s8>(mix));
    return;
  }
  si->effectDestroy(0);
  if (type != 0) {
    ZAudio::_effect e{static_cast<ZAudio::_e_EffectTypes>(type), static_cast<ZAudio::s8>(mix), {0, 0}, 0};
    si->effectCreate(0, &e);
  }
  m_EffectType = type;
}

void CAIManager::StartMusicFile(const char* file, int volumeStart) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  ZAudio::AudioStream_Base* streams = si->m_AudioStream;
  m_musicPitch = 0;
  streams->setPitchBend(m_MusicHandle, 0);
  streams->setLoop(m_MusicHandle, 1);
#if defined(QUIMBLES_VARIANT_EARLY)
  streams->playFile(file, m_MusicHandle, 0, 0, nullptr);
#else
  streams->playFile(file, m_MusicHandle, 0, 0, 0, nullptr);
#endif
  streams->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_MUSIC, volumeStart)));
  m_lastPlayingMusicVol = volumeStart;
  m_musicActive = true;
}

void CAIManager::StopMusic() {
  if (ZAudio::SndInterface_Base* si = Game_SndInterface::instance()) {
    si->m_AudioStream->purgeAll(m_MusicHandle);
    m_musicPitch = 0;
    si->m_AudioStream->setPitchBend(m_MusicHandle, 0);
  }
  m_musicActive = false;
  m_musicFade.reset();
}

void CAIManager::FadeMusic(double fraction, int ms) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!m_musicActive || !si) return;
  m_musicFade.start(static_cast<float>(fraction), static_cast<int>(si->getMillisecondTicks()), ms);
}

void CAIManager::MonitorMusic() {
  if (!m_musicFade.isFading()) return;
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  const int now = static_cast<int>(si->getMillisecondTicks());
  if (now >= m_musicFade.m_endTime) {
    m_musicFade.end();
    const int v = static_cast<int>(static_cast<float>(m_lastPlayingMusicVol) * m_musicFade.m_currentPercent);
    si->m_AudioStream->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_MUSIC, v)));
    return;
  }
  const int old = static_cast<int>(static_cast<float>(m_lastPlayingMusicVol) * m_musicFade.m_currentPercent);
  m_musicFade.update(now);
  const int v = static_cast<int>(static_cast<float>(m_lastPlayingMusicVol) * m_musicFade.m_currentPercent);
  if (v != old)
    si->m_AudioStream->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_MUSIC, v)));
}

void CAIManager::UpdateSoundSlider(GameSound::e_sndType t) {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  if (t == GameSound::SNDTYPE_MUSIC) {
    const int v = static_cast<int>(static_cast<float>(m_lastPlayingMusicVol) * m_musicFade.m_currentPercent);
    si->m_AudioStream->setVolume(m_MusicHandle, static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_MUSIC, v)));
  } else if (t == GameSound::SNDTYPE_FE_MUSIC) {
    si->m_AudioStream->setVolume(m_MusicHandle,
                                 static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, 127)));
  }
}

#if !defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's forms are in AISoundEarly.cpp.
namespace {
// Sound types that pause and resume with the game: all but the one-shots
// (2, 5) and the speech events (6).
bool pausable(const SOUND_OBJECT& s) {
  const int type = s.sd.p ? s.sd.Sound_Type() : 0;
  return type != 2 && type != 5 && type != 6;
}
}  // namespace

void CAIManager::PauseSound() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  for (SOUND_OBJECT& s : m_PlayingSounds) {
    if (!s.Enable || s.Status != 1 || !pausable(s)) continue;
    si->stop(s.Handle);
    s.Handle = 0;
  }
}

void CAIManager::ResumeSound() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  for (SOUND_OBJECT& s : m_PlayingSounds) {
    if (!s.Enable || s.Status != 1 || !pausable(s)) continue;
    ZAudio::_PlayOptions po = m_MyPO;
    po.m_bankHandle = (m_BankHandle && s.Bank >= 0 && s.Bank < m_numBankHandles) ? m_BankHandle[s.Bank] : 0;
    po.m_patchNum = s.Sound;
    po.m_vol = static_cast<ZAudio::s8>(GameSound::scaleVol(GameSound::SNDTYPE_SFX, s.Volume));
    po.m_azimuth = static_cast<ZAudio::u16>(s.Azimuth);
    po.m_use3dpos = 1;
    // A bank that did not load keeps handle 0: its sounds do not play, on
    // resume no more than at their start (the library refuses bank 0).
    s.Handle = po.m_bankHandle ? si->play(&po) : 0;
  }
}

// ---- the level's end: the sound side ------------------------------------------------

void CAIManager::StopAllSounds() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (!si) return;
  si->stopAll();
  for (SOUND_OBJECT& s : m_PlayingSounds) {
    if (!s.Enable) continue;
    s.Enable = 0;
    --m_debugNumSoundSlotsUsed;
  }
}
#endif

namespace {
// Most sound frames FreeSoundMem spends waiting for the music stream's
// cancelled items to end (each ends once its file read has; a read that
// never ends must not hang the level's end).
constexpr int kMusicDrainFrames = 1000000;
}  // namespace

void CAIManager::FreeSoundMem() {
  // Only an audio interface the game has started: a level's end never makes
  // one (it would stay behind, never started, after the level it ended).
  if (ZAudio::SndInterface_Base* si = ZAudio::SndInterface_Base::instance()) {
    StopAllAmbients();
    StopAllSounds();
    StopMusic();
    GameSound::instance()->gameFrame();
    for (int row = 1; row < m_numAmbRows; ++row) {
      if (m_AmbMIDIFile && m_AmbMIDIFile[row]) {
        sceSifFreeIopHeap(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_AmbMIDIFile[row])));
        m_AmbMIDIFile[row] = nullptr;
      }
      if (m_AmbBankHandle && m_AmbBankHandle[row]) si->removeBank(m_AmbBankHandle[row]);
    }
    for (int row = 1; m_BankHandle && row < m_numBankHandles; ++row)
      if (m_BankHandle[row]) si->removeBank(m_BankHandle[row]);
    int frames = 0;
    while (si->m_AudioStream->getNumItemsQueued(m_MusicHandle) > 0 && frames < kMusicDrainFrames) {
      GameSound::instance()->gameFrame();
      ++frames;
    }
    if (frames >= kMusicDrainFrames) ZCore::dprintf("AI: the music stream still has items queued at the level's end\n");
    for (int i = 0; i < m_numIOPStreamFiles && i < MAX_IOP_STREAM_FILES; ++i) {
      if (m_iopStreamFile[i].ptr)
        sceSifFreeIopHeap(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_iopStreamFile[i].ptr)));
      m_iopStreamFile[i] = IOP_STREAM_OBJECT{nullptr, 0};
    }
    m_numIOPStreamFiles = 0;
  }
#if defined(QUIMBLES_OLDER)
  QuimblesTROV::instance()->stop();
#else
  QuimblesTROV::instance()->stop(QuimblesTROV::PA_ANNOUNCER);
  QuimblesTROV::instance()->stop(QuimblesTROV::DIALOG);
#endif
  delete[] m_AmbBankHandle;
  m_AmbBankHandle = nullptr;
  // Data loaded while an interface was there is memory all the same.
  for (int row = 0; m_AmbMIDIFile && row < m_numAmbRows; ++row)
    if (m_AmbMIDIFile[row]) sceSifFreeIopHeap(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_AmbMIDIFile[row])));
  delete[] m_AmbMIDIFile;
  m_AmbMIDIFile = nullptr;
  m_numAmbRows = 0;
  delete[] m_BankHandle;
  m_BankHandle = nullptr;
  m_numBankHandles = 0;
  GameSound::instance()->unloadLevelWad();
  DoEffect(ZAudio::SNDLIB_EFFECT_TYPE_REVERB_ROOM_EMPTY_GARAGE, 20);
}
