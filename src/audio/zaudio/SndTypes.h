// The audio library's shared types: result codes, limits, play and start
// options, capabilities, the profile, effects and the sound-bank records.
//
// Records that travel to the audio module (_PlayOptions, _effect) keep their
// console layout and are written into command records field by field
// (little-endian); nothing here is ever overlaid on file or IOP bytes.
#pragma once
#include <cstdint>

namespace ZAudio {

typedef int8_t s8;
typedef uint8_t u8;
typedef int16_t s16;
typedef uint16_t u16;
typedef int32_t s32;
typedef uint32_t u32;

// Result codes of the library's operations.
enum _e_ErrFlag {
  SNDLIB_ErrOK = 0,
  SNDLIB_UnknownError = -255,
  SNDLIB_OutOfMemory = -254,
  SNDLIB_OutOfRange = -253,
  SNDLIB_Unsupported = -251,
  SNDLIB_FileNotFound = -250,
  SNDLIB_InvalidHandle = -249,
  SNDLIB_OperationFailed = -248,
  SNDLIB_ErrorLoadInProgress = -246,
  SNDLIB_ChannelBusy = -100,
};

enum _e_SndLibPlatform {
  SNDLIB_PLATFORM_DIRECTSOUND = 0,
  SNDLIB_PLATFORM_PLAYSTATION2 = 1,
  SNDLIB_PLATFORM_XBOX = 2,
};

constexpr int SNDLIB_MAX_VOL = 127;
constexpr int SNDLIB_MIN_PITCHBEND = -8192;
constexpr int SNDLIB_MAX_PITCHBEND = 8191;

// The options of one sound, stream or sequence (20 bytes on the console).
struct _PlayOptions {
  s32 m_bankHandle;
  s32 m_patchNum;
  s8 m_keyNum;
  s8 m_velocity;
  s8 m_pan;
  s8 m_looping;
  s8 m_vol;
  s8 m_use3dpos;
  s8 m_modulationDepth;
  s8 m_tempo;
  s16 m_bend;
  u16 m_azimuth;

  _PlayOptions() = default;
  _PlayOptions(const _PlayOptions& o) { *this = o; }
  // Copies the twelve fields one by one.
  _PlayOptions& operator=(const _PlayOptions& o) {
    m_bankHandle = o.m_bankHandle;
    m_patchNum = o.m_patchNum;
    m_keyNum = o.m_keyNum;
    m_velocity = o.m_velocity;
    m_pan = o.m_pan;
    m_looping = o.m_looping;
    m_vol = o.m_vol;
    m_use3dpos = o.m_use3dpos;
    m_modulationDepth = o.m_modulationDepth;
    m_tempo = o.m_tempo;
    m_bend = o.m_bend;
    m_azimuth = o.m_azimuth;
    return *this;
  }
};
static_assert(sizeof(_PlayOptions) == 20, "_PlayOptions keeps its 20-byte layout");
constexpr int kPlayOptionsBytes = 20;

// Writes po's 20 bytes, little-endian, at out; reads them back.
void writePlayOptions(uint8_t* out, const _PlayOptions& po);
_PlayOptions readPlayOptions(const uint8_t* in);

// The start options.
struct _SndOptions {
  u8 outputChannels;
  u8 inputVoices;
  u16 outputVoices;
  u8 maxActiveEffects;
  u8 maxXFaders;
  u8 maxSequences;
  u16 maxBanks;
  u16 outputRate;
  u32 windowHandle;
  u32 timerhz;
};

struct _SndCaps {
  u16 minSampleRate;
  u16 maxSampleRate;
  u8 minOutputChannels;
  u8 maxOutputChannels;
  u16 minOutputVoices;
  u16 maxOutputVoices;
  u8 minInputVoices;
  u8 maxInputVoices;
};

struct _profile {
  int iopBufferSize;
  int iopBufferMaxUsed;
  int iopBufferAvgUsed;
  int voicesKilledByPriority;
  int xboxSGEavail;
  int memUsed;
};

// ---- effects -----------------------------------------------------------
enum _e_EffectTypes : u32 {
  SNDLIB_EFFECT_TYPE_NONE = 0,
  SNDLIB_EFFECT_TYPE_REVERB_PLATE_BIG_BRIGHT = 1,
  SNDLIB_EFFECT_TYPE_REVERB_PLATE_BIG_CLEAR = 2,
  SNDLIB_EFFECT_TYPE_REVERB_PLATE_BIG_WARM = 3,
  SNDLIB_EFFECT_TYPE_REVERB_PLATE_TIGHT = 4,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_BIG = 5,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_CATHEDRAL = 6,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_CHURCH = 7,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_HUGE = 8,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_MEDIUM_BRIGHT = 9,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_MEDIUM_CLEAR = 10,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_MEDIUM_WARM = 11,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_SMALL_BRIGHT = 12,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_SMALL_CLEAR = 13,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_SMALL_WARM = 14,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_STAGE = 15,
  SNDLIB_EFFECT_TYPE_REVERB_HALL_WARM_VOCAL_BOOTH = 16,
  SNDLIB_EFFECT_TYPE_REVERB_AMBIENCE_BRIGHT_1 = 17,
  SNDLIB_EFFECT_TYPE_REVERB_AMBIENCE_BRIGHT_2 = 18,
  SNDLIB_EFFECT_TYPE_REVERB_AMBIENCE_BRIGHT_3 = 19,
  SNDLIB_EFFECT_TYPE_REVERB_AMBIENCE_DARK = 20,
  SNDLIB_EFFECT_TYPE_REVERB_AMBIENCE_SOFT = 21,
  SNDLIB_EFFECT_TYPE_REVERB_AMBIENCE_SPACE = 22,
  SNDLIB_EFFECT_TYPE_REVERB_ROOM_BATHROOM = 23,
  SNDLIB_EFFECT_TYPE_REVERB_ROOM_DRY_HOUSE = 24,
  SNDLIB_EFFECT_TYPE_REVERB_ROOM_EMPTY_GARAGE = 25,
  SNDLIB_EFFECT_TYPE_REVERB_ROOM_EMPTY_ROOM = 26,
  SNDLIB_EFFECT_TYPE_REVERB_ROOM_EMPTY_DRY_ROOM = 27,
  SNDLIB_EFFECT_TYPE_REVERB_ROOM_LARGE_GARAGE = 28,
  SNDLIB_EFFECT_TYPE_REVERB_ROOM_PERCUSSION_ROOM = 29,
  SNDLIB_EFFECT_TYPE_REVERB_ROOM_SMALL = 30,
  SNDLIB_EFFECT_TYPE_REVERB_FX_TUNNEL_SEWER = 31,
  SNDLIB_EFFECT_TYPE_REVERB_FX_SLAPBACK = 32,
  SNDLIB_EFFECT_TYPE_REVERB_FX_SUBTLE_SLAPBACK = 33,
  SNDLIB_EFFECT_TYPE_REVERB_FX_LOST_IN_SPACE = 34,
  SNDLIB_EFFECT_TYPE_REVERB_FX_HALLWAY = 35,
  SNDLIB_EFFECT_TYPE_DELAY = 36,
  SNDLIB_EFFECT_TYPE_ECHO = 37,
  SNDLIB_EFFECT_TYPE_MAX = 38,
  FORCE_ENUM_TO_FOUR_BYTES = 2147483647,
};

struct _effectDelay {
  s8 delay;
  s8 feedback;
};
struct _effectReverb {
  u8 dummy;
};

// One effect (8 bytes on the console): type, mix, the type's two parameter
// bytes (a delay's delay and feedback; a reverb's unused byte), padding.
struct _effect {
  _e_EffectTypes type;
  s8 mix;
  u8 typeParms[2];
  u8 pad;
};
static_assert(sizeof(_effect) == 8, "_effect keeps its 8-byte layout");

// ---- sound banks (the "SBNK" format) ------------------------------------
constexpr u32 SNDLIB_BANK_VERSION = 0x010001;
constexpr int kBankHeaderBytes = 36;
constexpr int kPatchChunkHeaderBytes = 12;
constexpr int kPatchRecordBytes = 68;
constexpr int kTimbreChunkHeaderBytes = 12;
constexpr int kTimbreRecordBytes = 68;
constexpr int kExtTimbreBytes = 12;
constexpr int kTableBytes = 128;
constexpr int kSampleHeaderBytes = 12;
constexpr int kSampleChunkHeaderBytes = 8;

struct _SndBankHeader {
  char type[4];
  u32 version;
  u16 numPatches;
  u16 numTimbre;
  u16 numTables;
  u16 numSamples;
  s32 patchOffset;
  s32 timbreOffset;
  s32 tableOffset;
  s32 sampleHeaderOffset;
  s32 sampleOffset;
};
// Decodes / encodes the 36 header bytes.
_SndBankHeader readBankHeader(const uint8_t* in);
void writeBankHeader(uint8_t* out, const _SndBankHeader& h);

struct _ADSR {
  u32 m_attackRate;
  u32 m_decayRate;
  u32 m_sustainLevel;
  u32 m_releaseRate;
};

struct _Patch {
  s32 m_handle;
  u16 m_timbres[8];
  u8 m_keyMin[8];
  u8 m_keyMax[8];
  u8 m_velMin[8];
  u8 m_velMax[8];
  _ADSR m_ADSR;
};

enum e_ModType : u32 {
  RANDOM_DETUNE = 1,
  RANDOM_VOLUME = 2,
  RANDOM_PAN = 4,
  PITCH_MOD = 8,
  VOLUME_MOD = 16,
  PAN_MOD = 32,
};

struct _ExtTimbreData {
  u32 m_modType;
  u32 m_randomRange;
  u8 m_LFO_ID;
  u8 m_ModDepth;
  u16 m_LFO_freq;
};

// A timbre as the loader decoded it. extStructOffset, an address in the
// file's layout, is the pointer extStruct here.
struct _TimbreData {
  _ADSR theADSR;
  u8 priority;
  u8 baseKey;
  u8 volume;
  s8 pan;
  s8 detune;
  u32 startDelay;
  u32 bendRange;
  u8 loopFlag;
  u32 loopStart;
  u32 loopEnd;
  u8 rndPanRange;
  s16 rndPitchRange;
  u8 rndVolRange;
  u8 create3dobject;
  s8 effects[4];
  u8 extStructCount;
  _ExtTimbreData* extStruct;
  u16 numberOfSamples;
  s32 sampleID;
};

struct _LFO_table {
  u8 m_data[128];
};

struct _Sample {
  u32 m_size;
  u32 m_sampleRate;
  u8 m_channels;
  u8 m_flags;
  u8 m_unused1;
  u8 m_unused2;
};

// Decoders of the bank's records (68, 68, 12, 12 bytes).
_Patch readPatch(const uint8_t* in);
_TimbreData readTimbre(const uint8_t* in);
_ExtTimbreData readExtTimbre(const uint8_t* in);
_Sample readSample(const uint8_t* in);

// One slot of the bank table.
struct _SndBank {
  int m_handle;
  int m_numberSlots;
  u8 m_active;
  int m_numPatches;
  _Patch** m_patch;
  _TimbreData** m_timbre;
  _LFO_table** m_table;
  uint8_t** m_sample;
  _Sample* m_sampleHeader;
  uint8_t* m_sampleDataStart;
  uint8_t* m_bankDataPtr;
  // The host's decoded copy of the bank's records (the tables above point
  // into it), owned; null until the portable parse made it.
  struct _DecodedBank* m_decoded;
  // Counts the parse found, so that no index passes the tables.
  int m_numTimbres;
  int m_numTables;
  int m_numSamples;
};

class SndLibFile;

enum { ASYNC_BANKLOAD_STATE_INACTIVE = 0 };

// The bank loader's state: one record for the whole library.
struct _AsyncLoadParms {
  SndLibFile* pFile;
  u32 fileOffset;
#if !defined(QUIMBLES_OLDER)
  // 0: to the file's end. The older builds always load the file whole.
  u32 fileSize;
#endif
  int bankHandle;
  uint8_t* pBuffer;
  int bufferSize;
  u32 state;
  _SndBankHeader shdr;
  _SndBank* pBank;
  int sampleBytesRemainingToXfer;
  long sizeRead;
  uint8_t* pSampleStart;
  uint8_t* pSampleDest;
  char path[256];
  int filePriority;
  u8 usingUsersFileInstance;
  // The header's 36 bytes as read (decoded into shdr).
  uint8_t shdrBytes[36];
  // Frame steps spent waiting in the current wait (resolve, transfer or file
  // operation); a wait that outlasts its bound abandons the load.
  int waitSteps;
};

}  // namespace ZAudio
