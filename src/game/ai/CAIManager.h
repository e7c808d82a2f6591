// CAIManager: the AI manager. It runs a level's behaviour from the
// designers' tables.
//
// A level's behaviour is data: levels/<level>/<level>.ai holds 25 packed
// tables (AITables.h), read whole into one buffer and used where they lie
// (LoadStates, FindTable, FindTag; AIDatabase.cpp). Every named level entity
// that has state rows becomes an AI object: a slot of a fixed array of 1000
// OBJECT_BLOCK records, linked into a walk in the order of addition
// (InitObjects, AddObject, RemoveObject). Once per game frame, between the
// collision pass and the camera update, Evolve runs the object pass
// (ProcessStates): for each object it tests the state rows of its parent
// state and of its own state (CheckTrigger, AITriggers.cpp), runs the action
// of every row whose trigger fires (DoAction, AIActions.cpp), and enters the
// exit state of the last firing row at the end of the object's step; the
// pad steers the objects whose actions asked for it (the joystick step,
// AIJoystick.cpp). Then the monitors run: HUD signs (MonitorHUD,
// AIHUDMonitor.cpp), ambience, positional sounds, music, the speech player,
// pickups, projectiles and the debug overlay (DoDebug, AIDebug.cpp).
//
// During the closing fades EvolveFadeOut runs instead: the sound monitors
// and the speech player only.
//
// The walk. It starts at slot 0 and follows NLINK until it comes back to 0.
// To keep it complete and finite, slot 0 is the walk's anchor: while any
// object is in use slot 0 is never handed out again, and when slot 0's own
// object goes the slot stays in the chain (free, skipped) instead of being
// unlinked.
//
// Broken designer data never traps: every check prints its message (the
// "***" texts, or a line naming table, row and field) with ZCore::dprintf
// and takes a defined outcome, in every build. References out of their
// table mean "none".
//
// The sound side (music stream, fades, the positional-sound slots, pause
// and resume) keeps the forms the sound front end needs; the sound, music,
// ambience and dialogue tables' own operations grow in place. At the
// level's end FreeAI frees, besides the objects, the database, the scripts
// and the dialogue database, the level's sound memory (FreeSoundMem):
// positional sounds and music stopped, the banks of the sound tables
// removed, the music stream drained, both speech channels stopped, the
// level's sound package unloaded and the level's reverb set back. The sound
// operations reach the audio library only through
// Game_SndInterface::instance and leave it alone when there is none (a
// failed sound start-up); fades run on the library's millisecond clock.
//
// Main thread only; nothing is locked.
#pragma once
#include <cstdint>

#include "AITables.h"
#include "ZArray.h"
#include "GameSound.h"
#include "SndTypes.h"
#include "ZColor.h"
#include "ZGString.h"
#include "ZVec3.h"

class SceneEntity;
class CScript;
class HUDSpeechSystem;
class Zone;

// A timed fade of a volume fraction (0.0-1.0); idle when both times are -1.
struct soundFadeType {
  float m_currentPercent;
  int m_endTime;
  float m_destPercent;
  float m_startPercent;
  int m_startTime;

  soundFadeType() { reset(); }
  // Idle, all three fractions 1.0.
  void reset();
  // Fades from the current fraction to dest over duration ms (0 or less
  // counts as 1, reported; dest is kept within 0..1, reported).
  void start(float dest, int now, int duration);
  // The fraction at now (only while fading); never ends the fade.
  void update(int now);
  bool isFading() const { return m_startTime >= 0; }
  // The fraction becomes the destination; idle.
  void end();
};

// One positional-sound slot.
#if defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's slot: the sound starts when the slot is taken and
// fades between fixed radii; Handle 0 is a free slot.
struct SOUND_OBJECT {
  int Handle;
  int Bank;  // bank handle
  int Sound;
  ZVec3 Pos;
  float InnerRadius;
  float OuterRadius;
  int MaxVolume;
  int Reverb;
  SceneEntity* Entity;
};
#else
struct SOUND_OBJECT {
  char Enable;
  char Status;
  int Handle;
  int Bank;
  int Sound;
  SOUND_DESCRIPTION_TABLE sd;  // sd.p null: no description
  SceneEntity* Entity;
  ZVec3 Pos;
  short MaxVolume;
  short Azimuth;
  short Volume;
  float Dist;
};
#endif

// A vamp piece copied whole into IOP memory (ptr: its IOP address).
struct IOP_STREAM_OBJECT {
  uint8_t* ptr;
  int size;
};

// One ambient-loop slot.
struct AMB_SOUND_OBJECT {
  short Index;  // AMBLIST.txt row
  char Enable;
  char Status;  // 1 while its sequence plays
  int MIDIHandle;
  ZVec3 Pos;
  int Max_Volume;
};

// The AI's values for the HUD: the counts it shows, the sign bits of this
// and the previous frame, and the alarm request.
struct HUD_DATA {
  int16_t Screams;
  int16_t Health;
  int16_t Lives;
  uint16_t HUDStatus;
  uint16_t HUDStatusOld;
  int16_t Inventory;
  int16_t Canisters;
  int16_t Scares;
  int16_t Timer;
  int16_t FastestTime;
  int16_t Siren;
};

// The running conversation.
struct DIALOG_INFO {
  short cur_speech;
  short conversation;
  short speech_timer;
  uint8_t speech_timer_expired;
  uint8_t lipSyncOn;
  short prompt_state;
  SceneEntity* entity1;
  SceneEntity* entity2;
  short entity1Index;
  short entity2Index;
  SceneEntity* speakingEntity;
  ZVec3 initialPosition;
  ZVec3 initialDirection;
};

// One bouncing pickup: thrown from START with VEL (units per second), it
// bounces on the plane y = START.y until it rests.
struct BOUNCEOBJ {
  short STATUS;  // 1 moving, 0 free
  SceneEntity* ENTITY;
  ZVec3 START;
  ZVec3 VEL;
};

// One projectile: flies VEL units per frame along DELTA toward END and sets
// global AI variable GLOBAL to 1 on arrival.
struct PROJECTILE {
  int STATUS;  // 1 flying, 0 free
  SceneEntity* ENTITY;
  int GLOBAL;
  float VEL;
  ZVec3 DELTA;
  ZVec3 END;
  ZVec3 DELTA_TRACK;  // |trunc| of the distance left per axis, last frame
};

// One AI object.
struct OBJECT_BLOCK {
  short STATUS;  // 0 free, 1 in use
  short ENTITY;  // row of "Entities.txt"
  SceneEntity* ENTITY_PTR;
  SceneEntity* LastCollide;
  short CUR_STATE;
  short NEW_STATE;
  short HEALTH;
  uint8_t INVENTORY;
  uint8_t inDialog;
  uint32_t distanceToMainCharSet;
  short collisionCount;
  short timer;
  short PLINK;
  short NLINK;
  uint32_t EVENT;
  short entity_variable[4];
  int ANIM;
  int LAST_TRIG;
  int LAST_ACT;
  SceneEntity* LAST_COL;
  SceneEntity* attach_entity;
  SceneEntity* Path;
  float distanceToMainChar;
  float y_distanceToMainChar;
  uint8_t LOS_ToMainChar;
  uint8_t facingMainChar;
  uint32_t loginfo;
};

// One record of the entity look-up, indexed by "Entities.txt" row.
struct t_ENTITY_LOOKUP {
  short objectBlockIndex;
  uint32_t framceCount;
  SceneEntity* sceneEntity;
  float distancetoTorvey;
};

// Object event bits (OBJECT_BLOCK::EVENT).
extern const uint32_t eOBJECT_EVENT_STATE_CHANGE;
extern const uint32_t eOBJECT_EVENT_REMOVE;
extern const uint32_t eOBJECT_EVENT_INITIALIZE;
extern const uint32_t eOBJECT_EVENT_APPLY_JOYSTICK_NORMAL;
extern const uint32_t eOBJECT_EVENT_APPLY_JOYSTICK_SLOW;
extern const uint32_t eOBJECT_EVENT_APPLY_JOYSTICK_WALL;
extern const uint32_t eOBJECT_EVENT_APPLY_MOVEMENT;
extern const uint32_t eOBJECT_EVENT_TIMER_EXPIRED;
extern const uint32_t eOBJECT_EVENT_COLLISION;
extern const uint32_t eOBJECT_EVENT_DECOMMISSION;

// Pad event bits of the frame's mask (m_GlobalEvents).
enum eGlobalEvent : uint32_t {
  eGLOBAL_EVENT_USE = 1u << 0,
  eGLOBAL_EVENT_SCARE = 1u << 1,
  eGLOBAL_EVENT_ATTACK = 1u << 2,
  eGLOBAL_EVENT_JUMP = 1u << 3,
  eGLOBAL_EVENT_PAD_UP = 1u << 4,
  eGLOBAL_EVENT_PAD_DOWN = 1u << 5,
  eGLOBAL_EVENT_PAD_LEFT = 1u << 6,
  eGLOBAL_EVENT_PAD_RIGHT = 1u << 7,
  eGLOBAL_EVENT_CHARGE = 1u << 8,
  eGLOBAL_EVENT_CHARGE_LOWER = 1u << 9,
  eGLOBAL_EVENT_STICK1 = 1u << 10,
  eGLOBAL_EVENT_SNEAK = 1u << 11,
  eGLOBAL_EVENT_SNEAK_LOWER = 1u << 12,
  eGLOBAL_EVENT_STICK2 = 1u << 13,
  eGLOBAL_EVENT_START = 1u << 14,
  eGLOBAL_EVENT_SELECT = 1u << 15,
  eGLOBAL_EVENT_IDLE = 1u << 16,
  eGLOBAL_EVENT_STICK_REST = 1u << 17,
  eGLOBAL_EVENT_STICK_LIGHT = 1u << 18,
  eGLOBAL_EVENT_STICK_HALF = 1u << 19,
  eGLOBAL_EVENT_STICK_FULL = 1u << 20,
  eGLOBAL_EVENT_CHARGE_RUN = 1u << 21,
  eGLOBAL_EVENT_STICK_UP = 1u << 22,
  eGLOBAL_EVENT_STICK_DOWN = 1u << 23,
  eGLOBAL_EVENT_STICK_LEFT = 1u << 24,
  eGLOBAL_EVENT_STICK_RIGHT = 1u << 25,
};

// ---- process-wide values of the AI ----
constexpr int MAX_OBJECTS = 1000;
constexpr int MAX_ENTITY_LOOKUP = 2500;
constexpr int MAX_GLOBAL_AI_VARIABLES = 100;

extern t_ENTITY_LOOKUP EntityLookUp[MAX_ENTITY_LOOKUP];
extern short globalAIVariable[MAX_GLOBAL_AI_VARIABLES];
extern unsigned int VEXFrameCounter;
extern SceneEntity* p_Torvey;
extern int g_random;
extern int healthAdjustedThisFrame;
extern bool firstTimeHack;
extern bool firstpersoncamera;
extern bool turn_firstpersoncamera;
extern bool dialogJustEnded;
extern bool g_AI_DLG_init;
extern bool scare_challenge_started;
extern float overall_anim_spped_percent;
// The story camera was made current by a camera row; survives levels.
extern bool storyCameraOn;
extern int FlagChangeAmbient;
extern int PulsingLightTimer;
extern float AmbientChangeRed;
extern float AmbientChangeGreen;
extern float AmbientChangeBlue;
extern float VXD_FD_WARN;
extern float VXD_FD;
extern float VXD_MD;
extern float VXD_ND;
extern char debugString[256];
// The speech box of the running conversation (taken from the HUD when a
// conversation starts; null without a HUD).
extern HUDSpeechSystem* pHUDSpeechSystem;
// The zone names of function codes 87 and 88: entry 0 "none", 1 to 11 the
// zones of the level they are written for.
constexpr int kZoneNames = 12;
extern const char zonenames[kZoneNames][32];
// The joystick speed steps (never reset by a level) and the per-pass
// override of the movement action's placing modes.
extern float SLOW_MOVEMENT;
extern float MEDIUM_MOVEMENT;
extern float FAST_MOVEMENT;
extern bool overrideJoystick;
// The previous frame's pad mask and the hidden pad sequence's progress
// (0..5; 5 stays for the program's run).
extern uint32_t OldGlobalEvents;
extern int cheat_level;
// The ledge segment last recorded by the movement action.
extern ZVec3 ledge_pt1;
extern ZVec3 ledge_pt2;

// The closest point of the line through (x1, z1)-(x2, z2) to (px, pz) in
// the X-Z plane (see AIJoystick.cpp).
void getClosestPoint(float* outX, float* outZ, float x1, float z1, float x2, float z2, float px, float pz);
// Segment intersection in the plane: 0 apart, 1 crossing (point written),
// 2 collinear (point not written).
int lines_intersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* x,
                    float* y);
// The squared ground-plane distance of a and b; dy, when given, receives
// |a.y - b.y|.
float get2D_Distance(SceneEntity* a, SceneEntity* b, float* dy = nullptr);

class CAIManager {
 public:
#if defined(QUIMBLES_VARIANT_EARLY)
  static constexpr int MAX_SOUNDS = 16;
#else
  static constexpr int MAX_SOUNDS = 48;
#endif
  static constexpr int MAX_AMB_SOUNDS = 8;
  static constexpr int MAX_IOP_STREAM_FILES = 3;
  static constexpr int kMusicChunkSize = 16384;
  static constexpr int kMusicChunks = 12;

  // The manager, made with the tracked new on first use.
  static CAIManager* instance();
  // Tests: deletes the manager (its level's buffers freed; the sound's level
  // end is FreeAI's, which the test runs when it wants it) and puts every
  // process-wide value of the AI back to its start: the frame counter, the
  // hidden sequence, the speed steps, the look-up, the global variables.
  static void destroyInstanceForTest();

  CAIManager();
  ~CAIManager();
  CAIManager(const CAIManager&) = delete;
  CAIManager& operator=(const CAIManager&) = delete;

  // ---- level life ----
  // Resets the manager for a level (before the databases are loaded).
  void InitAI();
  // The level's end: frees the level's object array, AI database, scripts,
  // dialogue database and sound memory (FreeSoundMem: the sound steps of
  // the level's end); every freed pointer is nulled, so a second call frees
  // nothing.
  void FreeAI();
  // The AI of one game frame.
  void Evolve();
  // Instead of Evolve while the level fades out (fade modes 2 and 4): only
  // the sound monitors (ambience, positional sounds, music) and the speech
  // player's frame (QuimblesTROV::evolve).
  void EvolveFadeOut();

  // ---- the AI database (AIDatabase.cpp) ----
  // Reads and indexes the database at `path`: 0 done, 1 given up (no
  // object then exists).
  char LoadStates(const char* path);
  // The first record of the table tagged `tag` (count into `count`); null
  // with count 0 when the tag is missing (reported).
  const uint8_t* FindTable(const char* tag, int16_t& count);
  // The byte after the first occurrence of the tag (compared without its
  // last character) in buffer[0..size), or null.
  static const uint8_t* FindTag(const uint8_t* buffer, const char* tag, unsigned size);
  bool tableCutShort() const { return m_bTableCutShort; }
  // The loaders of the ambience, music and sound-bank tables (AIMusic.cpp,
  // AISound.cpp): the level's reverb, the ambient banks and sequences, the
  // vamp pieces (at most MAX_IOP_STREAM_FILES) and the sound banks. A
  // refused or lost bank keeps handle 0; a file that cannot be loaded is
  // reported and left out.
  void LoadAmbSounds();
  void LoadMusic();
  void LoadSoundBanks();
  // A file of the level's sound package, or of the disc under "SOUND/",
  // whole in IOP memory: its IOP address (the caller owns it; free with
  // sceSifFreeIopHeap) and size. Null and size 0 when there is no interface
  // or the file cannot be had whole (reported; what was taken is freed).
  uint8_t* LoadMIDIData(const char* name, int* size = nullptr);

  // ---- objects ----
  void InitObjects();
  void AddObject(short row, SceneEntity* entity);
  void RemoveObject(short slot);
  void ProcessStates();

  // ---- triggers (AITriggers.cpp, AITriggerTests.cpp) ----
  void SetGlobalEvents();
  bool CheckTrigger(const STATE_TABLE& row) {
    const int t = row.Trigger_Description();
    if (!triggerOk(t)) return badTriggerRow(t);
#if defined(QUIMBLES_VARIANT_OLD)
    return m_ObjectList && CheckTrigger(m_Triggers.row(t));
#else
    return m_ObjectList && CheckTrigger(m_Triggers.row(t), m_ObjectList[m_CurrentObject].ENTITY_PTR);
#endif
  }
  bool CheckTrigger(const SPEECH_STATE_TABLE& row);
#if defined(QUIMBLES_VARIANT_OLD)
  // The old build's trigger test of the current object (AITriggersOlder.cpp).
  bool CheckTrigger(const TRIGGER_TABLE& trigger);
  // One event code 0 .. 62 for the current object; other codes are false.
  bool checkGlobalEvents(short code, uint32_t events);
  // The scene entity of an entity row by its scene name in the current
  // level; null (with a line for a row outside the table) when none.
  SceneEntity* findTriggerEntity(int row, const char* field) const;
#else
  bool CheckTrigger(const TRIGGER_TABLE& trigger, SceneEntity* entity);
#endif
  // CheckTrigger's body, inline for the state sweep (AITriggerCheck.h).
  inline bool testTrigger(const TRIGGER_TABLE trigger, SceneEntity* entity);
  // CheckTrigger's animation-frame and contact tests (2 to 4), in order, with
  // all-mode's early end: in all-mode true when every asked test passes, else
  // true when one of them does.
  bool checkTriggerContacts(const TRIGGER_TABLE& trigger, SceneEntity* entity, bool all);
  // CheckTrigger's distance test (6).
  bool checkTriggerDistance(const TRIGGER_TABLE& trigger);
#if !defined(QUIMBLES_VARIANT_OLD)
  bool checkGlobalEvents(const TRIGGER_TABLE& trigger, uint32_t events, SceneEntity* entity);
#endif
  // The codes that are not answered by the pad masks alone (the mask
  // codes give false here).
  bool checkOtherEvent(int code, const TRIGGER_TABLE& trigger, uint32_t events, SceneEntity* entity);
  bool CollideWithEntityType(short code);
  bool IsOnTopOf(SceneEntity* a, SceneEntity* b);
  bool VariableComparison(short row);
  // VariableComparison's body, inline for the trigger test (AITriggerCheck.h).
  inline bool compareVariables(short row);
  // The stick bits of the mask for the left stick's offsets and length:
  // REST alone below 0.125, else the band and the direction bits (offsets
  // beyond 0.1, compared in single precision).
  static uint32_t stickEventBits(float joyX, float joyY, float speed);
  // Advances cheat_level with the frame's (suppressed) mask.
  static void advanceHiddenSequence(uint32_t mask);
  // Entity2 of a trigger: a row of type 13 is the current object's last
  // collided entity, any other row its look-up entry.
  SceneEntity* lastCollidedRule(int row) const;
  // The player-detection refresh of the current object (codes 71 to 77);
  // `siren` raises Siren as codes 71-73 and 75-77 do.
  void refreshPlayerDetection(SceneEntity* entity, bool siren);
  // The spatial and detection codes (69-77, 100-107, 110, 111, 114).
  bool checkSpatialEvent(int code, const TRIGGER_TABLE& trigger, uint32_t events, SceneEntity* entity);
  // The player-detection codes 71 to 77 for the current object.
  inline bool detectionEvent(int code, SceneEntity* entity);

  // ---- actions (AIActions.cpp) ----
  bool DoAction(const STATE_TABLE& row);
  void SetTimer(short frames);
  void DoVariableModification(short index);
  void RunScript(short index);
  void DoCutScene(short index);
  bool DoSpeechAction(short action, short parameter);
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's 23 function codes for the current object
  // (AIActionsEarly.cpp).
  void DoFunction(short code, short parameter);
  // Clears INVENTORY of the first m_EntityCount objects (those made for the
  // entity rows when the level started).
  void ClearInventory();
#else
  void DoFunction(short code, short parameter, const STATE_TABLE& row);
#endif
  // Function codes 15 to 18 (pad steering and its speeds) for an object;
  // other codes do nothing.
  void steerByPad(OBJECT_BLOCK& o, short code);
  // Function code 7: the entity's path control detached and destroyed, its
  // chaser's target and chaser cleared, the pad's carrier forgotten.
  void stopFollowing(OBJECT_BLOCK& o);
  // ---- generation, spawning, attaching (AIPlacement.cpp) ----
  // Creates the object (and the positional sound) an "OBJGEN.txt" row
  // names. An Origin_Entity outside "Entities.txt" or a missing placement
  // entity generates nothing.
  void GenerateObject(short index);
  // The row's reference position and direction plus its offsets, or its
  // absolute values; false (reported) when the placement entity is missing.
  bool CalcObjectPosition(const OBJECT_GENERATION_TABLE* row, ZVec3& position, ZVec3& direction);
  // A plain entity at the row's place, registered as an AI object of
  // Origin_Entity; the AI owns it until a zone's list takes it.
  void CreateObject(const OBJECT_GENERATION_TABLE* row);
  // Function code 26: the current object to the next spawn point.
  void GotoNextSpawn();
  // Function code 51: the current object to the spawn point numbered by
  // global variable 11.
  void SpawnByNumber();
  // Attaches the current object to the entity of an "Entities.txt" row, by
  // the row's type.
  void AttachEntity(short entity);
  // Generated entities the AI still owns.
  int generatedCount() const { return m_Generated.size(); }
  // ---- animation, camera and particle rows (AIShow.cpp) ----
  // Starts the body and facial animation of an "ANIMDES.txt" row on a
  // character (any other entity: nothing).
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's form (AIShowEarly.cpp): an "ANIMDES.txt" row's body
  // animation on the current object's entity.
  void StartAnimation(short description);
  // The same on a given entity (the speaker of a conversation's line).
  void startAnimationOn(short description, SceneEntity* entity);
#else
  void StartAnimation(short index, SceneEntity* entity);
#endif
  // A story-camera move (type 5) or the current camera's bounds and subject.
  void SetCamera(short index);
  // Applies a "MOVEMENT.txt" row to the current object's entity
  // (AIMovement.cpp).
  void DoMovement(short index);
  // ---- conversations (AIDialog.cpp) ----
  // Reads and indexes the dialogue database at `path`: 0 done, 1 given up
  // (no conversation can start then).
  char LoadSpeechStates(const char* path);
  // The dialogue action: starts the conversation and, once it runs, takes
  // slot 0 and the current object out of the object pass.
  void DoDialog(int conversation);
  void StartDialog(int conversation);
  // Starts a speech of the running conversation; false when the row is no
  // speech.
  bool StartSpeech(int speech);
#if !defined(QUIMBLES_VARIANT_EARLY)
  void StopEntitySounds(short entity);
#endif
  // Applies a "PARTICLE.txt" row to its particle-system entity.
  void ModifyParticle(short index);
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's sound side (AISoundEarly.cpp).
  // A "SNDLIST.txt" entry played without position at volume 0..255 (as a
  // byte); 0 or less: nothing.
  void PlaySFX(int sound, int volume);
  // The music, ambient loop and positional sound that the generation
  // record's "SNDDES.txt" row names.
  void CreateSoundObject(const OBJECT_GENERATION_TABLE* row);
  // The record's ambient loop into the one ambient slot; nothing while that
  // slot is enabled.
  void AddAmbientSound(const OBJECT_GENERATION_TABLE* row);
  // Starts the sound in the first free of the 16 slots (radii 500 and
  // 1000); nothing when all are taken.
  void AddSoundEntity(int bank, int sound, const ZVec3& position, int volume);
#else
  // Plays a "SNDDES.txt" row (AISound.cpp): its positional sound goes into
  // the first free slot.
  void CreateSoundObject(short index);
  // The description's positional sound into the first free slot ("Ran out
  // of sound slots.." and nothing added when all 48 are in use).
  void AddSoundEntity(SOUND_DESCRIPTION_TABLE sd);
#endif
  // The slot's volume (0..MaxVolume, falling with the squared distance) and
  // azimuth (0..359 degrees, 0 straight ahead) for a listener at `listener`
  // whose heading is `heading` radians.
#if defined(QUIMBLES_OLDER)
  // The older builds' form: the listener's direction instead of a heading;
  // the azimuth is the angle between that direction and the one to the
  // sound (0 ahead .. 179 behind), so left and right give the same value.
  void CalcSoundAzimuth(const ZVec3& listener, const ZVec3& direction, const SOUND_OBJECT& s, int& volume,
                        int& azimuth) const;
  // The angle (radians, 0..pi) between a and b in the horizontal plane (y
  // is ignored). Both are normalised first and the cosine is kept within
  // [-1, 1]; a vector of no horizontal length counts as pointing along a.
  static float AngleBetweenVectors(const ZVec3& a, const ZVec3& b);
  // After a conversation: the level music last started, queued again on the
  // music stream at its volume, when none plays now and one was played.
  void RestartMusic();
#else
  void CalcSoundAzimuth(const ZVec3& listener, float heading, const SOUND_OBJECT& s, int& volume, int& azimuth) const;
#endif
  // Plays, for every "SNDSURF.txt" row of the row's state, the column of
  // the material the current object's entity last stood on (concrete
  // without a floor contact).
#if !defined(QUIMBLES_VARIANT_EARLY)
  void PlaySurfaceSound(const STATE_TABLE& row);
#endif
  // Fades every positional and ambient sound to fraction over ms.
  void FadeSounds(double fraction, int ms);
  void StopDialog();

  // ---- pad steering (AIJoystick.cpp) ----
  void ApplyJoystickMovementToEntity(SceneEntity* entity);
  // The apply-movement hook: does nothing.
  void ApplyMovementToEntity(SceneEntity* entity);

  // ---- HUD, log and overlay ----
  void MonitorHUD();
  void AI_LOG(unsigned int level, const char* text);
  // Whether AI_LOG prints lines of this level for the current object.
  bool logs(unsigned int level) const {
    return m_ObjectList && (level & m_ObjectList[m_CurrentObject].loginfo) != 0;
  }
  void DoDebug();
  // Draws the overlay's lines composed by the frame's DoDebug; called in the
  // frame's 2-D pass. Nothing while the overlay is off.
  void RenderDebug();
  // The overlay's lines of this frame.
  static constexpr int kDebugLines = 20;
  static constexpr int kDebugLineLength = 96;
  struct DebugLine {
    char text[kDebugLineLength];
    int x, y;
    ZColor colour;
    float depth;
  };
  int numDebugLines() const { return m_numDebugLines; }
  const DebugLine& debugLine(int i) const { return m_DebugLines[i]; }

  // ---- the pickup and projectile pools (AIPools.cpp) ----
  static constexpr int MAX_BOUNCE_OBJECTS = 20;
  static constexpr int MAX_PROJECTILES = 20;
  // Every slot free.
  void InitBounce();
  void InitProjectile();
  // Takes the first free slot and puts the entity at `start`; dropped
  // silently when the pool is full or there is no entity.
  void AddBouncePickup(const ZVec3& start, const ZVec3& velocity, SceneEntity* entity);
  // Takes the first free slot, puts the entity at `start` and clears global
  // variable `global`; dropped silently (the variable untouched) when the
  // pool is full or there is no entity. A variable index outside the table
  // is never written. A start equal to the end gives no direction: the
  // projectile arrives in its first frame.
  void AddProjectile(float speed, int global, SceneEntity* entity, const ZVec3& start, const ZVec3& end);
  // Once per AI frame, bounce first: fixed steps of a 30 Hz frame.
  void MonitorBounce();
  void MonitorProjectile();

  // ---- monitors of the sound tables ----
  void MonitorAmbientSound();
  void MonitorSounds();
  void MonitorDialog();
  void FreeDialogMem();
  // The level's sound memory (see the top of this file); FreeAI calls it.
  void FreeSoundMem();

  // ---- sound and music ----
  // Once at start-up, before any level.
  void InitMusic();
  // Effect slot 0: type already set changes only the mix; otherwise the
  // effect is replaced (type 0 removes it).
  void DoEffect(int type, int mix);
  // Starts the level music: the file (relative to "SOUND/") looping on the
  // music stream at the designer volume 0-127.
  void StartMusicFile(const char* file, int volumeStart);
  // The music start of a sound description: its "music.txt" row, a vamp
  // row playing one of the loaded vamp pieces once, any other row its file
  // looping; at the description's Volume_Start.
#if !defined(QUIMBLES_VARIANT_EARLY)
  void StartMusic(SOUND_DESCRIPTION_TABLE sd);
#endif
  void StopMusic();
  // Fades the music to fraction over ms; ignored while no music plays.
  void FadeMusic(double fraction, int ms);
  // The description's ambient loop into the first free slot (nothing when
  // all MAX_AMB_SOUNDS are in use).
#if !defined(QUIMBLES_VARIANT_EARLY)
  void AddAmbientSound(SOUND_DESCRIPTION_TABLE sd);
#endif
  // Stops every sequence; the slots stay, stopped.
  void StopAllAmbients();
  // Fades the music to a percentage (at most 100) over 1000 ms.
  void SetMusicVolume(int percent);
  // Moves the music's pitch bend by a signed step, kept within 0..8191.
  void BumpMusicPitch(int step);
  // Once per AI frame: steps a running music fade.
  void MonitorMusic();
  // Stops every sound event of the library and releases every slot in use.
  void StopAllSounds();
  void UpdateSoundSlider(GameSound::e_sndType t);
  void PauseSound();
  void ResumeSound();
  int GetDebugNumSoundSlotsUsed() const { return m_debugNumSoundSlotsUsed; }
  // One slot of the positional-sound pool (0 .. MAX_SOUNDS - 1).
  const SOUND_OBJECT& soundSlot(int i) const { return m_PlayingSounds[i]; }
  // One ambient slot (0 .. MAX_AMB_SOUNDS - 1).
  const AMB_SOUND_OBJECT& ambientSlot(int i) const { return m_PlayingAmb[i]; }
  // The vamp pieces in IOP memory.
  int vampCount() const { return m_numIOPStreamFiles; }
  const IOP_STREAM_OBJECT& vampPiece(int i) const { return m_iopStreamFile[i]; }
  // The bank handle and sequence data of an "AMB.txt" row (0 / null: none).
  int ambientBankHandle(int row) const {
    return (m_AmbBankHandle && row >= 0 && row < m_numAmbRows) ? m_AmbBankHandle[row] : 0;
  }
  uint8_t* ambientMIDIData(int row) const {
    return (m_AmbMIDIFile && row >= 0 && row < m_numAmbRows) ? m_AmbMIDIFile[row] : nullptr;
  }
  // Tests: a bank handle for a row of the loaded "AMB.txt".
  void setAmbientBankForTest(int row, int handle) {
    if (m_AmbBankHandle && row >= 0 && row < m_numAmbRows) m_AmbBankHandle[row] = handle;
  }
  bool musicActive() const { return m_musicActive; }
  const soundFadeType& musicFade() const { return m_musicFade; }
  const soundFadeType& soundFade() const { return m_soundFade; }
  // The bank handle of a "SNDBNKS.txt" row (0: none loaded).
  int bankHandle(int row) const {
    return (m_BankHandle && row >= 0 && row < m_numBankHandles) ? m_BankHandle[row] : 0;
  }
  // Tests: a bank handle for a row of the loaded table.
  void setBankHandleForTest(int row, int handle) {
    if (m_BankHandle && row >= 0 && row < m_numBankHandles) m_BankHandle[row] = handle;
  }
  int GetMusicStreamHandle() const { return m_MusicHandle; }
  // The player's health from the HUD values.
  int GetHealth() const { return m_HUD.Health; }

  // Tests: the sound side back to the state of construction.
  void resetForTest();

  // ---- checked access to the tables (a reference out of its table means
  // none: null / false) ----
  bool stateRowOk(int k) const { return k >= 0 && k < m_StateTableCount; }
  bool stateDesOk(int s) const { return s >= 0 && s < m_StateDesCount; }
  bool triggerOk(int t) const { return t >= 0 && t < m_TriggerCount; }
  bool actionOk(int a) const { return a >= 0 && a < m_ActionsCount; }
  bool entityRowOk(int e) const { return e >= 0 && e < m_EntityCount; }
  // The scene entity of an "Entities.txt" row through EntityLookUp; null
  // outside 1 .. min(count, 2500) - 1.
  SceneEntity* lookUpEntity(int row) const {
    const int limit = m_EntityCount < MAX_ENTITY_LOOKUP ? m_EntityCount : MAX_ENTITY_LOOKUP;
    if (row < 1 || row >= limit) return nullptr;
    return EntityLookUp[row].sceneEntity;
  }
  // The object slot of an entity's IndexOfObjectBlock when that slot is in
  // use and holds the entity; null otherwise.
  OBJECT_BLOCK* objectOf(SceneEntity* entity) const;
  // True while the object array has a slot left; else prints "*** Ran out
  // of Object space." and answers false, without looking at a slot.
  bool objectSpaceLeft();
  // The object being processed.
  OBJECT_BLOCK& currentObject() const { return m_ObjectList[m_CurrentObject]; }
  // Number of objects in use.
  int objectCount() const { return m_numObjectsInUse; }

  // ---- data, in the declaration order of the system ----
  int m_DBSize;
  uint8_t* m_DB;
  int m_sDBSize;
  uint8_t* m_sDB;
  HUD_DATA m_HUD;
  int m_TopScareFlg;
  int16_t m_ActionsCount;
  AIRows<ACTION_TABLE> m_Actions;
  int16_t m_ObjGenCount;
  AIRows<OBJECT_GENERATION_TABLE> m_ObjGen;
  int16_t m_ScriptFilesCount;
  AIRows<SCRIPT_FILE_TABLE> m_ScriptFiles;
  int16_t m_ScriptListCount;
  AIRows<SCRIPT_LIST_TABLE> m_ScriptList;
  int16_t m_AnimDesCount;
  AIRows<ANIMATION_DESCRIPTION_TABLE> m_AnimDes;
  int16_t m_AnimListCount;
  AIRows<ANIMATION_LIST_TABLE> m_AnimList;
  int16_t m_CutSceneCount;
  AIRows<CUT_SCENE_TABLE> m_CutScenes;
  int16_t m_EntityCount;
  AIRows<ENTITIES_TABLE> m_Entities;
  int16_t m_FacialCount;
  AIRows<FACIAL_TABLE> m_Facials;
  int16_t m_LipSyncCount;
  AIRows<LIP_SYNC_TABLE> m_LipSync;
  int16_t m_MovementCount;
  AIRows<MOVEMENT_TABLE> m_Movements;
  int16_t m_TriggerCount;
  AIRows<TRIGGER_TABLE> m_Triggers;
  int16_t m_AmbListCount;
  AIRows<AMBIENT_LIST_TABLE> m_AmbList;
  int16_t m_AmbSoundsCount;
  AIRows<AMBIENT_SOUNDS_TABLE> m_AmbSounds;
  int16_t m_MusicCount;
  AIRows<MUSIC_TABLE> m_Music;
  int16_t m_SndBankCount;
  AIRows<SOUND_BANKS_TABLE> m_SndBanks;
  int16_t m_SndDesCount;
  AIRows<SOUND_DESCRIPTION_TABLE> m_SndDes;
  int16_t m_SndListCount;
  AIRows<SOUND_LIST_TABLE> m_SndList;
  int16_t m_SurfaceSndCount;
  AIRows<SOUND_SURFACE_TABLE> m_SurfaceSnd;
  int16_t m_StateDesCount;
  AIRows<STATE_DESCRIPTION_TABLE> m_StateDes;
  int16_t m_StateTableCount;
  AIRows<STATE_TABLE> m_StateTable;
  int16_t m_VariableTriggerCount;
  AIRows<VAR_COMP_TABLE> m_VariableTriggers;
  int16_t m_VariableActionCount;
  AIRows<VAR_MOD_TABLE> m_VariableActions;
  int16_t m_CameraCount;
  AIRows<CAMERA_TABLE> m_Cameras;
  int16_t m_ParticleCount;
  AIRows<PARTICLE_TABLE> m_Particle;
  CScript* m_LevelScripts;
  ZGString m_SpawnName;
  int m_CurrentObject;
  int16_t m_SpeechCameraEntries;
  AIRows<SPEECH_CAMERA_TABLE> m_SpeechCamera;
  int16_t m_SpeechStateEntries;
  AIRows<SPEECH_STATE_TABLE> m_SpeechState;
  int16_t m_SpeechConversationEntries;
  AIRows<CONVERSATIONS_TABLE> m_SpeechConversation;
  int16_t m_SpeechDefinitionEntries;
  AIRows<SPEECH_DEF_TABLE> m_SpeechDefinition;
  int16_t m_SpeechTriggerEntries;
  AIRows<SPEECH_TRIGGER_TABLE> m_SpeechTriggers;
  DIALOG_INFO m_DialogInfo;
  uint8_t m_dialogReposition;
  OBJECT_BLOCK* m_ObjectList;
  short m_ObjectLastIndex;
  int* m_BankHandle;
  int m_numBankHandles;
  SOUND_OBJECT m_PlayingSounds[MAX_SOUNDS];
  int m_debugNumSoundSlotsUsed;
  int m_EffectType;
  int m_MusicHandle;
  int m_lastPlayingMusic_ID;
  int m_lastPlayingMusicVol;
  bool m_musicActive;
  int m_musicPitch;
  IOP_STREAM_OBJECT m_iopStreamFile[MAX_IOP_STREAM_FILES];
  int m_numIOPStreamFiles;
  AMB_SOUND_OBJECT m_PlayingAmb[MAX_AMB_SOUNDS];
  int* m_AmbBankHandle;
  uint8_t** m_AmbMIDIFile;
  int m_numAmbRows;
  soundFadeType m_musicFade;
  soundFadeType m_soundFade;
  ZAudio::_PlayOptions m_MyPO;
  uint32_t m_GlobalEvents;
  float m_JoyX;
  float m_JoyY;
  float m_JoypadSpeed;
  float m_JoypadDirection;
  char m_DialogState;
  int m_RumbleLevel;
  int m_DebugMenu;
  int m_DebugMenu_Object;
  int m_DebugMenu_Global;
  float m_DebugTimer;
  ZVec3 m_TargetPos;
  float m_TargetDistMax;
  float m_TargetAng;
  BOUNCEOBJ BounceObj[MAX_BOUNCE_OBJECTS];
  PROJECTILE ProjectileObj[MAX_PROJECTILES];

 private:
  static CAIManager* m_pInstance;
  // Reports a state row's trigger outside TRIGGER.txt; false.
  bool badTriggerRow(int t) const;
  // The table counts and pointers back to empty.
  void clearTables();
  // Moves an entity into a zone; a generated entity a zone's list takes is
  // no longer the AI's.
  void putIntoZone(SceneEntity* entity, Zone* zone);
  void freeGenerated();
  // The default camera made current without transition and reset (mode 2);
  // nothing without a default camera.
  void cameraToDefaultAndReset();
  // Whether the current object's Entities row is the player's type (11).
  bool currentIsPlayerRow() const;
  // The current entity takes the spawn point's rotation, position and zone.
  void spawnAt(SceneEntity* spawn, bool moveCamera);
  ZArray<SceneEntity*> m_Generated;
  // Code 50: the current entity chases the action's entity or the player.
  void chase(OBJECT_BLOCK& o, const STATE_TABLE& row);
  // The story camera to a dialogue shot's offset in its TIME seconds, with
  // its secondary aim point; nothing for a row outside DLG_CAMERA.TXT
  // (reported) or a shot without TARGET_OFFSET.
  void moveToSpeechShot(int shot, const char* from, int row);
  // The level entity named by an "Entities.txt" row's Internal_Name; null
  // (reported, naming the field) for a row outside the table.
  SceneEntity* dialogueEntity(int row, const char* table, const char* field, int from);
  // The function codes that need more than a line (AIFunctions.cpp).
  void healthCode(int code, short parameter);
  void countCode(int code, short parameter);
  void scareCode(int code, short parameter);
  void endLevelCode(int code, short parameter);
  void pushPathFollower(OBJECT_BLOCK& o, short parameter);
  void particleCode(OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row);
  void bounceCode(OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row);
  void circlingCode(int code, OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row);
  void projectileCode(int code, OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row);
  void entityCode(int code, OBJECT_BLOCK& o, short parameter, const STATE_TABLE& row);
  // The action entity of the fired row's action: its Attachment_Entity's
  // look-up entry (null for 0, a row outside the table or no entity);
  // `field` receives the field.
  SceneEntity* actionEntity(const STATE_TABLE& row, short* field);
  // The movement row's facing and placing against t.
  void placeAgainst(SceneEntity* e, SceneEntity* t, bool useXZ, float xzSpeed);
  // Empties both pools, deletes the generated entities no zone took, frees
  // and nulls the level's buffers (objects, database, scripts, dialogue
  // database, bank handles) without any sound step: the level start's reset
  // and the destructor.
  void releaseLevelBuffers();
  // The object's state rows of state `s` (one sweep of the object pass).
  void sweepStateRows(OBJECT_BLOCK& o, int s, int parent);
  // A level bank of a table's row: taken over from the level's sound
  // package when it holds the name, else loaded from disc (bounded wait);
  // 0 when refused or lost (reported with the table and row).
  int loadLevelBank(const char* name, const char* table, int row);
  // The ambient rows' sequence data and banks given back, the arrays
  // deleted (with an interface the data and banks first).
  void freeAmbientRows();
  void composeDebugLines();
  void addDebugLine(const char* text, int x, int y, const ZColor& colour, float depth);
  DebugLine m_DebugLines[kDebugLines];
  int m_numDebugLines = 0;
  // The last FindTable found its tag with no room for the count.
  bool m_bTableCutShort = false;
  // Objects in use (the walk's anchor rule).
  int m_numObjectsInUse;
  // The database has been read and indexed (objects may run).
  bool m_bLoaded;
};

// Prints one designer-data report line through ZCore::dprintf, in every
// build; never traps.
void aiReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
