// The sound tools: the console ADPCM encoder, the writers of the audio
// library's files (sound banks "SBNK", Standard MIDI Files for sequences,
// cross-fade descriptions) and the demo's sound data.
//
// Everything here is deterministic: the same call gives the same bytes on
// every machine (synthesis uses only IEEE basic operations, never the C
// library's maths functions).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace soundtools {

using Bytes = std::vector<uint8_t>;

// ---- ADPCM ---------------------------------------------------------------
// Encodes pcm into 16-byte blocks, trying every filter (0-4) and shift
// (0-12) for each block and keeping the one with the least squared error.
// The samples are padded with silence to a whole number of blocks. With
// loopStartSample >= 0 the sample loops: the block holding that sample (a
// multiple of 28) is flagged loop start and the last block loop end and
// repeat; otherwise the last block is flagged loop end alone (a one-shot).
Bytes adpcmEncode(const std::vector<int16_t>& pcm, int loopStartSample = -1);
// Decodes blocks back (the module's decoder), ignoring loop flags.
std::vector<int16_t> adpcmDecode(const Bytes& adpcm);

// ---- deterministic synthesis ---------------------------------------------
double detSin(double x);  // sin from basic operations only
// n samples of a sine of freq Hz at rate Hz with the given peak (0-32767).
std::vector<int16_t> sine(double freq, int rate, int n, double peak);
// Signal-to-noise ratio (dB) of decoded against original over n samples.
double snrDb(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded);

// ---- sound banks ---------------------------------------------------------
struct BankExt {
  uint32_t modType;  // 8 pitch, 16 volume, 32 pan (1, 2, 4 random kinds)
  uint32_t randomRange;
  uint8_t lfoId;
  uint8_t modDepth;
  uint16_t lfoFreq;
};
struct BankTimbre {
  uint32_t attack = 0, decay = 0, sustain = 127, release = 0;
  uint8_t priority = 64, baseKey = 60, volume = 127;
  int8_t pan = 0, detune = 0;
  uint8_t loopFlag = 0;
  uint32_t loopStart = 0, loopEnd = 0;
  uint8_t rndPanRange = 0, rndVolRange = 0;
  int16_t rndPitchRange = 0;
  std::vector<BankExt> exts;
  uint16_t numberOfSamples = 1;
  int32_t sampleId = 0;
};
struct BankLayer {
  uint16_t timbre;
  uint8_t keyMin = 0, keyMax = 127, velMin = 0, velMax = 127;
};
struct BankPatch {
  int32_t id = 0;
  std::vector<BankLayer> layers;  // at most 8; the rest unused (0xFFFF)
};
struct BankSample {
  uint32_t rate = 22050;
  Bytes adpcm;
};
struct Bank {
  uint32_t version = 0x01010001;  // platform 1, format 0x010001
  std::string tag = "SBNK";
  std::vector<BankPatch> patches;
  std::vector<BankTimbre> timbres;
  std::vector<std::array<uint8_t, 128>> tables;
  std::vector<BankSample> samples;
};
Bytes writeBank(const Bank& bank);
// The size of the bank's data block (everything before the sample data).
uint32_t bankDataBlockSize(const Bank& bank);

// ---- sequences -----------------------------------------------------------
struct MidiEvent {
  uint32_t tick;
  std::vector<uint8_t> bytes;  // status and data, or FF type len data
};
// A format 0 file with one track; events sorted by tick; ends with the
// end-of-track event at endTick.
Bytes writeMidi(uint16_t division, uint32_t tempo, std::vector<MidiEvent> events, uint32_t endTick);

// ---- cross-fade descriptions ----------------------------------------------
struct XFadeDescription {
  uint32_t version = 0x10002;
  int32_t patchNum[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t minTrigger[8] = {};
  int32_t maxTrigger[8] = {};
  int32_t volTableIndex[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t pitchTableIndex[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t highDeltaTime = 0, highDeltaTimeSkew = 0, hiRandomRange = 0, hiRandomRangeSkew = 0;
  int32_t lowDeltaTime = 0, lowDeltaTimeSkew = 0, lowRandomRange = 0, lowRandomRangeSkew = 0;
  uint16_t flags = 0;
  int32_t inputRatio = 65536, randomRatio = 0;
  int32_t eventStart[16] = {};
  int32_t eventAttack[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t eventSustain[16] = {};
  int32_t eventDecay[16] = {};
  std::vector<std::array<uint8_t, 128>> tables;
};
Bytes writeXFade(const XFadeDescription& d);

// ---- stream items (docs/audio-formats.md) ----------------------------------
struct StreamMarkerSpec {
  uint32_t frame;   // the item's frame at which the marker is met
  uint8_t channel;  // for speech: the phoneme 0-3
  uint8_t value;    // for speech: the mouth's strength
};
// "ZSTM", the rate in kHz (1-63), the channel count (1 or 2), the markers,
// padding to 16 bytes, then each channel's ADPCM blocks (stereo: left and
// right blocks alternating). channels holds one or two equal-length PCM
// channels at that rate.
Bytes writeStreamItem(int rateKHz, const std::vector<std::vector<int16_t>>& channels,
                      const std::vector<StreamMarkerSpec>& markers);
// Lip markers of speech: one every 1/30 s, the phoneme (0 rest, 1 neutral,
// 2 hiss, 3 bright) from loudness and brightness (zero crossings), the
// strength 0-100 from loudness against the line's loudest window.
std::vector<StreamMarkerSpec> lipMarkers(const std::vector<int16_t>& pcm, int rate);
// Linear resampling from one rate to another.
std::vector<int16_t> resample(const std::vector<int16_t>& pcm, int from, int to);
// The samples and rate of a 16-bit mono PCM WAV file; false when it is not.
bool readWavMono16(const Bytes& wav, std::vector<int16_t>& pcm, int& rate);

// ---- level sound packages ("SWAD") ------------------------------------------
// Header, directory, names, then the data in order; the data of ".zm", ".zs"
// and ".xfo" files starts on a multiple of 64 bytes.
Bytes writeSwad(const std::vector<std::pair<std::string, Bytes>>& files);

// ---- speech-event files ("TVEX") --------------------------------------------
struct TvxNode {
  std::vector<int32_t> keys;       // interior: ascending, -2 (default) first
  std::vector<TvxNode> children;   // interior: one per key
  std::vector<uint32_t> samples;   // leaf: sample ids
};
struct TvxFragmentList {
  uint32_t channel = 0xFFFFFFFFu;
  uint16_t uniqueGames = 0;
  float perGame = 0.0f;
  uint32_t depth = 0;
  TvxNode root;
};
struct TvxReference {
  uint32_t list;
  std::vector<int32_t> parameterIndex;  // one per level of the list's tree
};
struct TvxSentence {
  uint8_t weight = 1;
  int32_t thread = 0, threadWeight = 0;
  uint32_t ruleDontCare = 0xFFFFFFFFu, ruleTrueOrFalse = 0, channels = 0xFFFFFFFFu;
  std::vector<TvxReference> fragments;
};
struct TvxEvent {
  uint8_t priority = 0, interval = 0, oftnessPercent = 100, flush = 0;
  int32_t lifetime = 10000;
  std::vector<int32_t> ruleIds;  // one per parameter
  std::vector<TvxSentence> sentences;
};
struct TvxSample {
  uint8_t exportType = 4;  // a console stream
  int32_t timeStamp = 0;
  Bytes data;
};
struct Tvx {
  std::string id = "TVEX";
  uint32_t version = 0x1140;
  std::vector<TvxEvent> events;
  std::vector<TvxFragmentList> lists;
  std::vector<TvxSample> samples;
};
// Header, control data, sample table (samples + 1 entries), sample data.
Bytes writeTvx(const Tvx& tvx);

// ---- the demo's sound data ------------------------------------------------
// The 441 Hz test sine's peak and the test patches of the front-end bank.
constexpr int kTestSinePeak = 16000;
constexpr int kPatchTestSine = 11;      // 441 Hz at 22,050 Hz, base key 60, ADSR 100/0/80/200, loops
constexpr int kPatchVelocitySplit = 12; // two layers split at velocity 64 (441 Hz below, 882 Hz from 64)
constexpr int kPatchHum = 13;           // a looping hum with a volume modulator
constexpr int kPatchOneShot = 14;       // the 441 Hz sine, 0.25 s, not looping
Bank frontEndBank();
Bank ambienceBank();
Bytes humSequence();
Bytes engineXFade();
// The level music (a stereo loop), a vamp (rising, or falling), the level's sound package and
// the speech file (its lines read from speechDir's WAV files).
Bytes levelMusic();
// The front end's music loop (sound/ZMusic/FrontEnd.zs).
Bytes frontEndMusic();
// The credits' music (sound/ZMusic/Credits.zs, DemoCreditsMusic.cpp).
Bytes creditsMusic();
Bytes vampPiece(bool falling = false);
Bytes levelSoundPackage();
Tvx demoSpeech(const std::string& speechDir);
// Where the committed speech WAVs are (tools/audio/speech).
std::string speechSourceDir();
// Every demo file: relative path under the data folder, and its bytes.
std::vector<std::pair<std::string, Bytes>> demoSoundFiles();

}  // namespace soundtools
