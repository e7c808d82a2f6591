// The audio module's inner state, shared by its parts (server and banks,
// voices and mixing, effects, sequences, cross-faders). Not for use outside
// platform/iop's audio files. Everything here runs under the module's lock.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "iopadpcm.h"
#include "iopaudio.h"

namespace zaudio_iop {

// ---- banks ---------------------------------------------------------------
struct Adsr {
  uint32_t attack, decay, sustain, release;
};
struct Patch {
  uint16_t timbres[8];
  uint8_t keyMin[8], keyMax[8], velMin[8], velMax[8];
};
struct Ext {
  uint32_t modType;
  uint8_t lfoId;
  uint16_t lfoFreq;
};
struct Timbre {
  Adsr adsr;
  uint8_t priority, baseKey, volume;
  int8_t pan, detune;
  uint8_t loopFlag;
  uint8_t rndPanRange, rndVolRange;
  int16_t rndPitchRange;
  std::vector<Ext> exts;
  int sampleId;
};
struct SampleInfo {
  uint32_t size;   // bytes of ADPCM
  uint32_t rate;   // Hz
  uint32_t offset; // from the bank's sample data
};
struct Bank {
  int handle = 0;        // 0: free
  bool active = false;   // after code 10
  std::vector<Patch> patches;
  std::vector<Timbre> timbres;
  std::vector<std::vector<uint8_t>> tables;  // 128 bytes each
  std::vector<SampleInfo> samples;
  uint32_t spuAddr = 0;    // the sample data in sound memory
  uint32_t spuSize = 0;
  uint32_t received = 0;   // sample bytes received so far
};

// ---- voices ----------------------------------------------------------------
enum class Owner : uint8_t { None, Event, Sequence, XFade };
enum AdsrPhase { ATTACK = 0, DECAY = 1, SUSTAIN = 2, RELEASE = 3, END = 4 };

struct Lfo {
  bool on = false;
  const uint8_t* table = nullptr;
  uint32_t index = 0;  // 16.16
  uint32_t step = 0;
};

struct Voice {
  Owner owner = Owner::None;
  int32_t handle = 0;       // event, sequence or cross-fader handle
  uint32_t statusWord = 0;  // what status words 0-47 show; 0 idle
  uint64_t serial = 0;      // start order, for stealing among equals
  int bankSlot = -1;
  int timbre = -1;
  uint8_t priority = 0;
  // play options
  int key = 64, velocity = 127, vol = 127, pan = 0, bend = 0, azimuth = 0;
  bool use3d = false, looping = false;
  int midiChannel = -1;
  int externalVol = 127;  // a sequence's or cross-fader's own level
  bool releasing = false, paused = false;
  int randomVolume = 0, randomPan = 0;
  uint32_t baseFrequency = 0;
  // envelope (Part of the bank rules: ms clock)
  int phase = ATTACK;
  uint32_t startTime = 0, lastTime = 0, nextPhaseTime = 0;
  int32_t stepSize = 0, runningVol = 0;
  int curVol = 0;
  Lfo lfo[3];
  // sample reading
  uint32_t sampleStart = 0, sampleBytes = 0;
  uint32_t blockOffset = 0;     // next block to decode, from sampleStart
  uint32_t loopOffset = 0;      // last loop-start block seen
  bool ended = false;           // the sample has no more blocks
  bool repeatAfterBlock = false, endAfterBlock = false;
  AdpcmState adpcm{0, 0};
  int16_t block[kAdpcmBlockSamples];
  int blockIndex = kAdpcmBlockSamples;
  int32_t s0 = 0, s1 = 0;
  uint32_t frac = 0;
  uint32_t step = 0;  // 16.16 samples per output frame
  int32_t gainL = 0, gainR = 0;  // Q15
};

// ---- effects -----------------------------------------------------------------
struct Effect;
void effectDelete(Effect* e);
struct EffectDeleter {
  void operator()(Effect* e) const { effectDelete(e); }
};
using EffectPtr = std::unique_ptr<Effect, EffectDeleter>;
// A new effect of type (1-37) with the two parameter bytes; null for a type
// outside 1..37.
EffectPtr effectMake(uint32_t type, uint8_t p0, uint8_t p1);
// Sets the parameters of a running effect (same type).
void effectSetParams(Effect* e, uint8_t p0, uint8_t p1);
// Adds the effect's output for n frames of send (interleaved) into out,
// scaled by mix/127.
void effectProcess(Effect* e, const int32_t* send, int32_t* out, int n, int mix);
// True while the effect holds nothing but zeros: fed silence, it gives
// silence.
bool effectQuiet(const Effect* e);
// Moves a quiet effect on by frames of silence (what effectProcess would do
// with a silent send, without working it).
void effectSkip(Effect* e, uint64_t frames);

struct EffectSlot {
  uint32_t type = 0;
  int mix = 0;
  uint8_t p0 = 0, p1 = 0;
  EffectPtr fx;
};

// ---- sequences -----------------------------------------------------------------
struct Track {
  uint32_t start = 0, end = 0;  // IOP byte range of its events
  uint32_t pos = 0;
  uint64_t nextTick = 0;
  uint8_t running = 0;
  bool done = false;
};
struct Sequence {
  int32_t handle = 0;
  bool active = false, paused = false;
  int bankHandle = 0;
  int vol = 127, pan = 0;
  bool looping = false;
  int seqVolume = 127;
  uint32_t blockEnd = 0;  // the IOP heap block's end: nothing past it is read
  uint32_t division = 96;
  uint32_t tempo = 500000;  // microseconds per quarter note
  uint64_t tickNow = 0, rem = 0;
  int program[16] = {};
  int channelVolume[16];
  std::vector<Track> tracks;
  std::vector<Track> initialTracks;
};

// ---- cross-faders ---------------------------------------------------------------
struct XFadeDesc {
  int32_t patchNum[8], minTrigger[8], maxTrigger[8], volTableIndex[8], pitchTableIndex[8];
  int32_t highDeltaTime, highDeltaTimeSkew, hiRandomRange, hiRandomRangeSkew;
  int32_t lowDeltaTime, lowDeltaTimeSkew, lowRandomRange, lowRandomRangeSkew;
  uint16_t flags;
  int32_t inputRatio, randomRatio;
  int32_t eventStart[16], eventAttack[16], eventSustain[16], eventDecay[16];
};
struct XFader {
  int32_t handle = 0;  // 0: free
  int bankHandle = 0;
  uint32_t address = 0, blockEnd = 0;  // description and its heap block's end
  XFadeDesc d{};
  bool playing = false;
  int32_t lastRandom = 0, step = 0, destination = 0;
  bool forward = true;
  int32_t layerVoiceHandle[8] = {};  // internal layer ids (0 silent)
  int lastVol[8] = {}, lastPitch[8] = {};
  int32_t eventTarget[16] = {}, stepRate[16] = {}, eventTimer[16] = {};
  uint8_t eventPhase[16] = {};
  int vol = 127, pan = 0, bend = 0, azimuth = 0, key = 64, velocity = 127;
  bool use3d = false, looping = true;
  int32_t controlPoint = 0;
  int debugValue = 0;
  uint64_t createdSerial = 0;
};

// ---- streams -------------------------------------------------------------------
// One stream slot (the handle's slot = handle mod 8). The ring is the first
// (chunks - 2) / 2 chunks of the stream's IOP buffer. Copies (code 39) write
// at writeOff; the play cursor consumes bytes at playOff; `filled` counts the
// unplayed bytes between them. Items start where a copy flagged "first data"
// began (absolute byte counts in itemStarts); each item is a stream item
// (docs/audio-formats.md): header, markers, ADPCM blocks.
struct StreamMarker {
  uint32_t frame;
  uint8_t channel, value;
};
struct StreamSlot {
  int32_t handle = 0;  // 0: free
  uint32_t buffer = 0, chunk = 0, chunks = 0, ring = 0;
  uint32_t writeOff = 0, playOff = 0, filled = 0;
  uint64_t writtenTotal = 0, playedTotal = 0;
  std::deque<uint64_t> itemStarts;
  bool playing = false, paused = false, ending = false;
  bool underrun = false;
  uint32_t underruns = 0;
  // play options
  int vol = 127, pan = 0, bend = 0, azimuth = 0;
  bool use3d = false;
  // the item being played
  enum Parse { NONE, HEADER, DATA, BAD } parse = NONE;
  uint8_t head[8] = {};
  uint32_t headNeed = 0;       // header bytes (fixed part, markers, padding)
  uint32_t headGot = 0;
  uint32_t rateKHz = 0;
  int channels = 1;
  std::vector<StreamMarker> markers;
  size_t nextMarker = 0;
  uint32_t frameInItem = 0;
  uint16_t marker = 0;  // latest: channel << 8 | value
  AdpcmState adpcm[2] = {{0, 0}, {0, 0}};
  int16_t block[2][kAdpcmBlockSamples] = {};
  int blockIndex = kAdpcmBlockSamples;
  int32_t s0[2] = {0, 0}, s1[2] = {0, 0};
  uint32_t frac = 0;
};

// Serves a stream record (codes 37-47); null when done, else why it was
// rejected.
const char* streamRecord(uint32_t code, const uint8_t* r);
// Adds the streams' output of n frames into the dry mix (interleaved).
void streamsMix(int32_t* dry, int frames);
// Writes the stream words and bytes of the status block.
void streamsStatus(uint8_t* out);
// Pan helpers shared with the voices: the azimuth's pan, and the
// equal-power gains (Q15) of pan p.
int azimuthPan(int azimuth);
void panGains(int pan, int32_t& left, int32_t& right);

// ---- the module ----------------------------------------------------------------
struct Module {
  bool started = false;      // the module is loaded
  bool output = false;       // the sound processor's output runs (mixing on the clock)
  bool initialised = false;
  int maxBanks = 0, maxXFaders = 0, maxEffects = 0;
  std::vector<Bank> banks;
  int loadingSlot = -1;
  Voice voices[48];
  uint64_t nextSerial = 1;
  std::vector<EffectSlot> effects;
  std::vector<Sequence> sequences;
  std::vector<XFader> xfaders;
  StreamSlot streams[8];
  int32_t nextLayerHandle = 1;
  uint32_t rng = 0x12345678;
  // sound memory
  std::vector<uint8_t> spu;
  struct SpuBlock {
    uint32_t addr, size;
    int bankHandle;
  };
  std::vector<SpuBlock> spuBlocks;  // ascending address
  // mixing
  uint64_t mixedFrames = 0;  // absolute frame number reached
  uint32_t ms = 0;           // the module's millisecond clock
  // the reply being built
  uint32_t flags = 0;
  // The last batches served (for tests), a ring whose buffers are kept
  // from batch to batch: batch i of the ring's count ends at lastBatchNext.
  std::vector<uint8_t> lastBatches[kZAudioKeptBatches];
  int lastBatchNext = 0, lastBatchCount = 0;
  std::vector<std::string> log;
};

Module& module();

// Module parts.
uint32_t moduleRand();
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
uint32_t spuAlloc(uint32_t size, int bankHandle);
void spuFree(uint32_t addr);

// Voices: starts every layer of patch in bank slot for the note; returns the
// number of voices started. owner/handle/statusWord name the voices.
int playNote(int bankSlot, int patch, int key, int velocity, int vol, int pan, int bend, int azimuth, bool use3d,
             bool looping, Owner owner, int32_t handle, uint32_t statusWord, int midiChannel, int externalVol);
int bankSlotOf(int handle);
void stopVoice(Voice& v);
// Applies f to each voice of owner with handle (any handle for -1).
template <class F>
void forVoices(Owner owner, int32_t handle, F f) {
  for (Voice& v : module().voices)
    if (v.owner == owner && (handle == -1 || v.handle == handle)) f(v);
}
void voicesControlTick();
// Mixes the next `frames` frames (at most 48) into out (interleaved 16-bit
// stereo); out null: nothing wants them (no sink), so the voices' sum is left
// out when no effect takes it either; every voice, stream and effect moves
// on exactly as when mixed.
void mixFrames(int16_t* out, int frames);
// True when a control tick and its frames would sound nothing and change
// nothing but the clock, the quiet effects' lines and the idle
// cross-faders' shown values: no voice, no running sequence, no playing
// cross-fader or stream, every effect quiet.
bool nothingSounds();

// Sequences and cross-faders.
bool sequenceStart(int32_t handle, uint32_t address, int bankHandle, int vol, int pan, bool looping);
void sequencesTick();
void sequenceStop(Sequence& s);
bool xfadeCreate(int32_t handle, int bankHandle, uint32_t address);
void xfadeTick();
void xfadeStart(XFader& x);
void xfadeStop(XFader& x);
int xfadeBeginEvent(XFader& x, int event);
int xfadeDebugWord();

}  // namespace zaudio_iop
