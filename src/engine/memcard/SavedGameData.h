// The saved game: the player's progress and settings in one fixed record.
//
// `savedgamedata` (1336 bytes) is the record the game works on in memory;
// `savedgamefile` (1340 bytes) is the data file of a saved game on the
// memory card: the record followed by its 16-bit checksum. The file is the
// record's memory image on the console, little-endian, padding included.
//
// On the host the structures below have the same layout (every field is
// naturally aligned and the padding is spelt out as members, so that read
// bytes survive a write unchanged), but no code overlays them on file bytes:
// decodeSavedGameFile and encodeSavedGameFile move each field to and from
// its offset, little-endian, whatever the host's byte order.
//
// The checksum is computed over the encoded 1336 bytes of the record (which
// is the record's memory image), so it is the same on every host.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kSavedLevelCount = 25;       // level numbers 0 to 24
constexpr int kBonusLevelCount = 5;        // bonus levels 20 to 24
constexpr int kFirstBonusLevel = 20;
constexpr int kBonusScoreCount = 10;       // positions 1 to 10
constexpr int kBonusNameSize = 10;         // name bytes, terminator included
constexpr int kSavedGameDataSize = 1336;
constexpr int kSavedGameFileSize = 1340;

// One level's best results.
struct savedleveldata {
  uint32_t coins;        // most coins collected in one play
  uint32_t cans;         // most canisters collected in one play
  uint32_t mice;         // highest mice count reached in one play
  uint8_t complete;      // 1 once completed
  uint8_t logo[2];       // the two halves of the level's logo, 1 when won
  uint8_t pad;           // padding, kept as read
  uint32_t fastesttime;  // best (smallest) time; 0 means none yet
};

// One line of a bonus level's high-score table.
struct bonuslevelscore {
  char name[kBonusNameSize];  // NUL-terminated, at most 9 characters
  uint8_t pad[2];             // padding, kept as read
  uint32_t score;
};

// A bonus level's high scores, position 1 first, falling scores.
struct bonusleveltable {
  bonuslevelscore entry[kBonusScoreCount];
};

struct savedgamedata {
  float version;  // 1.0 is the only version read back
  savedleveldata level[kSavedLevelCount];
  bonusleveltable bonusscores[kBonusLevelCount];  // bonus levels 20 to 24
  uint32_t lives;
  // The settings' copies (written and read by the settings only).
  float SoundVolumeMusic;
  float SoundVolumeSFX;
  float SoundVolumeSpeech;
  int32_t iScreenOffsetX;
  int32_t iScreenOffsetY;
  int32_t iControllerSetup;
  uint8_t bAudioStereo;
  uint8_t m_bControllerVibration;
  uint8_t pad[2];
};

struct savedgamefile {
  savedgamedata data;
  uint16_t checksum;  // of the 1336 bytes of data
  uint8_t pad[2];
};

// The layout is the file's; these fail the build on a host that would pad
// differently.
static_assert(sizeof(savedleveldata) == 20, "savedleveldata is 20 bytes");
static_assert(offsetof(savedleveldata, complete) == 12 && offsetof(savedleveldata, logo) == 13 &&
                  offsetof(savedleveldata, fastesttime) == 16,
              "savedleveldata offsets");
static_assert(sizeof(bonuslevelscore) == 16 && offsetof(bonuslevelscore, score) == 12, "bonuslevelscore");
static_assert(sizeof(bonusleveltable) == 160, "bonusleveltable is 160 bytes");
static_assert(offsetof(savedgamedata, level) == 4 && offsetof(savedgamedata, bonusscores) == 504 &&
                  offsetof(savedgamedata, lives) == 1304 && offsetof(savedgamedata, SoundVolumeMusic) == 1308 &&
                  offsetof(savedgamedata, iScreenOffsetX) == 1320 &&
                  offsetof(savedgamedata, iControllerSetup) == 1328 && offsetof(savedgamedata, bAudioStereo) == 1332 &&
                  offsetof(savedgamedata, m_bControllerVibration) == 1333,
              "savedgamedata offsets");
static_assert(sizeof(savedgamedata) == kSavedGameDataSize, "savedgamedata is 1336 bytes");
static_assert(offsetof(savedgamefile, checksum) == 1336 && sizeof(savedgamefile) == kSavedGameFileSize,
              "savedgamefile is 1340 bytes");

// The file form, field by field, little-endian.
void encodeSavedGameData(const savedgamedata& data, uint8_t* out /* kSavedGameDataSize bytes */);
void encodeSavedGameFile(const savedgamefile& file, uint8_t* out /* kSavedGameFileSize bytes */);
void decodeSavedGameFile(const uint8_t* in /* kSavedGameFileSize bytes */, savedgamefile& file);

// The checksum of 1336 record bytes: a single-precision sum of the bytes
// (as signed 8-bit values) times a weight rising from 1.0 to about 2998.75,
// folded into 16 bits. Prints nothing; when traceValue is given it receives
// the sum as a whole number cut to 16 bits (the figure the trace prints).
uint16_t savedGameChecksum(const uint8_t* bytes /* kSavedGameDataSize bytes */, uint16_t* traceValue = nullptr);
