// The portable engine's per-voice calculations: a note's playback rate, the
// pitch after bend and modulation, the volume, the pan, the ADSR envelope on
// the library's millisecond clock, and the three table modulators.
//
// Products that can pass 32 bits (a high sample rate times a semitone
// factor, an envelope step times the time since a long-ago update) are taken
// in 64 bits and the result clamped, so a late update lands at the phase's
// end level instead of wrapping.
#include "SndInterface_Base.h"

namespace ZAudio {

namespace {

// The ratio of each semitone of an octave, 4.12 fixed point, rounded down.
constexpr u32 g_pitchMultiplier[13] = {4096, 4339, 4597, 4870, 5160, 5467, 5792, 6137, 6501, 6888, 7298, 7732, 8192};

// 127 in 16.16 fixed point. The envelope runs at this scale to keep fractions between updates; a
// shift right by 16 gives curVol, 0..127.
constexpr int kFullLevel = 0x7F0000;

u32 clampU32(int64_t f) { return f < 0 ? 0u : f > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<u32>(f); }

// Adds the bend-like offset b (-8192..8191 scale: positive doubles at
// `up`, negative halves at `down`) to f, rounding toward zero.
int64_t offsetBy(int64_t f, int b, int up, int down) {
  if (b > 0) return f + (f * b) / up;
  if (b < 0) return f + ((f >> 1) * b) / down;
  return f;
}

// The index is 16.16 fixed point: its integer part picks one of the 128 entries. Callers must test
// m_tablePtr first.
int tableValue(const t_LFOprocess& lfo) { return lfo.m_tablePtr->m_data[(lfo.m_fixed_tableIndex >> 16) & 0x7F]; }

}  // namespace

// Scales the sample's rate by the semitone within the octave, then by whole octaves; returns 0
// when the event has no valid sample. Rate 22050, base key 60 and key 67 give 22050 * 6137 >> 12 =
// 33037.
u32 SndInterface_Base::calcNoteFrequency(_SndEvent* e) {
  const _TimbreData* t = e->m_timbre;
  const _SndBank* bank = e->m_bank;
  if (!t || !bank || !bank->m_sampleHeader || t->sampleID < 0 || t->sampleID >= bank->m_numSamples) return 0;
  const int key = e->m_options.m_keyNum;
  const int64_t rate = bank->m_sampleHeader[t->sampleID].m_sampleRate;
  int base = t->baseKey;
  int down = 0;
  // Lowers the base by octaves so that semi cannot be negative. Key 50 with base 60 gives base 48,
  // down 1 and semi 2: up two semitones here, halved once at the end.
  while (key < base) {
    base -= 12;
    ++down;
  }
  const int semi = (key - base) % 12;
  int64_t f = (rate * g_pitchMultiplier[semi]) >> 12;
  if (t->detune != 0) {
    u32 step;
    // The step is the gap between table entries on the side detune points to, and detune takes
    // 128ths of it. Semi 0 has no lower entry, so the octave's top gap, 8192 - 7732 = 460, is
    // used.
    if (t->detune > 0)
      step = g_pitchMultiplier[semi + 1] - g_pitchMultiplier[semi];
    else
      step = semi == 0 ? g_pitchMultiplier[12] - g_pitchMultiplier[11]
                       : g_pitchMultiplier[semi] - g_pitchMultiplier[semi - 1];
    int64_t d = (f * step) >> 12;
    d = (d * t->detune) >> 7;
    f += d;
  }
  if (t->rndPitchRange > 0) {
    const int R = t->rndPitchRange;
    // For a large R the remainder can wrap in s16, but the second cast wraps it back, so r stays
    // in -R..R-1; R = 100 gives -100..99.
    const s16 rem = static_cast<s16>(static_cast<unsigned>(sndRand()) % static_cast<unsigned>(2 * R));
    const int r = static_cast<s16>(rem - R);
    f = offsetBy(f, r, 8191, 8192);
  }
  if (key >= t->baseKey) {
    // Doubling stops once f passes 32 bits: clampU32 returns the maximum from there on, and f
    // cannot overflow its 64 bits.
    for (int n = (key - t->baseKey) / 12; n > 0 && f <= 0xFFFFFFFFll; --n) f <<= 1;
  } else {
    f >>= down;
  }
  return clampU32(f);
}

u32 SndInterface_Base::calcPitch(_SndEvent* e) {
  int64_t f = offsetBy(e->m_playbackFrequency, e->m_options.m_bend, 8191, 8192);
  const t_LFOprocess& lfo = e->m_LFOProcess[1];
  // The table is centred on 128 and acts on the pitch already bent: 255 doubles it, 0 halves it.
  if (lfo.m_pLFO && lfo.m_tablePtr) f = offsetBy(f, tableValue(lfo) - 128, 127, 128);
  return clampU32(f);
}

int SndInterface_Base::calcVolume(_SndEvent* e) {
  const _TimbreData* t = e->m_timbre;
  int v = (t ? t->volume : 0) + e->m_randomVolume;
  const t_LFOprocess& lfo = e->m_LFOProcess[0];
  if (lfo.m_pLFO && lfo.m_tablePtr) v += tableValue(lfo) - 128;
  if (v < 0) v = 0;
  if (v > 127) v = 127;
  const int velocity = e->m_options.m_velocity < 0 ? 0 : e->m_options.m_velocity;
  const int vol = e->m_options.m_vol < 0 ? 0 : e->m_options.m_vol;
  // 16129 is 127 * 127, which brings the product back to 0..127. With v 100, velocity 127 and
  // volume 64 it is 812800 / 16129 = 50, which the envelope then scales.
  v = (velocity * (v * vol)) / 16129;
  return (v * e->m_ADSRProcess.curVol) / 127;
}

int SndInterface_Base::calcPan(_SndEvent* e) {
  int p = e->m_randomPan + e->m_options.m_pan + (e->m_timbre ? e->m_timbre->pan : 0);
  const t_LFOprocess& lfo = e->m_LFOProcess[2];
  if (lfo.m_pLFO && lfo.m_tablePtr) p += tableValue(lfo) - 128;
  if (p < -127) p = -127;
  if (p > 127) p = 127;
  return p;
}

// Sets the level change per millisecond and the end time for the phase already stored in a.phase.
// startTime must be set first and the event must have a timbre. An attack of 1000 from silence
// steps 0x7F0000 / 1000 = 8323.
void adsrCalcSteps(_SndEvent* e) {
  t_ADSRprocess& a = e->m_ADSRProcess;
  const _ADSR& r = e->m_timbre->theADSR;
  const int64_t L = a.fixed_runningVol;
  switch (a.phase) {
    case ADSR_attackPhase:
      if (r.m_attackRate) {
        a.fixed_stepSize = static_cast<int>((kFullLevel - L) / static_cast<int64_t>(r.m_attackRate));
      } else {
        // A zero rate jumps straight to the phase's end level; the end time then equals startTime,
        // so the phase is over at the next check.
        a.fixed_stepSize = 0;
        a.fixed_runningVol = kFullLevel;
      }
      a.nextPhaseTime = a.startTime + r.m_attackRate;
      break;
    case ADSR_decayPhase: {
      const int64_t sustain = static_cast<int64_t>(r.m_sustainLevel > 127 ? 127 : r.m_sustainLevel) << 16;
      if (r.m_decayRate) {
        a.fixed_stepSize = static_cast<int>((sustain - L) / static_cast<int64_t>(r.m_decayRate));
      } else {
        a.fixed_stepSize = 0;
        a.fixed_runningVol = static_cast<int>(sustain);
      }
      a.nextPhaseTime = a.startTime + r.m_decayRate;
      break;
    }
    case ADSR_sustainPhase:
      a.fixed_stepSize = 0;
      // This value means no timed end: adsrUpdate tests for it, and the sustain holds until the
      // voice's status turns to releasing.
      a.nextPhaseTime = 0xFFFFFFFFu;
      break;
    case ADSR_releasePhase:
      if (r.m_releaseRate) {
        a.fixed_stepSize = static_cast<int>(-L / static_cast<int64_t>(r.m_releaseRate));
      } else {
        a.fixed_stepSize = 0;
        a.fixed_runningVol = 0;
      }
      a.nextPhaseTime = a.startTime + r.m_releaseRate;
      break;
    default:
      a.fixed_stepSize = 0;
      a.nextPhaseTime = 0xFFFFFFFFu;
      break;
  }
}

void SndInterface_Base::adsrInit(_SndEvent* e) {
  t_ADSRprocess& a = e->m_ADSRProcess;
  a.startTime = a.lastTime = getMillisecondTicks();
  a.phase = ADSR_attackPhase;
  a.curVol = e->m_timbre->theADSR.m_attackRate ? 0 : 127;
  a.fixed_runningVol = a.curVol << 16;
  adsrCalcSteps(e);
}

void SndInterface_Base::adsrUpdate(_SndEvent* e) {
  if (e->m_status != SNDLIB_VOICE_STATUS_PLAYING && e->m_status != SNDLIB_VOICE_STATUS_RELEASING) return;
  t_ADSRprocess& a = e->m_ADSRProcess;
  u32 now = getMillisecondTicks();
  bool done = false;
  if (a.phase == ADSR_endPhase) {
    done = true;
  } else if (e->m_status == SNDLIB_VOICE_STATUS_RELEASING && a.phase < ADSR_releasePhase) {
    // Release can cut in on any earlier phase and falls from the level reached so far. The test
    // relies on the numeric order of the phase values.
    a.startTime = now;
    a.phase = ADSR_releasePhase;
    adsrCalcSteps(e);
  }
  if (a.nextPhaseTime != 0xFFFFFFFFu && now >= a.nextPhaseTime) {
    // Time past the phase's end is left for the next update. If the phase ends at 1500 and now is
    // 1530, this step stops at 1500 and the next phase starts there, with 30 ms still to count.
    now = a.nextPhaseTime;
    done = true;
  }
  const u32 dt = now - a.lastTime;
  a.lastTime = now;
  if (a.fixed_stepSize) {
    int64_t L = a.fixed_runningVol + static_cast<int64_t>(a.fixed_stepSize) * dt;
    if (L < 0) L = 0;
    if (L > kFullLevel) L = kFullLevel;
    a.fixed_runningVol = static_cast<int>(L);
  }
  if (done) {
    a.startTime = now;
    switch (a.phase) {
      case ADSR_attackPhase:
        a.phase = ADSR_decayPhase;
        adsrCalcSteps(e);
        break;
      case ADSR_decayPhase:
        a.phase = ADSR_sustainPhase;
        adsrCalcSteps(e);
        break;
      case ADSR_releasePhase:
        a.phase = ADSR_endPhase;
        adsrCalcSteps(e);
        break;
      case ADSR_sustainPhase:
        break;
      case ADSR_endPhase:
        // Reached one update after the phase became ADSR_endPhase, so the final level has been
        // flagged before the voice stops.
        stopTimbre(e);
        break;
      default:
        ZAUDIO_REPORT(this, "0", "Bad ADSR Phase!\n");
        a.phase = ADSR_endPhase;
        adsrCalcSteps(e);
        break;
    }
  }
  if ((a.fixed_runningVol >> 16) != a.curVol) {
    a.curVol = static_cast<u8>(a.fixed_runningVol >> 16);
    e->m_updateVolume = 1;
  }
}

void SndInterface_Base::lfoInit(_SndEvent* e) {
  for (t_LFOprocess& lfo : e->m_LFOProcess) lfo = t_LFOprocess{nullptr, nullptr, 0, 0};
  const _TimbreData* t = e->m_timbre;
  if (!t || !t->extStruct) return;
  const u32 hz = m_sndOptions.timerhz ? m_sndOptions.timerhz : 1;
  for (int i = 0; i < t->extStructCount; ++i) {
    _ExtTimbreData* x = &t->extStruct[i];
    int index;
    // The slot numbers must match the readers: calcVolume uses 0, calcPitch 1 and calcPan 2. If
    // two modulators share a type, the later one wins.
    switch (x->m_modType) {
      case VOLUME_MOD: index = 0; break;
      case PITCH_MOD: index = 1; break;
      case PAN_MOD: index = 2; break;
      default:
        ZAUDIO_REPORT(this, "0", "Bad Modulation Type\n");
        continue;
    }
    if (!e->m_bank || !e->m_bank->m_table || x->m_LFO_ID >= e->m_bank->m_numTables) {
      ZAUDIO_REPORT(this, "0", "Bad Modulation Type\n");
      continue;
    }
    t_LFOprocess& lfo = e->m_LFOProcess[index];
    lfo.m_pLFO = x;
    lfo.m_tablePtr = e->m_bank->m_table[x->m_LFO_ID];
    lfo.m_fixed_tableIndex = 0;
    // Table entries per timer tick in 16.16: a frequency of 128 at 100 Hz gives 83886, about 1.28
    // entries.
    lfo.m_fixed_step = static_cast<int>((static_cast<u32>(x->m_LFO_freq) << 16) / hz);
  }
}

void SndInterface_Base::lfoUpdate(_SndEvent* e) {
  if (!e->m_timbre || !e->m_timbre->extStructCount) return;
  for (int i = 0; i < 3; ++i) {
    t_LFOprocess& lfo = e->m_LFOProcess[i];
    if (!lfo.m_pLFO || !lfo.m_tablePtr) continue;
    const int before = tableValue(lfo);
    // The mask keeps 7 index bits and 16 fraction bits, so the position wraps from entry 127 to 0.
    lfo.m_fixed_tableIndex = static_cast<int>((static_cast<u32>(lfo.m_fixed_tableIndex) + static_cast<u32>(lfo.m_fixed_step)) & 0x7FFFFF);
    // Many steps move only the fraction or meet an equal entry; those flag no update.
    if (tableValue(lfo) != before) {
      if (i == 0) e->m_updateVolume = 1;
      if (i == 1) e->m_updatePitch = 1;
      if (i == 2) e->m_updatePan = 1;
    }
  }
}

}  // namespace ZAudio
