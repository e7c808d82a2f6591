// The audio module's voices and mixer.
//
// A note starts one voice for every layer of its patch whose key and
// velocity zones hold it (both bounds included). A voice comes from the free
// ones, or is taken from the least important playing voice (lowest timbre
// priority, oldest first) when the new layer's priority is at least as high;
// otherwise the layer does not sound.
//
// Each millisecond (48 frames) the control tick advances every voice's
// envelope on the module's clock and its modulators by one step, and works
// out its rate and gains; the frames between two ticks are mixed with those
// values. The rules are the sound banks' own: the note's rate from the
// sample's rate, key, base key and fine tuning (semitone factors in 4.12),
// the bend (8191 an octave up, -8192 down), the volume from timbre volume,
// velocity, volume and envelope, the ADSR phases in milliseconds with 16.16
// levels (products in 64 bits), the modulators reading 128-step tables at
// (freq << 16) / 1000 per tick.
//
// Pan law (ours): equal power, left = sqrt((127 - p) / 254), right =
// sqrt((127 + p) / 254) in Q15, so a centred voice is 3 dB down on each
// side. With m_use3dpos the azimuth takes the place of the pan: 0 degrees in
// front (centre), 90 right (127), 180 behind (centre), 270 left (-127), in
// straight lines between.
//
// Samples are read block by block (ADPCM, 28 frames a block) and resampled
// by linear interpolation with a 16.16 phase. A block flagged loop end ends
// the sample unless it is also flagged repeat and the voice loops (timbre
// loop flag and m_looping), in which case reading goes on at the last block
// flagged loop start. Integer arithmetic throughout.
#include <cstring>

#include "iopaudio.h"
#include "iopaudiomodule.h"
#include "iopsdrdrv.h"

namespace zaudio_iop {

namespace {

constexpr uint32_t kPitchMultiplier[13] = {4096, 4339, 4597, 4870, 5160, 5467, 5792, 6137, 6501, 6888, 7298, 7732, 8192};
constexpr int32_t kFullLevel = 0x7F0000;

uint32_t isqrt(uint64_t v) {
  uint64_t r = 0, bit = uint64_t{1} << 62;
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<uint32_t>(r);
}

// Q15 gains for pans -127..127.
struct PanTable {
  int32_t left[255], right[255];
  PanTable() {
    for (int p = -127; p <= 127; ++p) {
      left[p + 127] = static_cast<int32_t>(isqrt((uint64_t{1} << 30) * static_cast<uint64_t>(127 - p) / 254));
      right[p + 127] = static_cast<int32_t>(isqrt((uint64_t{1} << 30) * static_cast<uint64_t>(127 + p) / 254));
    }
  }
};
const PanTable& panTable() {
  static const PanTable table;
  return table;
}

int64_t offsetBy(int64_t f, int b, int up, int down) {
  if (b > 0) return f + (f * b) / up;
  if (b < 0) return f + ((f >> 1) * b) / down;
  return f;
}

int lfoValue(const Lfo& l) { return l.table[(l.index >> 16) & 0x7F]; }

uint32_t noteFrequency(const Bank& bank, const Timbre& t, int key) {
  const int64_t rate = bank.samples[static_cast<size_t>(t.sampleId)].rate;
  int base = t.baseKey;
  int down = 0;
  while (key < base) {
    base -= 12;
    ++down;
  }
  const int semi = (key - base) % 12;
  int64_t f = (rate * kPitchMultiplier[semi]) >> 12;
  if (t.detune != 0) {
    uint32_t step;
    if (t.detune > 0)
      step = kPitchMultiplier[semi + 1] - kPitchMultiplier[semi];
    else
      step = semi == 0 ? kPitchMultiplier[12] - kPitchMultiplier[11] : kPitchMultiplier[semi] - kPitchMultiplier[semi - 1];
    int64_t d = (f * step) >> 12;
    d = (d * t.detune) >> 7;
    f += d;
  }
  if (t.rndPitchRange > 0) {
    const int R = t.rndPitchRange;
    const int r = static_cast<int16_t>(static_cast<int16_t>(moduleRand() % static_cast<uint32_t>(2 * R)) - R);
    f = offsetBy(f, r, 8191, 8192);
  }
  // The rate is an unsigned frequency, 0 to 0xFFFFFFFF Hz. A random pitch
  // range above 16,384 can offset it below zero (r down to -R takes away up
  // to R / 16384 times the rate): such a note plays at 0 Hz, holding its
  // first sample, and the octave shifts below only ever see a rate in range.
  if (f < 0) f = 0;
  if (f > 0xFFFFFFFFll) f = 0xFFFFFFFFll;
  if (key >= t.baseKey) {
    for (int n = (key - t.baseKey) / 12; n > 0 && f < (int64_t{1} << 31); --n) f <<= 1;
  } else {
    f >>= down;
  }
  return f > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(f);
}

void adsrSteps(Voice& v, const Adsr& r) {
  const int64_t L = v.runningVol;
  switch (v.phase) {
    case ATTACK:
      if (r.attack) {
        v.stepSize = static_cast<int32_t>((kFullLevel - L) / static_cast<int64_t>(r.attack));
      } else {
        v.stepSize = 0;
        v.runningVol = kFullLevel;
      }
      v.nextPhaseTime = v.startTime + r.attack;
      break;
    case DECAY: {
      const int64_t sustain = static_cast<int64_t>(r.sustain > 127 ? 127 : r.sustain) << 16;
      if (r.decay) {
        v.stepSize = static_cast<int32_t>((sustain - L) / static_cast<int64_t>(r.decay));
      } else {
        v.stepSize = 0;
        v.runningVol = static_cast<int32_t>(sustain);
      }
      v.nextPhaseTime = v.startTime + r.decay;
      break;
    }
    case RELEASE:
      if (r.release) {
        v.stepSize = static_cast<int32_t>(-L / static_cast<int64_t>(r.release));
      } else {
        v.stepSize = 0;
        v.runningVol = 0;
      }
      v.nextPhaseTime = v.startTime + r.release;
      break;
    default:
      v.stepSize = 0;
      v.nextPhaseTime = 0xFFFFFFFFu;
      break;
  }
}

// One envelope update at the module's present millisecond; false when the
// envelope has ended (the voice stops).
bool adsrUpdate(Voice& v, const Adsr& r, uint32_t now) {
  bool done = false;
  if (v.phase == END) {
    done = true;
  } else if (v.releasing && v.phase < RELEASE) {
    v.startTime = now;
    v.phase = RELEASE;
    adsrSteps(v, r);
  }
  if (v.nextPhaseTime != 0xFFFFFFFFu && now >= v.nextPhaseTime) {
    now = v.nextPhaseTime;
    done = true;
  }
  const uint32_t dt = now - v.lastTime;
  v.lastTime = now;
  if (v.stepSize) {
    int64_t L = v.runningVol + static_cast<int64_t>(v.stepSize) * dt;
    if (L < 0) L = 0;
    if (L > kFullLevel) L = kFullLevel;
    v.runningVol = static_cast<int32_t>(L);
  }
  if (done) {
    v.startTime = now;
    switch (v.phase) {
      case ATTACK: v.phase = DECAY; adsrSteps(v, r); break;
      case DECAY: v.phase = SUSTAIN; adsrSteps(v, r); break;
      case RELEASE: v.phase = END; adsrSteps(v, r); break;
      case SUSTAIN: break;
      default: return false;
    }
  }
  v.curVol = v.runningVol >> 16;
  return true;
}

// Decodes the voice's next block; false when the sample has ended.
bool nextBlock(Voice& v) {
  const Module& m = module();
  if (v.repeatAfterBlock) {
    v.blockOffset = v.loopOffset;
    v.repeatAfterBlock = false;
  } else if (v.endAfterBlock) {
    return false;
  }
  if (v.blockOffset + kAdpcmBlockBytes > v.sampleBytes) return false;
  const uint8_t* block = m.spu.data() + v.sampleStart + v.blockOffset;
  const uint8_t flags = block[1];
  if (flags & kAdpcmFlagLoopStart) v.loopOffset = v.blockOffset;
  adpcmDecodeBlock(block, v.adpcm, v.block);
  v.blockOffset += kAdpcmBlockBytes;
  if (flags & kAdpcmFlagLoopEnd) {
    if ((flags & kAdpcmFlagRepeat) && v.looping)
      v.repeatAfterBlock = true;
    else
      v.endAfterBlock = true;
  }
  v.blockIndex = 0;
  return true;
}

int32_t pull(Voice& v) {
  if (v.ended) return 0;
  if (v.blockIndex >= kAdpcmBlockSamples && !nextBlock(v)) {
    v.ended = true;
    return 0;
  }
  return v.block[v.blockIndex++];
}

void computeControls(Voice& v, const Timbre& t) {
  // Pitch: bend and pitch modulation on the note's rate.
  int64_t f = offsetBy(v.baseFrequency, v.bend, 8191, 8192);
  if (v.lfo[1].on) f = offsetBy(f, lfoValue(v.lfo[1]) - 128, 127, 128);
  if (f < 0) f = 0;
  if (f > 0x7FFFFFFF) f = 0x7FFFFFFF;
  v.step = static_cast<uint32_t>((static_cast<uint64_t>(f) << 16) / kZAudioRate);
  if (v.step > (64u << 16)) v.step = 64u << 16;
  // Volume.
  int vol = t.volume + v.randomVolume;
  if (v.lfo[0].on) vol += lfoValue(v.lfo[0]) - 128;
  if (vol < 0) vol = 0;
  if (vol > 127) vol = 127;
  const int level = v.vol < 0 ? 0 : v.vol > 127 ? 127 : v.vol;
  vol = (v.velocity * (vol * level)) / 16129;
  vol = (vol * v.curVol) / 127;
  vol = vol * v.externalVol / 127;
  // Pan.
  int p = v.randomPan + (v.use3d ? azimuthPan(v.azimuth) : v.pan) + t.pan;
  if (v.lfo[2].on) p += lfoValue(v.lfo[2]) - 128;
  if (p < -127) p = -127;
  if (p > 127) p = 127;
  const PanTable& pt = panTable();
  v.gainL = pt.left[p + 127] * vol / 127;
  v.gainR = pt.right[p + 127] * vol / 127;
}

// Adds n frames of the voice into dry (interleaved) at its present step and
// gains, reading its sample on as the step asks.
void mixVoice(Voice& v, int32_t* dry, int frames) {
  const int32_t gl = v.gainL, gr = v.gainR;
  const uint32_t step = v.step;
  int32_t s0 = v.s0, s1 = v.s1;
  uint32_t frac = v.frac;
  // pull(v), with the block position held here between blocks.
  int index = v.blockIndex;
  bool ended = v.ended;
  for (int i = 0; i < frames; ++i) {
    const int32_t s = s0 + static_cast<int32_t>((static_cast<int64_t>(s1 - s0) * frac) >> 16);
    dry[2 * i] += (s * gl) >> 15;
    dry[2 * i + 1] += (s * gr) >> 15;
    frac += step;
    while (frac >= 0x10000) {
      frac -= 0x10000;
      s0 = s1;
      if (ended) {
        s1 = 0;
      } else if (index < kAdpcmBlockSamples) {
        s1 = v.block[index++];
      } else {
        v.blockIndex = index;
        s1 = pull(v);
        index = v.blockIndex;
        ended = v.ended;
      }
    }
  }
  v.blockIndex = index;
  v.s0 = s0;
  v.s1 = s1;
  v.frac = frac;
}

// What mixVoice does to the voice's place in its sample, without the sum:
// the frames' steps together take the same samples, a block at a time.
void advanceVoice(Voice& v, int frames) {
  const uint32_t total = v.frac + v.step * static_cast<uint32_t>(frames);
  uint32_t samples = total >> 16;
  v.frac = total & 0xFFFF;
  int32_t s0 = v.s0, s1 = v.s1;
  int index = v.blockIndex;
  bool ended = v.ended;
  while (samples > 0) {
    if (ended) {
      // Each sample past the end is 0.
      s0 = samples >= 2 ? 0 : s1;
      s1 = 0;
      break;
    }
    if (index < kAdpcmBlockSamples) {
      const int n = static_cast<int>(samples < static_cast<uint32_t>(kAdpcmBlockSamples - index)
                                         ? samples
                                         : static_cast<uint32_t>(kAdpcmBlockSamples - index));
      s0 = n >= 2 ? v.block[index + n - 2] : s1;
      s1 = v.block[index + n - 1];
      index += n;
      samples -= static_cast<uint32_t>(n);
    } else {
      s0 = s1;
      v.blockIndex = index;
      s1 = pull(v);
      index = v.blockIndex;
      ended = v.ended;
      --samples;
    }
  }
  v.blockIndex = index;
  v.s0 = s0;
  v.s1 = s1;
}

// The dry mix to 16 bits, saturating.
void clampOut(const int32_t* dry, int16_t* out, int samples) {
  for (int i = 0; i < samples; ++i) {
    const int32_t s = dry[i];
    out[i] = static_cast<int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
  }
}

int freeOrSteal(uint8_t priority) {
  Module& m = module();
  for (int i = 0; i < kZAudioVoices; ++i)
    if (m.voices[i].owner == Owner::None) return i;
  int victim = -1;
  for (int i = 0; i < kZAudioVoices; ++i) {
    const Voice& v = m.voices[i];
    if (victim < 0 || v.priority < m.voices[victim].priority ||
        (v.priority == m.voices[victim].priority && v.serial < m.voices[victim].serial))
      victim = i;
  }
  if (victim < 0 || priority < m.voices[victim].priority) return -1;
  return victim;
}

}  // namespace

int azimuthPan(int a) {
  a %= 360;
  if (a < 0) a += 360;
  if (a <= 90) return a * 127 / 90;
  if (a <= 270) return (180 - a) * 127 / 90;
  return (a - 360) * 127 / 90;
}

void panGains(int p, int32_t& left, int32_t& right) {
  if (p < -127) p = -127;
  if (p > 127) p = 127;
  left = panTable().left[p + 127];
  right = panTable().right[p + 127];
}

void stopVoice(Voice& v) { v = Voice{}; }

int playNote(int bankSlot, int patch, int key, int velocity, int vol, int pan, int bend, int azimuth, bool use3d,
             bool looping, Owner owner, int32_t handle, uint32_t statusWord, int midiChannel, int externalVol) {
  Module& m = module();
  const Bank& bank = m.banks[static_cast<size_t>(bankSlot)];
  if (patch < 0 || patch >= static_cast<int>(bank.patches.size())) return 0;
  const Patch& p = bank.patches[static_cast<size_t>(patch)];
  int started = 0;
  for (int i = 0; i < 8; ++i) {
    const uint16_t tn = p.timbres[i];
    if (tn == 0xFFFF || tn >= bank.timbres.size()) continue;
    if (key < p.keyMin[i] || key > p.keyMax[i] || velocity < p.velMin[i] || velocity > p.velMax[i]) continue;
    const Timbre& t = bank.timbres[tn];
    const int slot = freeOrSteal(t.priority);
    if (slot < 0) continue;
    Voice& v = m.voices[slot];
    v = Voice{};
    v.owner = owner;
    v.handle = handle;
    v.statusWord = statusWord;
    v.serial = m.nextSerial++;
    v.bankSlot = bankSlot;
    v.timbre = tn;
    v.priority = t.priority;
    v.key = key;
    v.velocity = velocity;
    v.vol = vol;
    v.pan = pan;
    v.bend = bend;
    v.azimuth = azimuth;
    v.use3d = use3d;
    v.looping = looping && t.loopFlag;
    v.midiChannel = midiChannel;
    v.externalVol = externalVol;
    if (t.rndVolRange) v.randomVolume = static_cast<int8_t>(static_cast<int>(moduleRand() % (2u * t.rndVolRange)) - t.rndVolRange);
    if (t.rndPanRange) v.randomPan = static_cast<int8_t>(static_cast<int>(moduleRand() % (2u * t.rndPanRange)) - t.rndPanRange);
    v.baseFrequency = noteFrequency(bank, t, key);
    // Envelope from the module's clock.
    v.startTime = v.lastTime = m.ms;
    v.phase = ATTACK;
    v.curVol = t.adsr.attack ? 0 : 127;
    v.runningVol = v.curVol << 16;
    adsrSteps(v, t.adsr);
    // Modulators.
    for (const Ext& x : t.exts) {
      int index;
      switch (x.modType) {
        case 16: index = 0; break;
        case 8: index = 1; break;
        case 32: index = 2; break;
        default: continue;
      }
      if (x.lfoId >= bank.tables.size()) continue;
      Lfo& l = v.lfo[index];
      l.on = true;
      l.table = bank.tables[x.lfoId].data();
      l.index = 0;
      l.step = (static_cast<uint32_t>(x.lfoFreq) << 16) / 1000;
    }
    // Sample.
    const SampleInfo& s = bank.samples[static_cast<size_t>(t.sampleId)];
    v.sampleStart = bank.spuAddr + s.offset;
    v.sampleBytes = s.size;
    v.blockIndex = kAdpcmBlockSamples;
    v.s0 = pull(v);
    v.s1 = pull(v);
    computeControls(v, t);
    ++started;
  }
  return started;
}

void voicesControlTick() {
  Module& m = module();
  for (Voice& v : m.voices) {
    if (v.owner == Owner::None || v.paused) continue;
    const Timbre& t = m.banks[static_cast<size_t>(v.bankSlot)].timbres[static_cast<size_t>(v.timbre)];
    if (!adsrUpdate(v, t.adsr, m.ms)) {
      stopVoice(v);
      continue;
    }
    for (Lfo& l : v.lfo)
      if (l.on) l.index = (l.index + l.step) & 0x7FFFFF;
    computeControls(v, t);
  }
}

void mixFrames(int16_t* out, int frames) {
  Module& m = module();
  int32_t dry[2 * 48];
  int32_t send[2 * 48];
  bool effects = false;
  for (const EffectSlot& e : m.effects)
    if (e.fx) effects = true;
  // Unheard (no output wanted) and with no effect to feed, the voices only
  // move on through their samples: nothing reads their sum.
  const bool summed = out || effects;
  std::memset(dry, 0, sizeof(int32_t) * 2 * static_cast<size_t>(frames));
  for (Voice& v : m.voices) {
    if (v.owner == Owner::None || v.paused) continue;
    if (summed)
      mixVoice(v, dry, frames);
    else
      advanceVoice(v, frames);
    if (v.ended && v.s0 == 0 && v.s1 == 0) stopVoice(v);
  }
  // The streams mix in beside the voices and feed the effects the same way
  // (their frames are read one by one whether heard or not).
  streamsMix(dry, frames);
  // Every voice feeds the effects; each returns at its mix.
  if (effects) {
    std::memcpy(send, dry, sizeof(int32_t) * 2 * static_cast<size_t>(frames));
    for (EffectSlot& e : m.effects)
      if (e.fx) effectProcess(e.fx.get(), send, dry, frames, e.mix);
  }
  // The sound processor's data input (the movie sound driver's) after the
  // voices, dry.
  iopSdrMix(dry, frames);
  if (out) clampOut(dry, out, 2 * frames);
}

bool nothingSounds() {
  const Module& m = module();
  for (const Voice& v : m.voices)
    if (v.owner != Owner::None) return false;
  for (const Sequence& s : m.sequences)
    if (s.active && !s.paused) return false;
  for (const XFader& x : m.xfaders)
    if (x.handle && x.playing) return false;
  for (const StreamSlot& s : m.streams)
    if (s.handle && s.playing && !s.paused) return false;
  for (const EffectSlot& e : m.effects)
    if (e.fx && !effectQuiet(e.fx.get())) return false;
  return true;
}

}  // namespace zaudio_iop
