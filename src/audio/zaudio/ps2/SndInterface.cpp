/*
 * Carries sound calls to the audio module as records of fixed layout and answers queries from the
 * status block the module sends back. Play, stop and the setters only append, so a good return
 * means the record was queued, not that the sound has changed. update waits for the previous
 * batch's answer, takes its flags and clock, runs the portable step and sends what has gathered
 * since. Queries therefore trail the calls by at least one answered batch. Effects are also held
 * in the base class's table, which is changed before the matching record goes out.
 */
#include "SndInterface.h"

#include <cstring>

#include "MIDI_Manager.h"
#include "SRBMemory.h"
#include "ZAudioIOP.h"
#include "eekernel.h"

namespace ZAudio {

namespace {
// The build's date and time for the banner.
const char* buildDate() { return __DATE__; }
// The date and time macros expand when this source file is compiled, so the banner shows that
// moment even if other files were built later.
const char* buildTime() { return __TIME__; }
}  // namespace

SndInterface_Base* SndInterface::instance() {
  if (!m_instance) registerInstance(SRB_NEW SndInterface);
  return m_instance;
}

SndInterface::SndInterface() {
  m_sndCaps.minSampleRate = m_sndCaps.maxSampleRate = 48000;
  m_sndCaps.minOutputChannels = m_sndCaps.maxOutputChannels = 2;
  m_sndCaps.minOutputVoices = m_sndCaps.maxOutputVoices = 48;
  m_sndCaps.minInputVoices = m_sndCaps.maxInputVoices = 0;
  m_sndOptions.outputChannels = 2;
  m_sndOptions.inputVoices = 0;
  m_sndOptions.outputVoices = 48;
  m_sndOptions.maxActiveEffects = 32;
  m_sndOptions.outputRate = 48000;
  m_profile.iopBufferSize = ZAUDIO_RPC_ARG_BUFFER_SIZE;
  m_profile.voicesKilledByPriority = -1;
  // The transfer machines keep their states in file-level variables, which outlive an interface
  // object. Without the reset, a new interface could start with the DMA flag or a half-run step of
  // an earlier one.
  zaudioBankTransferReset();
  resetStatusBlock();
}

SndInterface::~SndInterface() {
  // A bank load still under way goes with the interface, through this
  // class's memory operations.
  _AsyncLoadParms& p = asyncParms();
  // This has to happen in this body: once the base destructor runs, virtual calls no longer reach
  // this class's overrides.
  if (p.state != ASYNC_BANKLOAD_STATE_INACTIVE) abandonBankLoad(&p);
}

int SndInterface::initialize() {
  // The version numbers are printed in hex, so 1, 0x11 and 'a' read as v1.11a.
  audioPrintf("ZAUDIOLIB v%x.%02x%c (PS2) %s %s\n", 1, 0x11, 'a', buildDate(), buildTime());
  allocateBankBlock();
  allocateEffectBlock();
  if (!ZAudioIOPInit()) return SNDLIB_OperationFailed;
  m_initialized = 1;
  return SNDLIB_ErrOK;
}

int SndInterface::deInitialize() {
  stopAll();
  if (m_MIDImanager) m_MIDImanager->deInit();
  unhookTimerResource();
  return SNDLIB_ErrOK;
}

void SndInterface::update() {
  // The whole step is put off, base update included, so this method never sends a batch while
  // another is under way. Records appended meanwhile wait for a later call.
  if (batchInFlight()) return;
  InvalidDCache(nullptr, nullptr);
  if (!(statusWord(ZAUDIO_PS2_STATUS_FLAGS) & ZAUDIO_PS2_STATUS_BATCH_COMPLETE)) {
    // No answer to the last batch (its call failed): its records are lost;
    // the step goes on so that the link never stalls.
    audioPrintf("SNDLIB: Update(): ZAUDIO_PS2_STATUS_BATCH_COMPLETE==0\n");
  } else {
    if (statusWord(ZAUDIO_PS2_STATUS_FLAGS) & ZAUDIO_PS2_STATUS_FLAGS_IOP_ASSERT_FAILED)
      ZAUDIO_REPORT(this, "(g_voiceStat[ZAUDIO_PS2_STATUS_FLAGS] & ZAUDIO_PS2_STATUS_FLAGS_IOP_ASSERT_FAILED) == 0",
                    nullptr);
    // Taken only from an answered batch; after a lost one this step leaves the previous time
    // standing.
    m_milliseconds = statusWord(ZAUDIO_PS2_STATUS_MILLISECONDS);
  }
  // Runs before the send, so records appended during the base step leave with this batch and not
  // with the next one.
  SndInterface_Base::update();
  const int n = xferbufDataCount();
  if (n > m_profile.iopBufferMaxUsed) m_profile.iopBufferMaxUsed = n;
  // A running mean that favours recent batches: from 100, a batch of 200 bytes gives 150, and an
  // empty one after it gives 75. Integer division drops the fraction.
  m_profile.iopBufferAvgUsed = (m_profile.iopBufferAvgUsed + n) / 2;
  sendBatchCommands();
}

int SndInterface::getNumVoicesUsed() { return static_cast<int>(statusWord(ZAUDIO_PS2_STATUS_VOICES_IN_USE)); }

int SndInterface::sendStop(uint32_t code, int handle) {
  ZAudioRecord rec(8, code);
  rec.put32(4, static_cast<uint32_t>(handle));
  return appendRecord(this, rec, "t_stopCmdData") ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

int SndInterface::sendController(uint32_t code, int handle, int32_t value) {
  ZAudioRecord rec(12, code);
  rec.put32(4, static_cast<uint32_t>(handle));
  // Negative values keep their bit pattern through the cast: -1 travels as 0xFFFFFFFF.
  rec.put32(8, static_cast<uint32_t>(value));
  return appendRecord(this, rec, "t_controllerCmdData") ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

void SndInterface::sendXFader(uint32_t code, int handle, int32_t data) {
  ZAudioRecord rec(12, code);
  rec.put32(4, static_cast<uint32_t>(handle));
  rec.put32(8, static_cast<uint32_t>(data));
  appendRecord(this, rec, "t_xFaderCmdData");
}

// The options take bytes 4 to 23 and the handle follows at 24, whereas most other records carry it
// at 4. po must not be null. A refused record still uses up its handle, and the caller gets 0.
int SndInterface::play(_PlayOptions* po) {
  const int handle = ++m_nextEventHandle;
  ZAudioRecord rec(28, ZAUDIO_CMD_PLAY);
  writePlayOptions(rec.bytes + 4, *po);
  rec.put32(24, static_cast<uint32_t>(handle));
  return appendRecord(this, rec, "t_playCmdData") ? handle : 0;
}

int SndInterface::stop(int handle) { return sendStop(ZAUDIO_CMD_STOP, handle); }
int SndInterface::release(int handle) { return sendStop(ZAUDIO_CMD_RELEASE, handle); }
// Pausing an event ends it, since a plain stop record is sent. resume sends nothing and still
// reports success, so a caller that wants the sound back has to play it again.
int SndInterface::pause(int handle) { return stop(handle); }
int SndInterface::resume(int) { return SNDLIB_ErrOK; }

int SndInterface::setVolume(int handle, u8 vol) {
  if (vol > SNDLIB_MAX_VOL) {
    ZAUDIO_REPORT(this, "vol >= 0 && vol <= SNDLIB_MAX_VOL", nullptr);
    vol = SNDLIB_MAX_VOL;
  }
  return sendController(ZAUDIO_CMD_VOLUME, handle, vol);
}

int SndInterface::setPitchBend(int handle, s16 bend) {
  // Widened to int so that the range test and the clamped value are not bound to 16 bits.
  int freq = bend;
  if (freq < SNDLIB_MIN_PITCHBEND || freq > SNDLIB_MAX_PITCHBEND) {
    ZAUDIO_REPORT(this, "freq >= SNDLIB_MIN_PITCHBEND && freq <= SNDLIB_MAX_PITCHBEND", nullptr);
    freq = freq < SNDLIB_MIN_PITCHBEND ? SNDLIB_MIN_PITCHBEND : SNDLIB_MAX_PITCHBEND;
  }
  return sendController(ZAUDIO_CMD_PITCHBEND, handle, freq);
}

int SndInterface::setPan(int handle, s8 pan) { return sendController(ZAUDIO_CMD_PAN, handle, pan); }

int SndInterface::setAzimuth(int handle, s16 azimuth) {
  int a = azimuth;
  if (a < 0 || a >= 360) {
    ZAUDIO_REPORT(this, "azimuth >= 0 && azimuth < 360", nullptr);
    // Out-of-range angles are clamped, not wrapped: 360 and 400 both become 359, and -5 becomes 0.
    a = a < 0 ? 0 : 359;
  }
  return sendController(ZAUDIO_CMD_AZIMUTH, handle, a);
}

bool SndInterface::isPlaying(int handle) {
  // Zero and negative handles name no single event, so they are turned away before the voice words
  // are compared.
  if (handle <= 0) return false;
  // The module reports an event handle for each voice. A handle fresh from play is not found here
  // until the batch with its play record has been answered.
  for (int v = 0; v < ZAUDIO_PS2_VOICES; ++v)
    if (statusWord(v) == static_cast<uint32_t>(handle)) return true;
  return false;
}

int SndInterface::xFaderCreate(int bankHandle, uint8_t* data) {
  ZAudioRecord rec(16, ZAUDIO_CMD_XFADE_CREATE);
  rec.put32(4, static_cast<uint32_t>(m_nextXFadeID));
  rec.put32(8, static_cast<uint32_t>(bankHandle));
  // The description's IOP address rides in the pointer.
  rec.put32(12, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
  if (!appendRecord(this, rec, "t_xFaderCreateCmdData")) return 0;
  // The ID advances only once its record is accepted, so a refused create leaves the same number
  // for the next try.
  return m_nextXFadeID++;
}

void SndInterface::xFaderDestroy(int handle) { sendXFader(ZAUDIO_CMD_XFADE_DESTROY, handle, 0); }

void SndInterface::xFaderStart(int handle, _PlayOptions* po) {
  ZAudioRecord rec(28, ZAUDIO_CMD_XFADE_START);
  rec.put32(4, static_cast<uint32_t>(handle));
  // The options fill bytes 8 to 27, up to the end of the record. A null po is allowed and leaves
  // that part unwritten.
  if (po) writePlayOptions(rec.bytes + 8, *po);
  appendRecord(this, rec, "pcd");
}

void SndInterface::xFaderStop(int handle) { sendXFader(ZAUDIO_CMD_XFADE_STOP, handle, 0); }
void SndInterface::xFaderSetControlPoint(int handle, int point) { sendXFader(ZAUDIO_CMD_XFADE_CONTROL, handle, point); }
// This setter and the three below pass their values on unchecked, unlike the event setters above,
// so the caller must keep them in range.
void SndInterface::xFaderSetVolume(int handle, u8 vol) { sendXFader(ZAUDIO_CMD_XFADE_VOLUME, handle, vol); }
void SndInterface::xFaderSetPitchBend(int handle, s16 bend) { sendXFader(ZAUDIO_CMD_XFADE_PITCHBEND, handle, bend); }
void SndInterface::xFaderSetPan(int handle, s8 pan) { sendXFader(ZAUDIO_CMD_XFADE_PAN, handle, pan); }
void SndInterface::xFaderSetAzimuth(int handle, s16 azimuth) { sendXFader(ZAUDIO_CMD_XFADE_AZIMUTH, handle, azimuth); }

int SndInterface::xFaderBeginEvent(int handle, int event) {
  ZAudioRecord rec(12, ZAUDIO_CMD_XFADE_EVENT);
  rec.put32(4, static_cast<uint32_t>(handle));
  rec.put32(8, static_cast<uint32_t>(event));
  return appendRecord(this, rec, "t_xFaderCmdData") ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

// Both arguments are ignored: one status word serves whichever cross-fader is asked about.
int SndInterface::xFaderGetDebugValue(int, int) { return static_cast<int>(statusWord(ZAUDIO_PS2_STATUS_XFADE_DEBUG)); }

int SndInterface::sendEffect(uint32_t code, const _effect& e, u8 index) {
  ZAudioRecord rec(16, code);
  rec.put32(4, e.type);
  // The cast keeps the bits of a negative mix, so -1 goes as 0xFF. Byte 11 is left unwritten
  // because the index has its place at 12.
  rec.put8(8, static_cast<uint8_t>(e.mix));
  rec.put8(9, e.typeParms[0]);
  rec.put8(10, e.typeParms[1]);
  rec.put8(12, index);
  return appendRecord(this, rec, "pcd") ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

int SndInterface::effectCreate(u8 index, _effect* e) {
  const int r = SndInterface_Base::effectCreate(index, e);
  if (r != SNDLIB_ErrOK) return r;
  if (sendEffect(ZAUDIO_CMD_EFFECT_CREATE, *e, index) != SNDLIB_ErrOK) {
    // Takes the new entry out of the table again, so that this side does not list an effect the
    // module was never told about.
    SndInterface_Base::effectDestroy(index);
    return SNDLIB_OperationFailed;
  }
  return SNDLIB_ErrOK;
}

int SndInterface::effectDestroy(u8 index) {
  // An index past the table touches nothing and sends nothing.
  if (SndInterface_Base::effectDestroy(index) == SNDLIB_OutOfRange) return SNDLIB_OutOfRange;
  // Any other result of the base call still sends the record.
  ZAudioRecord rec(8, ZAUDIO_CMD_EFFECT_DESTROY);
  rec.put32(4, index);
  return appendRecord(this, rec, "pcd") ? SNDLIB_ErrOK : SNDLIB_OperationFailed;
}

int SndInterface::effectModify(u8 index, _effect* e) {
  const int r = SndInterface_Base::effectModify(index, e);
  if (r != SNDLIB_ErrOK) return r;
  return sendEffect(ZAUDIO_CMD_EFFECT_MODIFY, *e, index);
}

int SndInterface::effectModify(u8 index, s8 mix) {
  const int r = SndInterface_Base::effectModify(index, mix);
  if (r != SNDLIB_ErrOK) return r;
  // The modify record describes a whole effect, so a change of mix alone sends the full table
  // entry. It is read after the base call, which has accepted the index and the new mix.
  return sendEffect(ZAUDIO_CMD_EFFECT_MODIFY, m_effects[index], index);
}

void SndInterface::dumpSPURamMap() {
  ZAudioRecord rec(8, ZAUDIO_CMD_DUMP_SPU_MAP);
  rec.put32(4, 0);
  appendRecord(this, rec, "pcd");
}

int SndInterface::getPlatformID() { return SNDLIB_PLATFORM_PLAYSTATION2; }
// A constant answer, whatever the event; isPlaying is the query that looks at the module's report.
_e_VoiceStatus SndInterface::getVoiceStatus(_SndEvent*) { return SNDLIB_VOICE_STATUS_STOPPED; }
int SndInterface::processSound(_SndEvent*) { return 0; }
void SndInterface::hookTimerResource() {}
void SndInterface::unhookTimerResource() {}
void SndInterface::killLowPriorityEvent(_SndEvent*) {}
void SndInterface::stopTimbre(_SndEvent*) {}
void SndInterface::updateTimbreVolume(_SndEvent*) {}
void SndInterface::updateTimbrePan(_SndEvent*) {}
void SndInterface::updateTimbrePitch(_SndEvent*) {}
void SndInterface::updateTimbreAzimuth(_SndEvent*) {}
void SndInterface::adsrInit(_SndEvent*) {}
void SndInterface::adsrUpdate(_SndEvent*) {}
void SndInterface::xFaderUpdate() {}
void SndInterface::recoverEvents() {}

}  // namespace ZAudio
