// AITables: the designer records of the AI database, read where they lie.
//
// The AI database (levels/<level>/<level>.ai) is read whole into one buffer
// and never converted: each table is a pointer to its first record plus a
// signed 16-bit count. A record type below is a view of one record: it
// holds the record's address and reads each field on use, field by field,
// as a little-endian signed 16-bit value (or a 40-byte name), so the same
// code reads the file's bytes on any host. Views are cheap to copy.
//
// AIRows<T> is the pointer member of a table (`m_StateTable`): row(i) gives
// the view of record i. It does not know the table's count; every reader
// checks an index against the count member (`m_StateTableCount`) before it
// asks for the row (CAIManager's row helpers do).
//
// Names (`Name`, `Internal_Name`, ...) are fixed 40-byte fields that should
// hold a terminated text; AIName reads at most 40 bytes, so a field without
// its zero still gives a bounded text.
//
// Main thread only, like the rest of the AI.
#pragma once
#include <cstdint>
#include <cstring>

#include "ZBuildVariant.h"

namespace aidb {
inline int16_t s16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }
inline uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
constexpr int kNameBytes = 40;
}  // namespace aidb

// A name field's text: at most 40 characters, always terminated.
struct AIName {
  char text[aidb::kNameBytes + 1];
  AIName() { text[0] = 0; }
  explicit AIName(const uint8_t* field) {
    const void* end = std::memchr(field, 0, aidb::kNameBytes);
    const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : aidb::kNameBytes;
    std::memcpy(text, field, n);
    text[n] = 0;
  }
  const char* c_str() const { return text; }
};

#define AI_FIELD(name, offset) \
  int16_t name() const { return aidb::s16(p + (offset)); }
#define AI_NAME(name, offset) \
  AIName name() const { return AIName(p + (offset)); }

// The pointer member of one table: the address of its first record.
template <class T>
class AIRows {
 public:
  AIRows() : m_base(nullptr) {}
  explicit AIRows(const uint8_t* base) : m_base(base) {}
  const uint8_t* get() const { return m_base; }
  explicit operator bool() const { return m_base != nullptr; }
  // Record i; the caller has checked i against the table's count.
  T row(int i) const { return T{m_base + static_cast<long>(i) * T::kSize}; }

 private:
  const uint8_t* m_base;
};

// "STATES.txt": one transition row of one entity's state machine.
struct STATE_TABLE {
  static constexpr int kSize = 12;
  const uint8_t* p;
  AI_FIELD(entity, 0)
  AI_FIELD(Current_State, 2)
  AI_FIELD(Exit_State, 4)
  AI_FIELD(Trigger_Description, 6)
  AI_FIELD(Action_Description, 8)
  AI_FIELD(SFX, 10)
};
static_assert(STATE_TABLE::kSize == 12, "the state row's layout");

// "STDES.TXT": one state.
struct STATE_DESCRIPTION_TABLE {
  static constexpr int kSize = 46;
  const uint8_t* p;
  AI_FIELD(Parent, 0)
  AI_FIELD(firstIndex, 2)
  AI_FIELD(lastIndex, 4)
  AI_NAME(Name, 6)
};

// "TRIGGER.txt": one trigger. The old build's record has no name: the
// ten numbers alone (20 bytes); kFieldsAt is where the numbers start.
struct TRIGGER_TABLE {
#if defined(QUIMBLES_VARIANT_OLD)
  static constexpr int kSize = 20;
  static constexpr int kFieldsAt = 0;
#else
  static constexpr int kSize = 60;
  static constexpr int kFieldsAt = 40;
#endif
  const uint8_t* p;
#if !defined(QUIMBLES_VARIANT_OLD)
  AI_NAME(Name, 0)
#endif
  AI_FIELD(Event, kFieldsAt + 0)
  AI_FIELD(Do_Distance_Check, kFieldsAt + 2)
  AI_FIELD(Entity1, kFieldsAt + 4)
  AI_FIELD(Entity2, kFieldsAt + 6)
  AI_FIELD(Distance, kFieldsAt + 8)
  AI_FIELD(Animation_Frame, kFieldsAt + 10)
  AI_FIELD(Collision_With_Entity, kFieldsAt + 12)
  AI_FIELD(Collision_with_Entity_Type, kFieldsAt + 14)
  AI_FIELD(Variable_Trigger, kFieldsAt + 16)
  AI_FIELD(Check_All, kFieldsAt + 18)
};
static_assert(TRIGGER_TABLE::kSize == (ZBuildVariant::kOld ? 20 : 60), "the trigger record's layout");

// "ACTIONS.txt": one action; each non-zero field selects one kind of work.
// The oldest build's record has no name and stops after Cut_Scene_Index
// (22 bytes); kFieldsAt is where the numbers start.
struct ACTION_TABLE {
#if defined(QUIMBLES_VARIANT_EARLY)
  static constexpr int kSize = 22;
  static constexpr int kFieldsAt = 0;
#else
  static constexpr int kSize = 68;
  static constexpr int kFieldsAt = 40;
#endif
  const uint8_t* p;
#if !defined(QUIMBLES_VARIANT_EARLY)
  AI_NAME(Name, 0)
#endif
  AI_FIELD(Object_Generator, kFieldsAt + 0)
  AI_FIELD(Animation_Description, kFieldsAt + 2)
  AI_FIELD(Camera_Description, kFieldsAt + 4)
  AI_FIELD(Timer_Value, kFieldsAt + 6)
  AI_FIELD(Script_List, kFieldsAt + 8)
  AI_FIELD(Function_To_Execute, kFieldsAt + 10)
  AI_FIELD(Function_Parameter, kFieldsAt + 12)
  AI_FIELD(Attachment_Entity, kFieldsAt + 14)
  AI_FIELD(Movement_Description, kFieldsAt + 16)
  AI_FIELD(Dialog_Index, kFieldsAt + 18)
  AI_FIELD(Cut_Scene_Index, kFieldsAt + 20)
#if !defined(QUIMBLES_VARIANT_EARLY)
  AI_FIELD(variable_Modification, 62)
  AI_FIELD(Entity_Sound_Stop, 64)
  AI_FIELD(Particle_ID, 66)
#endif
};
static_assert(ACTION_TABLE::kSize == (ZBuildVariant::kEarly ? 22 : 68), "the action record's layout");

// "Entities.txt": one named level entity that the tables refer to.
// The old build's record has no display name (42 bytes).
struct ENTITIES_TABLE {
#if defined(QUIMBLES_VARIANT_OLD)
  static constexpr int kSize = 42;
#else
  static constexpr int kSize = 82;
#endif
  const uint8_t* p;
  AI_FIELD(type, 0)
  AI_NAME(Internal_Name, 2)
#if !defined(QUIMBLES_VARIANT_OLD)
  AI_NAME(Name, 42)
#endif
};
static_assert(ENTITIES_TABLE::kSize == (ZBuildVariant::kOld ? 42 : 82), "the entity record's layout");

struct OBJECT_GENERATION_TABLE {
  static constexpr int kSize = 34;
  const uint8_t* p;
  AI_FIELD(Origin_Entity, 0)
  AI_FIELD(Placement_Entity, 2)
  AI_FIELD(Rel_X, 4)
  AI_FIELD(Rel_Y, 6)
  AI_FIELD(Rel_Z, 8)
  AI_FIELD(Rel_Roll, 10)
  AI_FIELD(Rel_Pitch, 12)
  AI_FIELD(Rel_Yaw, 14)
  AI_FIELD(Initial_State, 16)
  AI_FIELD(Sound_ID, 18)
  AI_FIELD(Particle_ID, 20)
  AI_FIELD(Abs_X, 22)
  AI_FIELD(Abs_Y, 24)
  AI_FIELD(Abs_Z, 26)
  AI_FIELD(Abs_Roll, 28)
  AI_FIELD(Abs_Pitch, 30)
  AI_FIELD(Abs_Yaw, 32)
};
static_assert(OBJECT_GENERATION_TABLE::kSize == 34, "the generation record's layout");

struct ANIMATION_DESCRIPTION_TABLE {
  static constexpr int kSize = 18;
  const uint8_t* p;
  AI_FIELD(Animation, 0)
  AI_FIELD(Play_Rate, 2)
  AI_FIELD(X_Translation, 4)
  AI_FIELD(Y_Translation, 6)
  AI_FIELD(Z_Translation, 8)
  AI_FIELD(Angular_Rotation, 10)
  AI_FIELD(Blending_Frames, 12)
  AI_FIELD(Facial_Animation, 14)
  AI_FIELD(Lip_Sync_Animation, 16)
};
static_assert(ANIMATION_DESCRIPTION_TABLE::kSize == 18, "the animation description's layout");

struct MOVEMENT_TABLE {
  static constexpr int kSize = 30;
  const uint8_t* p;
  AI_FIELD(Use_XZ_Vel, 0)
  AI_FIELD(Use_Joystick_Vel, 2)
  AI_FIELD(Set_XZ_Vel, 4)
  AI_FIELD(Use_Y_Vel, 6)
  AI_FIELD(Set_Y_Vel, 8)
  AI_FIELD(Use_Turn_Rate, 10)
  AI_FIELD(Set_Turn_Rate, 12)
  AI_FIELD(Set_Rel_Pos_X, 14)
  AI_FIELD(Set_Rel_Pos_Y, 16)
  AI_FIELD(Set_Rel_Pos_Z, 18)
  AI_FIELD(Set_Rel_Orientation, 20)
  AI_FIELD(Entity_To_Face, 22)
  AI_FIELD(Distance, 24)
  AI_FIELD(Entity_Index, 26)
  AI_FIELD(Alighment_Entity, 28)
};

// "SNDDES.txt": one sound description. The oldest build's record names
// one sound and one volume, with no draw range, type or radii (10 bytes).
struct SOUND_DESCRIPTION_TABLE {
#if defined(QUIMBLES_VARIANT_EARLY)
  static constexpr int kSize = 10;
#else
  static constexpr int kSize = 20;
#endif
  const uint8_t* p;
  AI_FIELD(Entity, 0)
  AI_FIELD(Music_ID, 2)
  AI_FIELD(Ambient_ID, 4)
#if defined(QUIMBLES_VARIANT_EARLY)
  AI_FIELD(Sound_ID, 6)
  AI_FIELD(Volume, 8)
#else
  AI_FIELD(Sound_ID_Start, 6)
  AI_FIELD(Volume_Start, 8)
  AI_FIELD(Sound_ID_End, 10)
  AI_FIELD(Volume_End, 12)
  AI_FIELD(Sound_Type, 14)
  AI_FIELD(Inner_Radius, 16)
  AI_FIELD(Outer_Radius, 18)
#endif
};
static_assert(SOUND_DESCRIPTION_TABLE::kSize == (ZBuildVariant::kEarly ? 10 : 20), "the sound description's layout");

struct SOUND_SURFACE_TABLE {
  static constexpr int kSize = 20;
  const uint8_t* p;
  AI_FIELD(State, 0)
  AI_FIELD(Concrete_ID, 2)
  AI_FIELD(Metal1_ID, 4)
  AI_FIELD(Metal2_ID, 6)
  AI_FIELD(Wood1_ID, 8)
  AI_FIELD(Wood2_ID, 10)
  AI_FIELD(Water1_ID, 12)
  AI_FIELD(Water2_ID, 14)
  AI_FIELD(Snow_ID, 16)
  AI_FIELD(Oil_ID, 18)
};

struct SOUND_LIST_TABLE {
  static constexpr int kSize = 4;
  const uint8_t* p;
  AI_FIELD(Bank, 0)
  AI_FIELD(Sound, 2)
};
static_assert(SOUND_LIST_TABLE::kSize == 4, "the sound list's layout");

struct AMBIENT_LIST_TABLE {
  static constexpr int kSize = 28;
  const uint8_t* p;
  AI_FIELD(Ambient_Sound_Index, 0)
  AI_FIELD(Placement_Entity, 2)
  AI_FIELD(Abs_X, 4)
  AI_FIELD(Abs_Y, 6)
  AI_FIELD(Abs_Z, 8)
  AI_FIELD(Inner_X, 10)
  AI_FIELD(Inner_Z, 12)
  AI_FIELD(Outter_X, 14)
  AI_FIELD(Outter_Z, 16)
  AI_FIELD(Inner_Radius, 18)
  AI_FIELD(Outer_Radius, 20)
  AI_FIELD(Height, 22)
  AI_FIELD(Effect, 24)
  AI_FIELD(Effect_Level, 26)
};

struct AMBIENT_SOUNDS_TABLE {
  static constexpr int kSize = 80;
  const uint8_t* p;
  AI_NAME(BANK, 0)
  AI_NAME(MIDI, 40)
};

// The old build's record is the stream file's name alone (40 bytes):
// it has no vamp pieces.
struct MUSIC_TABLE {
#if defined(QUIMBLES_VARIANT_OLD)
  static constexpr int kSize = 40;
#else
  static constexpr int kSize = 42;
#endif
  const uint8_t* p;
  AI_NAME(Music, 0)
#if !defined(QUIMBLES_VARIANT_OLD)
  AI_FIELD(VAMP_Flag, 40)
#endif
  // Whether the row names a vamp piece held in IOP memory.
  bool isVamp() const {
#if defined(QUIMBLES_VARIANT_OLD)
    return false;
#else
    return VAMP_Flag() != 0;
#endif
  }
};
static_assert(MUSIC_TABLE::kSize == (ZBuildVariant::kOld ? 40 : 42), "the music record's layout");

struct SOUND_BANKS_TABLE {
  static constexpr int kSize = 40;
  const uint8_t* p;
  AI_NAME(BANK, 0)
};

struct VAR_COMP_TABLE {
  static constexpr int kSize = 10;
  const uint8_t* p;
  AI_FIELD(variable, 0)
  AI_FIELD(comparison, 2)
  AI_FIELD(value1, 4)
  AI_FIELD(value2, 6)
  AI_FIELD(var2, 8)
};

struct VAR_MOD_TABLE {
  static constexpr int kSize = 8;
  const uint8_t* p;
  AI_FIELD(variable, 0)
  AI_FIELD(add, 2)
  AI_FIELD(set_flag, 4)
  AI_FIELD(set, 6)
};

struct PARTICLE_TABLE {
  static constexpr int kSize = 40;
  const uint8_t* p;
  AI_FIELD(On_Off, 0)
  AI_FIELD(Entity, 2)
  AI_FIELD(Emission_Rate, 4)
  AI_FIELD(Life_Span, 6)
  AI_FIELD(Start_Red, 8)
  AI_FIELD(Start_Green, 10)
  AI_FIELD(Start_Blue, 12)
  AI_FIELD(Start_Alpha, 14)
  AI_FIELD(End_Red, 16)
  AI_FIELD(End_Green, 18)
  AI_FIELD(End_Blue, 20)
  AI_FIELD(End_Alpha, 22)
  AI_FIELD(Initial_Speed, 24)
  AI_FIELD(Initial_Variance, 26)
  AI_FIELD(Start_Size, 28)
  AI_FIELD(End_Size, 30)
  AI_FIELD(Force_X, 32)
  AI_FIELD(Force_Y, 34)
  AI_FIELD(Force_Z, 36)
  AI_FIELD(Cone, 38)
};

struct CAMERA_TABLE {
  static constexpr int kSize = 12;
  const uint8_t* p;
  AI_FIELD(Type, 0)
  AI_FIELD(Near_Bound, 2)
  AI_FIELD(Far_Bound, 4)
  AI_FIELD(Max_Pan, 6)
  AI_FIELD(Min_Pan, 8)
  AI_FIELD(Target_Entity, 10)
};

// Single-name records.
struct SCRIPT_FILE_TABLE {
  static constexpr int kSize = 40;
  const uint8_t* p;
  AI_NAME(Script, 0)
};
struct ANIMATION_LIST_TABLE {
  static constexpr int kSize = 40;
  const uint8_t* p;
  AI_NAME(Animation_ID, 0)
};
static_assert(ANIMATION_LIST_TABLE::kSize == 40, "the animation list's layout");
struct CUT_SCENE_TABLE {
  static constexpr int kSize = 40;
  const uint8_t* p;
  AI_NAME(Cut_Scene, 0)
};
struct FACIAL_TABLE {
  static constexpr int kSize = 40;
  const uint8_t* p;
  AI_NAME(Facial, 0)
};
struct LIP_SYNC_TABLE {
  static constexpr int kSize = 40;
  const uint8_t* p;
  AI_NAME(LipSync, 0)
};

struct SCRIPT_LIST_TABLE {
  static constexpr int kSize = 42;
  const uint8_t* p;
  AI_FIELD(Script_File, 0)
  AI_NAME(Routine, 2)
};

// The dialogue database's trigger record (18 bytes): the nine trigger
// fields of TRIGGER_TABLE without name and variable test.
struct SPEECH_TRIGGER_TABLE {
  static constexpr int kSize = 18;
  const uint8_t* p;
  AI_FIELD(Event, 0)
  AI_FIELD(Do_Distance_Check, 2)
  AI_FIELD(Entity1, 4)
  AI_FIELD(Entity2, 6)
  AI_FIELD(Distance, 8)
  AI_FIELD(Animation_Frame, 10)
  AI_FIELD(Collision_With_Entity, 12)
  AI_FIELD(Collision_with_Entity_Type, 14)
  AI_FIELD(Check_All, 16)
};

// The dialogue database's speech-state row (12 bytes), one rule of a
// speech; its EVENT names the speech trigger tested.
struct SPEECH_STATE_TABLE {
  static constexpr int kSize = 12;
  const uint8_t* p;
  AI_FIELD(SPEECH_DEFINITION, 0)
  AI_FIELD(EVENT, 2)
  AI_FIELD(CAMERA_DEFINITION, 4)
  AI_FIELD(ACTION_DEFINITION, 6)
  AI_FIELD(PARAMETER, 8)
  AI_FIELD(NEXT_SPEECH, 10)
};

// The dialogue database's story-camera shot (24 bytes).
struct SPEECH_CAMERA_TABLE {
  static constexpr int kSize = 24;
  const uint8_t* p;
  AI_FIELD(TIME, 0)
  AI_FIELD(MODE, 2)
  AI_FIELD(TARGET_OFFSET, 4)
  AI_FIELD(TARGET_X_OFFSET, 6)
  AI_FIELD(TARGET_Y_OFFSET, 8)
  AI_FIELD(TARGET_Z_OFFSET, 10)
  AI_FIELD(AIM_TARGET, 12)
  AI_FIELD(CAMERA_FUNCTION, 14)
  AI_FIELD(PARAMETER, 16)
  AI_FIELD(X_OFFSET, 18)
  AI_FIELD(Y_OFFSET, 20)
  AI_FIELD(Z_OFFSET, 22)
};

// The dialogue database's conversation (6 bytes): its first speech and its
// two entities ("Entities.txt" rows of the AI database).
struct CONVERSATIONS_TABLE {
  static constexpr int kSize = 6;
  const uint8_t* p;
  AI_FIELD(INITIAL_SPEECH, 0)
  AI_FIELD(ENTITY1, 2)
  AI_FIELD(ENTITY2, 4)
};

// The dialogue database's speech (518 bytes). The text field is 252 bytes
// and should hold a terminated text; TEXT_OF_SPEECH reads at most 251 of
// them, so a field without its zero still gives a bounded text.
struct SPEECH_DEF_TABLE {
  static constexpr int kSize = 518;
  static constexpr int kTextBytes = 252;
  const uint8_t* p;
  AI_FIELD(ENTITY_SPEAKING, 0)
  AI_FIELD(CAMERA_DEFINITION, 2)
  AI_FIELD(TIMER, 4)
  AI_FIELD(PROMPT, 6)
  AI_FIELD(AUDIO_ID, 260)
  AI_FIELD(ANIM, 262)
  AI_FIELD(SIZE_OF_TEXT, 264)
  struct Text {
    char text[kTextBytes];
    const char* c_str() const { return text; }
  };
  Text TEXT_OF_SPEECH() const {
    Text t;
    const uint8_t* field = p + 266;
    const void* end = std::memchr(field, 0, kTextBytes - 1);
    const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : kTextBytes - 1;
    std::memcpy(t.text, field, n);
    t.text[n] = 0;
    return t;
  }
};

#undef AI_FIELD
#undef AI_NAME
