// The portable cross-fader and the interface's cross-fader table.
#include "XFade.h"

#include <cstring>

#include "SndInterface_Base.h"

namespace ZAudio {

namespace {

// Builds the value byte by byte, so neither the host's byte order nor the alignment of in matters.
s32 get32s(const uint8_t* in) {
  return static_cast<s32>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                          static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24);
}

// An event runs idle, attack, sustain, decay and back to idle. m_eventTimer changes meaning on the
// way: in the attack it holds the rising amount, in sustain and decay the clock time at which the
// phase ends.
enum { PHASE_IDLE = 0, PHASE_ATTACK = 1, PHASE_SUSTAIN = 2, PHASE_DECAY = 3 };

}  // namespace

// Decodes bytes 0 to 463, all of which the caller must supply, as no length is checked. The block
// stores one array per field, not one record per layer: patchNum[2] is at 4 + 8 = 12 and
// minTrigger[2] at 36 + 8 = 44.
xFadeParms readXFadeParms(const uint8_t* in) {
  xFadeParms p;
  p.version = static_cast<u32>(get32s(in));
  for (int i = 0; i < 8; ++i) {
    p.patchNum[i] = get32s(in + 4 + 4 * i);
    p.minTrigger[i] = get32s(in + 36 + 4 * i);
    p.maxTrigger[i] = get32s(in + 68 + 4 * i);
    p.volTableIndex[i] = get32s(in + 100 + 4 * i);
    p.pitchTableIndex[i] = get32s(in + 132 + 4 * i);
  }
  p.highDeltaTime = get32s(in + 164);
  p.highDeltaTimeSkew = get32s(in + 168);
  p.hiRandomRange = get32s(in + 172);
  p.hiRandomRangeSkew = get32s(in + 176);
  p.lowDeltaTime = get32s(in + 180);
  p.lowDeltaTimeSkew = get32s(in + 184);
  p.lowRandomRange = get32s(in + 188);
  p.lowRandomRangeSkew = get32s(in + 192);
  p.bogusControlPoint = static_cast<u16>(in[196] | in[197] << 8);
  p.flags = static_cast<u16>(in[198] | in[199] << 8);
  p.inputRatio = get32s(in + 200);
  p.randomRatio = get32s(in + 204);
  for (int k = 0; k < 16; ++k) {
    p.eventStart[k] = get32s(in + 208 + 4 * k);
    p.eventAttack[k] = get32s(in + 272 + 4 * k);
    p.eventSustain[k] = get32s(in + 336 + 4 * k);
    p.eventDecay[k] = get32s(in + 400 + 4 * k);
  }
  return p;
}

XFade::XFade()
    : m_handle(0),
      m_lastRandom(0),
      m_tables(nullptr),
      m_patchHandle(),
      m_forward(1),
      m_step(0),
      m_destination(0),
      m_parmsData(nullptr),
      m_parms(),
      m_lastVol(),
      m_lastPitch(),
      m_eventTarget(),
      m_stepRate(),
      m_eventTimer(),
      m_eventPhase(),
      m_bankHandle(0),
      m_isPlaying(0),
      m_updateRate(100),
      m_updateRateMs(10),
      m_options(),
      m_controlPoint(0),
      m_debugValues(0),
      m_si(nullptr) {}

XFade::~XFade() {}

// Readies a table slot for new data but leaves the handle to xFaderCreate. The data block must
// outlive the fader's use of it, because the tables are read in place.
void XFade::init(SndInterface_Base* si, int bankHandle, uint8_t* data) {
  m_si = si;
  m_bankHandle = bankHandle;
  m_isPlaying = 0;
  for (int k = 0; k < 16; ++k) {
    m_eventTarget[k] = m_stepRate[k] = m_eventTimer[k] = 0;
    m_eventPhase[k] = PHASE_IDLE;
  }
  m_forward = 1;
  m_lastRandom = 0;
  for (int& h : m_patchHandle) h = 0;
  loadParms(data);
  m_updateRate = si->getOptions()->timerhz ? si->getOptions()->timerhz : 1;
  m_updateRateMs = 1000 / m_updateRate;
  // Above 1000 Hz the division gives 0, and the event code divides by this value.
  if (m_updateRateMs == 0) m_updateRateMs = 1;
}

// Stops the layers first; handle 0 then marks the slot free for xFaderCreate.
void XFade::deInit() {
  stop();
  m_handle = 0;
}

int XFade::loadParms(uint8_t* data) {
  m_parmsData = data;
  m_parms = readXFadeParms(data);
  if (m_parms.version != SNDLIB_XFADE_VERSION) ZAUDIO_REPORT(reporter(), "parms->version == SNDLIB_XFADE_VERSION", nullptr);
  // The 128-byte volume and pitch tables follow the parameter block directly.
  m_tables = data + kXFadeParmsBytes;
  return 0;
}

ZAudio_Base* XFade::reporter() { return m_si ? static_cast<ZAudio_Base*>(m_si) : this; }

// Returns a random offset in -skew..skew-1 for a positive skew: 50 gives rand % 100 - 50, so
// -50..49.
int XFade::spread(s32 skew) {
  if (skew == 0) return 0;
  const unsigned mod = static_cast<unsigned>(2 * static_cast<int64_t>(skew));
  // A skew of -2^31 doubles to -2^32, which truncates to 0 and would divide by zero below.
  if (mod == 0) return 0;
  return static_cast<int>(static_cast<unsigned>(sndRand()) % mod) - skew;
}

// Picks the random walk's next destination and the step that leads there from m_lastRandom. Times
// are 16.16 seconds: at 60 updates a second, 0x20000 gives n = 120, and a move from 0 to 10
// (655360) steps by 5461.
void XFade::setStep() {
  const bool up = m_forward == 1;
  const s32 deltaTime = up ? m_parms.highDeltaTime : m_parms.lowDeltaTime;
  const s32 deltaSkew = up ? m_parms.highDeltaTimeSkew : m_parms.lowDeltaTimeSkew;
  const s32 range = up ? m_parms.hiRandomRange : m_parms.lowRandomRange;
  const s32 rangeSkew = up ? m_parms.hiRandomRangeSkew : m_parms.lowRandomRangeSkew;
  const u32 n = static_cast<u32>((static_cast<uint64_t>(m_updateRate) *
                                  static_cast<u32>(static_cast<int64_t>(deltaTime) + spread(deltaSkew))) >> 16);
  m_destination = static_cast<int>(static_cast<u32>(static_cast<int64_t>(range) + spread(rangeSkew)) << 16);
  // A step of 0 also freezes the walk, since update() calls setStep again only while m_step is
  // nonzero.
  m_step = n ? static_cast<int>((static_cast<int64_t>(m_destination) - m_lastRandom) / static_cast<int64_t>(n)) : 0;
}

u8 XFade::tableValue(s32 table, int x) const { return m_tables[static_cast<size_t>(table) * 128 + (x & 0x7F)]; }

// v is the combined value's integer part and x the table position. A v outside the layer's trigger
// range gives silence. Table bytes are halved to 0..127: volume 100 with byte 200 gives 100 * 100
// / 127 = 78.
u8 XFade::calcVol(int i, int x, int v) {
  if (v < m_parms.minTrigger[i] || v > m_parms.maxTrigger[i]) return 0;
  int vol = m_options.m_vol < 0 ? 0 : m_options.m_vol;
  if (m_parms.volTableIndex[i] >= 0) vol = (vol * (tableValue(m_parms.volTableIndex[i], x) >> 1)) / 127;
  return static_cast<u8>(vol);
}

s16 XFade::calcPitch(int i, int x) {
  int bend = m_options.m_bend;
  if (m_parms.pitchTableIndex[i] >= 0) {
    const int d = tableValue(m_parms.pitchTableIndex[i], x) - 128;
    // The two halves scale differently so that both reach the bend limits: 127 gives 8191 and -128
    // gives -8192.
    bend += d >= 0 ? d * 8191 / 127 : d * 64;
  }
  if (bend < -8192) bend = -8192;
  if (bend > 8191) bend = 8191;
  return static_cast<s16>(bend);
}

// Adds control point, events and random walk in 16.16. With an input ratio of 0x10000, control
// point 300, walk 10 and a random ratio of 0x8000, the result is 300 + 5 = 305, before any events.
int XFade::combinedValue(int eventSum) const {
  int64_t v = static_cast<int64_t>(m_parms.inputRatio) * (m_controlPoint >> 16) + eventSum +
              static_cast<int64_t>(m_lastRandom >> 16) * m_parms.randomRatio;
  // Holding the integer part to 0..511 keeps the table position, a quarter of it, within 0..127.
  if ((v >> 16) >= 512) v = int64_t{511} << 16;
  if (v < 0) v = 0;
  return static_cast<int>(v);
}

// Plays one layer with the shared options and its own patch, volume and bend. m_lastVol and
// m_lastPitch must be set beforehand, as they are what is played.
void XFade::playLayer(int i) {
  _PlayOptions po = m_options;
  po.m_patchNum = m_parms.patchNum[i];
  po.m_vol = m_lastVol[i];
  po.m_bend = m_lastPitch[i];
  m_patchHandle[i] = m_si->play(&po);
}

void XFade::start(_PlayOptions* po) {
  if (!m_si || !po) return;
  m_options = *po;
  m_forward = 1;
  // The walk starts at the low end, and this must come before setStep, which measures its step
  // from m_lastRandom.
  m_lastRandom = static_cast<int>(static_cast<u32>(m_parms.lowRandomRange) << 16);
  setStep();
  const int v = combinedValue(0);
  const int x = (v >> 2) >> 16;
  // The fader's own bank replaces the one named in the caller's options.
  m_options.m_bankHandle = m_bankHandle;
  for (int i = 0; i < 8; ++i) {
    if (m_parms.patchNum[i] < 0) {
      m_patchHandle[i] = 0;
      continue;
    }
    m_lastPitch[i] = calcPitch(i, x);
    m_lastVol[i] = static_cast<s8>(calcVol(i, x, v >> 16));
    // With flag bit 0 set, a silent layer takes no voice; update() starts it once its volume rises
    // above 0.
    if (m_lastVol[i] == 0 && (m_parms.flags & 1))
      m_patchHandle[i] = 0;
    else
      playLayer(i);
  }
  m_isPlaying = 1;
}

void XFade::stop() {
  if (!m_isPlaying) return;
  m_isPlaying = 0;
  for (int& h : m_patchHandle) {
    if (h && m_si) m_si->stop(h);
    h = 0;
  }
}

// Advances events and random walk by one tick, then sends each layer only what changed. The step
// sizes assume m_updateRate calls a second.
void XFade::update() {
  if (!m_isPlaying || !m_si) return;
  int e = 0;
  for (int k = 0; k < 16; ++k) e += updateEventModifier(k);
  if (m_step != 0) {
    if (m_forward) {
      // The test precedes the addition, so the walk may pass its destination by part of a step;
      // the update after that turns it round and picks a new goal.
      if (m_lastRandom < m_destination) {
        m_lastRandom += m_step;
      } else {
        m_forward = 0;
        setStep();
      }
    } else {
      if (m_lastRandom > m_destination) {
        m_lastRandom += m_step;
      } else {
        m_forward = 1;
        setStep();
      }
    }
  }
  const int v = combinedValue(e);
  const int x = (v >> 2) >> 16;
  m_debugValues = v >> 16;
  for (int i = 0; i < 8; ++i) {
    if (m_parms.patchNum[i] < 0) continue;
    const u8 vol = calcVol(i, x, v >> 16);
    if (static_cast<s8>(vol) != m_lastVol[i]) {
      if (m_patchHandle[i]) {
        // The counterpart of the test in start(): with flag bit 0 set, a layer that falls silent
        // gives up its voice instead of playing on at volume 0.
        if (vol == 0 && (m_parms.flags & 1)) {
          m_si->stop(m_patchHandle[i]);
          m_patchHandle[i] = 0;
        } else {
          m_si->setVolume(m_patchHandle[i], vol);
        }
        m_lastVol[i] = static_cast<s8>(vol);
      } else {
        // Stored before playLayer, which takes the volume from here.
        m_lastVol[i] = static_cast<s8>(vol);
        if (vol > 0) playLayer(i);
      }
    }
    // A layer started just above still plays the previous bend, and this corrects it. The bend is
    // also recorded for layers without a voice, so that they start near the right pitch later.
    const s16 bend = calcPitch(i, x);
    if (bend != m_lastPitch[i]) {
      if (m_patchHandle[i]) m_si->setPitchBend(m_patchHandle[i], bend);
      m_lastPitch[i] = bend;
    }
  }
}

// Returns an event's 16.16 push, which is never negative: half the distance up to eventStart from
// below, or a tenth of the distance beyond it. With a start of 200, control point 100 gives 50 and
// 300 gives 10.
int XFade::eventPush(int k) const {
  const int64_t start = static_cast<int64_t>(m_parms.eventStart[k]) * 65536;
  if ((m_controlPoint >> 16) < m_parms.eventStart[k]) return static_cast<int>((start - m_controlPoint) / 2);
  return static_cast<int>((m_controlPoint - start) / 10);
}

int XFade::beginEvent(int k) {
  if (k < 0 || k > 15) return SNDLIB_InvalidHandle;
  if (m_eventPhase[k] != PHASE_IDLE) return SNDLIB_ChannelBusy;
  // A start of 0 marks an event the data does not define.
  if (m_parms.eventStart[k] == 0 || m_parms.eventAttack[k] < 0) return SNDLIB_InvalidHandle;
  m_eventTarget[k] = eventPush(k);
  // Turns milliseconds into updates: an attack of 500 at 10 ms is 50 updates, so a push of 50.0
  // rises by 1.0 each time.
  const u32 updates = static_cast<u32>(m_parms.eventAttack[k]) / m_updateRateMs;
  m_stepRate[k] = updates ? static_cast<int>(static_cast<u32>(m_eventTarget[k]) / updates) : 0;
  m_eventTimer[k] = 0;
  m_eventPhase[k] = PHASE_ATTACK;
  // With no usable step the amount starts at its target, so the next update goes straight on to
  // sustain.
  if (m_stepRate[k] == 0) m_eventTimer[k] = m_eventTarget[k];
  return SNDLIB_ErrOK;
}

int XFade::updateEventModifier(int k) {
  const int now = static_cast<int>(m_si->getMillisecondTicks());
  switch (m_eventPhase[k]) {
    case PHASE_ATTACK:
      m_eventTimer[k] += m_stepRate[k];
      if (m_eventTimer[k] >= m_eventTarget[k]) {
        m_eventTimer[k] = now + m_parms.eventSustain[k];
        m_eventPhase[k] = PHASE_SUSTAIN;
        return m_eventTarget[k];
      }
      return m_eventTimer[k];
    case PHASE_SUSTAIN:
      if (now > m_eventTimer[k]) {
        // The push is taken afresh from the present control point, which may have moved since the
        // attack, and the decay falls from there.
        m_eventTarget[k] = eventPush(k);
        const u32 updates = static_cast<u32>(m_parms.eventDecay[k]) / m_updateRateMs;
        m_stepRate[k] = updates ? static_cast<int>(static_cast<u32>(m_eventTarget[k]) / updates) : 0;
        m_eventTimer[k] = now + m_parms.eventDecay[k];
        m_eventPhase[k] = PHASE_DECAY;
      }
      return m_eventTarget[k];
    case PHASE_DECAY:
      // Decay ends at its time limit or when the amount reaches 0, whichever comes first; idle
      // lets beginEvent accept the event again.
      if (now > m_eventTimer[k]) {
        m_eventTarget[k] = 0;
        m_eventPhase[k] = PHASE_IDLE;
      } else {
        m_eventTarget[k] -= m_stepRate[k];
        if (m_eventTarget[k] <= 0) {
          m_eventTarget[k] = 0;
          m_eventPhase[k] = PHASE_IDLE;
        }
      }
      return m_eventTarget[k];
    default:
      return 0;
  }
}

void XFade::setVolume(u8 vol) {
  if (vol > SNDLIB_MAX_VOL) {
    ZAUDIO_REPORT(reporter(), "vol <= SNDLIB_MAX_VOL", nullptr);
    return;
  }
  // Only stored: the next update() works it into each layer's volume, whereas pan and azimuth go
  // to the sounding layers at once.
  m_options.m_vol = static_cast<s8>(vol);
}

void XFade::setPan(s8 pan) {
  if (pan == m_options.m_pan) return;
  m_options.m_pan = pan;
  for (int h : m_patchHandle)
    if (h && m_si) m_si->setPan(h, pan);
}

void XFade::setAzimuth(s16 azimuth) {
  if (azimuth < 0 || azimuth >= 360) {
    ZAUDIO_REPORT(reporter(), "azimuth >= 0 && azimuth < 360", nullptr);
    return;
  }
  if (static_cast<u16>(azimuth) == m_options.m_azimuth) return;
  m_options.m_azimuth = static_cast<u16>(azimuth);
  for (int h : m_patchHandle)
    if (h && m_si) m_si->setAzimuth(h, azimuth);
}

// ---------------------------------------------------------------------------
// The interface's table

XFade* SndInterface_Base::findXFader(int handle) {
  if (!m_xFaders) return nullptr;
  // Free slots have handle 0, so searching for 0 finds one. -1 matches every slot, free ones
  // included, so whatever is called on the result must cope with a fader that init has not set up.
  for (int i = 0; i < m_sndOptions.maxXFaders; ++i)
    if (handle == -1 || m_xFaders[i].m_handle == handle) return &m_xFaders[i];
  return nullptr;
}

XFade* SndInterface_Base::findNextXFader(XFade* x, int handle) {
  if (!m_xFaders || !x) return nullptr;
  for (XFade* it = x + 1; it < m_xFaders + m_sndOptions.maxXFaders; ++it)
    if (handle == -1 || it->m_handle == handle) return it;
  return nullptr;
}

// Returns the new handle, or 0 on failure, a value the other calls report as a bad handle.
int SndInterface_Base::xFaderCreate(int bankHandle, uint8_t* data) {
  if (bankStatus(bankHandle) != SNDLIB_ErrOK) {
    ZAUDIO_REPORT(this, "bankStatus(bankHandle) == SNDLIB_ErrOK", nullptr);
    return 0;
  }
  XFade* x = m_xFaders ? findXFader(0) : nullptr;
  if (x && m_xFaders && x->m_handle != 0) x = nullptr;
  if (!x || !data) {
    ZAUDIO_REPORT(this, "0", "Max xfaders exceeded");
    return 0;
  }
  x->init(this, bankHandle, data);
  // Handles count upwards, so an old handle does not match the slot's next user.
  x->m_handle = ++m_nextXFadeID;
  return x->m_handle;
}

// Runs body with x set to each match, which for -1 is the whole table. The break leaves the
// do-while, so handle 0 is reported and nothing runs.
#define ZAUDIO_FOR_EACH_XFADER(handle, body)                                           \
  do {                                                                                 \
    if ((handle) == 0) {                                                               \
      ZAUDIO_REPORT(this, "0", "Bad Handle\n");                                        \
      break;                                                                           \
    }                                                                                  \
    for (XFade* x = findXFader(handle); x; x = findNextXFader(x, handle)) { body; }    \
  } while (0)

void SndInterface_Base::xFaderDestroy(int handle) { ZAUDIO_FOR_EACH_XFADER(handle, x->deInit()); }
void SndInterface_Base::xFaderSetControlPoint(int handle, int point) {
  // Kept in 16.16 and only stored; playing faders take it up at their next update.
  ZAUDIO_FOR_EACH_XFADER(handle, x->m_controlPoint = static_cast<int>(static_cast<u32>(point) << 16));
}
void SndInterface_Base::xFaderSetVolume(int handle, u8 vol) { ZAUDIO_FOR_EACH_XFADER(handle, x->setVolume(vol)); }
void SndInterface_Base::xFaderSetPan(int handle, s8 pan) { ZAUDIO_FOR_EACH_XFADER(handle, x->setPan(pan)); }
void SndInterface_Base::xFaderSetAzimuth(int handle, s16 azimuth) {
  ZAUDIO_FOR_EACH_XFADER(handle, x->setAzimuth(azimuth));
}
void SndInterface_Base::xFaderStart(int handle, _PlayOptions* po) { ZAUDIO_FOR_EACH_XFADER(handle, x->start(po)); }
void SndInterface_Base::xFaderStop(int handle) { ZAUDIO_FOR_EACH_XFADER(handle, x->stop()); }

int SndInterface_Base::xFaderBeginEvent(int handle, int event) {
  // Unlike the other calls, this one refuses -1, so an event starts on a single named fader.
  if (handle == 0 || handle == -1) {
    ZAUDIO_REPORT(this, "0", "Bad Handle\n");
    return SNDLIB_InvalidHandle;
  }
  int result = SNDLIB_InvalidHandle;
  for (XFade* x = findXFader(handle); x; x = findNextXFader(x, handle)) result = x->beginEvent(event);
  return result;
}

int SndInterface_Base::xFaderGetDebugValue(int handle, int) {
  if (handle <= 0) return -1;
  XFade* x = findXFader(handle);
  // The integer part of the combined value at the last update, 0..511; -1 means no such fader.
  return x ? x->m_debugValues : -1;
}

void SndInterface_Base::xFaderUpdate() {
  if (!m_xFaders) return;
  // Free and stopped slots need no test here, as update() returns at once unless playing.
  for (int i = 0; i < m_sndOptions.maxXFaders; ++i) m_xFaders[i].update();
}

}  // namespace ZAudio
