/*
 * Builds, configures and frees the state the sound engine shares: the event pool, the bank,
 * cross-fader and effect tables, and the record of a bank load. The constructor sets starting
 * options; setOptions replaces them only while m_initialized is zero, and the allocate methods
 * size their tables from them, so options come first. After that update does the recurring work:
 * it recovers events, updates streams and steps a bank load that is not idle.
 */
#include "SndInterface_Base.h"

#include <cstring>

#include "AudioStream.h"
#include "MIDI_Manager.h"
#include "SRBMemory.h"
#include "SndLibFile.h"
#include "XFade.h"

namespace ZAudio {

SndInterface_Base* SndInterface_Base::m_instance = nullptr;

namespace {

// Lives outside the object, so the constructor and destructor both reset it; otherwise a new
// interface would inherit the previous one's load.
_AsyncLoadParms g_asyncParms;

void resetAsyncParms(_AsyncLoadParms& p) {
  std::memset(&p, 0, sizeof p);
  // The fill leaves 0, the value m_nextBankHandle starts from, so "no bank" needs a value of its
  // own.
  p.bankHandle = -1;
  p.state = ASYNC_BANKLOAD_STATE_INACTIVE;
}

// Low byte first whatever the host's byte order: 0x1234 is stored as 0x34, 0x12.
void put16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | in[1] << 8); }
uint32_t get32(const uint8_t* in) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run
  // into the sign bit.
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace

// out needs room for 20 bytes: two 32-bit values, eight single bytes from offset 8, then two
// 16-bit values at 16 and 18. readPlayOptions uses the same offsets, so change both together.
void writePlayOptions(uint8_t* out, const _PlayOptions& po) {
  put32(out + 0, static_cast<uint32_t>(po.m_bankHandle));
  put32(out + 4, static_cast<uint32_t>(po.m_patchNum));
  out[8] = static_cast<uint8_t>(po.m_keyNum);
  out[9] = static_cast<uint8_t>(po.m_velocity);
  out[10] = static_cast<uint8_t>(po.m_pan);
  out[11] = static_cast<uint8_t>(po.m_looping);
  out[12] = static_cast<uint8_t>(po.m_vol);
  out[13] = static_cast<uint8_t>(po.m_use3dpos);
  out[14] = static_cast<uint8_t>(po.m_modulationDepth);
  out[15] = static_cast<uint8_t>(po.m_tempo);
  put16(out + 16, static_cast<uint16_t>(po.m_bend));
  put16(out + 18, po.m_azimuth);
}

_PlayOptions readPlayOptions(const uint8_t* in) {
  _PlayOptions po;
  po.m_bankHandle = static_cast<s32>(get32(in));
  po.m_patchNum = static_cast<s32>(get32(in + 4));
  po.m_keyNum = static_cast<s8>(in[8]);
  po.m_velocity = static_cast<s8>(in[9]);
  // The cast to s8 restores the sign: a pan of -1 is stored as 255 and reads back as -1.
  po.m_pan = static_cast<s8>(in[10]);
  po.m_looping = static_cast<s8>(in[11]);
  po.m_vol = static_cast<s8>(in[12]);
  po.m_use3dpos = static_cast<s8>(in[13]);
  po.m_modulationDepth = static_cast<s8>(in[14]);
  po.m_tempo = static_cast<s8>(in[15]);
  po.m_bend = static_cast<s16>(get16(in + 16));
  po.m_azimuth = get16(in + 18);
  return po;
}

_AsyncLoadParms& SndInterface_Base::asyncParms() { return g_asyncParms; }

SndInterface_Base* SndInterface_Base::instance() { return m_instance; }

void SndInterface_Base::registerInstance(SndInterface_Base* si) { m_instance = si; }

SndInterface_Base::SndInterface_Base()
    : m_MIDImanager(nullptr),
      m_AudioStream(nullptr),
      m_bank(nullptr),
      m_nextBankHandle(0),
      m_nextEventHandle(0),
      m_sndCaps(),
      m_sndOptions(),
      m_milliseconds(0),
      m_milliFraction(0),
      m_milliIncrement(0),
      m_initialized(0),
      m_xFaders(nullptr),
      m_nextXFadeID(1),
      m_effects(nullptr),
      m_events(nullptr),
      m_freeEvents(nullptr),
      m_profile(),
      m_eventMemBlock(nullptr),
      m_interruptDisabled(0),
      m_platformHandle(0) {
  m_sndOptions.maxXFaders = 2;
  m_sndOptions.maxSequences = 0;
  m_sndOptions.maxBanks = 8;
  m_sndOptions.windowHandle = 0;
  m_sndOptions.timerhz = 100;
  resetAsyncParms(g_asyncParms);
  m_AudioStream = SRB_NEW AudioStream;
  // The manager comes from its own instance() but is deleted by this class's destructor.
  m_MIDImanager = MIDI_Manager::instance();
  if (m_MIDImanager) m_MIDImanager->init();
}

SndInterface_Base::~SndInterface_Base() {
  // Holds the count up until the tables are gone. Inside a destructor this call reaches the
  // version in this class, not a platform override.
  enableInterruptProcessing(false);
  // The lists link events that live in m_eventMemBlock, so they go before the block.
  delete m_events;
  m_events = nullptr;
  delete m_freeEvents;
  m_freeEvents = nullptr;
  delete[] m_eventMemBlock;
  m_eventMemBlock = nullptr;
  if (m_bank) {
    // maxBanks must still be the count m_bank was allocated with.
    for (int i = 0; i < m_sndOptions.maxBanks; ++i) {
      delete[] m_bank[i].m_bankDataPtr;
      freeDecodedBank(&m_bank[i]);
    }
    delete[] m_bank;
    m_bank = nullptr;
  }
  delete[] m_xFaders;
  m_xFaders = nullptr;
  delete[] m_effects;
  m_effects = nullptr;
  // A bank load still under way was abandoned by the platform's destructor
  // (which owns its memory operations); whatever is left is forgotten here.
  if (g_asyncParms.state != ASYNC_BANKLOAD_STATE_INACTIVE) {
    // A file the caller supplied stays the caller's to delete.
    if (g_asyncParms.pFile && !g_asyncParms.usingUsersFileInstance) delete g_asyncParms.pFile;
    resetAsyncParms(g_asyncParms);
  }
  if (m_AudioStream) {
    m_AudioStream->destroy(-1);
    delete m_AudioStream;
    m_AudioStream = nullptr;
  }
  delete m_MIDImanager;
  m_MIDImanager = nullptr;
  enableInterruptProcessing(true);
  m_initialized = 0;
  // The registration never outlives the interface.
  if (m_instance == this) m_instance = nullptr;
}

#if defined(QUIMBLES_VARIANT_EARLY)
int SndInterface_Base::setCaps(_SndCaps*) { return 0; }
#endif

// The capability checks only report: an output rate above maxSampleRate is still stored. Three
// cases leave the options as they were: an initialized interface, a null pointer and a timerhz out
// of range.
int SndInterface_Base::setOptions(_SndOptions* o) {
  if (m_initialized) {
    ZAUDIO_REPORT(this, "m_initialized == false", nullptr);
    return SNDLIB_OperationFailed;
  }
  if (!o) return SNDLIB_OperationFailed;
  if (!(o->outputRate >= m_sndCaps.minSampleRate))
    ZAUDIO_REPORT(this, "options->outputRate >= m_sndCaps.minSampleRate", nullptr);
  if (!(o->outputRate <= m_sndCaps.maxSampleRate))
    ZAUDIO_REPORT(this, "options->outputRate <= m_sndCaps.maxSampleRate", nullptr);
  if (!(o->outputChannels >= m_sndCaps.minOutputChannels))
    ZAUDIO_REPORT(this, "options->outputChannels >= m_sndCaps.minOutputChannels", nullptr);
  if (!(o->outputChannels <= m_sndCaps.maxOutputChannels))
    ZAUDIO_REPORT(this, "options->outputChannels <= m_sndCaps.maxOutputChannels", nullptr);
  if (!(o->outputVoices >= m_sndCaps.minOutputVoices))
    ZAUDIO_REPORT(this, "options->outputVoices >= m_sndCaps.minOutputVoices", nullptr);
  if (!(o->outputVoices <= m_sndCaps.maxOutputVoices))
    ZAUDIO_REPORT(this, "options->outputVoices <= m_sndCaps.maxOutputVoices", nullptr);
  if (!(o->inputVoices >= m_sndCaps.minInputVoices))
    ZAUDIO_REPORT(this, "options->inputVoices >= m_sndCaps.minInputVoices", nullptr);
  if (!(o->inputVoices <= m_sndCaps.maxInputVoices))
    ZAUDIO_REPORT(this, "options->inputVoices <= m_sndCaps.maxInputVoices", nullptr);
  // The envelope, modulator and cross-fader timing divide by timerhz and by
  // 1000 / timerhz: outside 1..1000 the options are refused, unchanged.
  if (o->timerhz < 1 || o->timerhz > 1000) {
    // At 1500, for example, the integer 1000 / timerhz would be 0 and could not be divided by.
    ZAUDIO_REPORT(this, "options->timerhz > 0 && options->timerhz <= 1000", nullptr);
    return SNDLIB_OutOfRange;
  }
  m_sndOptions = *o;
  return SNDLIB_ErrOK;
}

int SndInterface_Base::aquire() { return SNDLIB_Unsupported; }
int SndInterface_Base::unAquire() { return SNDLIB_Unsupported; }

void SndInterface_Base::update() {
  recoverEvents();
  if (m_AudioStream) m_AudioStream->update();
  if (g_asyncParms.state != ASYNC_BANKLOAD_STATE_INACTIVE) processAsyncBankLoad(&g_asyncParms);
}

void SndInterface_Base::fillDefaultPlayOptions(_PlayOptions* po) {
  po->m_bankHandle = 0;
  po->m_patchNum = 0;
  po->m_keyNum = 64;
  po->m_velocity = 127;
  po->m_pan = 0;
  po->m_looping = 1;
  po->m_vol = 127;
  po->m_use3dpos = 0;
  po->m_modulationDepth = 0;
  po->m_tempo = 0;
  po->m_bend = 0;
  po->m_azimuth = 0;
}

int SndInterface_Base::play(int bankHandle, int patch) {
  _PlayOptions po;
  fillDefaultPlayOptions(&po);
  po.m_bankHandle = bankHandle;
  po.m_patchNum = patch;
  return play(&po);
}

// Sequences, streams and cross-faders go first and voices last, so the final stop also covers
// voices those had started. Only its result is returned.
int SndInterface_Base::stopAll() {
  if (m_MIDImanager) m_MIDImanager->stopSeq(-1);
  if (m_AudioStream) m_AudioStream->purgeAll(-1);
  xFaderStop(-1);
  return stop(-1);
}

// Calls nest through a counter: after two disables, one enable still leaves it at 1. Pair each
// disable with one enable.
void SndInterface_Base::enableInterruptProcessing(bool enable) {
  if (enable) {
    --m_interruptDisabled;
    if (m_interruptDisabled < 0) ZAUDIO_REPORT(this, "m_interruptDisabled >= 0", nullptr);
  } else {
    ++m_interruptDisabled;
  }
}

// Rebuilds the pool with one event per output voice, all of them free. Event pointers taken
// earlier dangle afterwards. With outputVoices 0 there is no block, yet both lists exist and are
// empty.
int SndInterface_Base::allocateSndEventBlock() {
  delete m_events;
  delete m_freeEvents;
  delete[] m_eventMemBlock;
  m_events = m_freeEvents = nullptr;
  m_eventMemBlock = nullptr;
  const int n = m_sndOptions.outputVoices;
  if (n > 0) {
    m_eventMemBlock = SRB_NEW _SndEvent[n];
    std::memset(static_cast<void*>(m_eventMemBlock), 0, sizeof(_SndEvent) * static_cast<size_t>(n));
  }
  m_freeEvents = SRB_NEW SndEventList;
  m_events = SRB_NEW SndEventList;
  for (int i = 0; i < n; ++i) m_freeEvents->insertItemAtTail(&m_eventMemBlock[i]);
  return SNDLIB_ErrOK;
}

int SndInterface_Base::allocateBankBlock() {
  delete[] m_bank;
  m_bank = nullptr;
  if (m_sndOptions.maxBanks == 0) return SNDLIB_ErrOK;
  m_bank = SRB_NEW _SndBank[m_sndOptions.maxBanks];
  // The destructor deletes each slot's data pointer, so a slot that was never filled must hold
  // null.
  std::memset(static_cast<void*>(m_bank), 0, sizeof(_SndBank) * m_sndOptions.maxBanks);
  return SNDLIB_ErrOK;
}

int SndInterface_Base::allocateXFaderBlock() {
  delete[] m_xFaders;
  m_xFaders = nullptr;
  if (m_sndOptions.maxXFaders == 0) return SNDLIB_ErrOK;
  m_xFaders = SRB_NEW XFade[m_sndOptions.maxXFaders];
  return SNDLIB_ErrOK;
}

int SndInterface_Base::allocateEffectBlock() {
  delete[] m_effects;
  m_effects = nullptr;
  if (m_sndOptions.maxActiveEffects == 0) return SNDLIB_ErrOK;
  m_effects = SRB_NEW _effect[m_sndOptions.maxActiveEffects];
  // new may leave the fields unset, so each slot is marked as holding no effect before it can be
  // read.
  for (int i = 0; i < m_sndOptions.maxActiveEffects; ++i) m_effects[i] = _effect{SNDLIB_EFFECT_TYPE_NONE, 0, {0, 0}, 0};
  return SNDLIB_ErrOK;
}

}  // namespace ZAudio
