// The audio module's cross-faders: up to eight layers of a bank blended by
// one combined value (control point, random wander, timed events), after
// the library's own cross-fader rules, updated 100 times a second.
//
// The description (464 bytes, then 128-byte curve tables) is read in IOP
// memory, never past the end of the IOP heap block that holds its address: a
// curve whose table would leave the block counts as no curve. Layer voices
// show 0x80000000 | the cross-fader's handle in their status words. Status
// word 50 shows the combined value (0-511) of the most recently created
// cross-fader that still exists.
#include <cstring>

#include "iopaudiomodule.h"
#include "iopmemory.h"

namespace zaudio_iop {

namespace {

constexpr uint32_t kUpdateRate = 100;

// 32-bit arithmetic that wraps as the hardware would (the description's
// values are outside data).
int32_t wrapAdd(int32_t a, int64_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Event times are in milliseconds; dividing by this (10) turns them into a number of updates.
constexpr uint32_t kUpdateRateMs = 1000 / kUpdateRate;
enum { IDLE = 0, ATTACK_PHASE = 1, SUSTAIN_PHASE = 2, DECAY_PHASE = 3 };

int32_t rds32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The word at offset 0, the version, isn't copied here; xfadeCreate reads it separately.
XFadeDesc readDesc(const uint8_t* in) {
  XFadeDesc d;
  for (int i = 0; i < 8; ++i) {
    d.patchNum[i] = rds32(in + 4 + 4 * i);
    d.minTrigger[i] = rds32(in + 36 + 4 * i);
    d.maxTrigger[i] = rds32(in + 68 + 4 * i);
    d.volTableIndex[i] = rds32(in + 100 + 4 * i);
    d.pitchTableIndex[i] = rds32(in + 132 + 4 * i);
  }
  d.highDeltaTime = rds32(in + 164);
  d.highDeltaTimeSkew = rds32(in + 168);
  d.hiRandomRange = rds32(in + 172);
  d.hiRandomRangeSkew = rds32(in + 176);
  d.lowDeltaTime = rds32(in + 180);
  d.lowDeltaTimeSkew = rds32(in + 184);
  d.lowRandomRange = rds32(in + 188);
  d.lowRandomRangeSkew = rds32(in + 192);
  d.flags = static_cast<uint16_t>(in[198] | in[199] << 8);
  d.inputRatio = rds32(in + 200);
  d.randomRatio = rds32(in + 204);
  for (int k = 0; k < 16; ++k) {
    d.eventStart[k] = rds32(in + 208 + 4 * k);
    d.eventAttack[k] = rds32(in + 272 + 4 * k);
    d.eventSustain[k] = rds32(in + 336 + 4 * k);
    d.eventDecay[k] = rds32(in + 400 + 4 * k);
  }
  return d;
}

// Random offset from -skew to skew - 1 for a positive skew: 5 gives mod 10, so -5 to 4. The lowest
// 32-bit skew doubles to a value whose low 32 bits are 0, and the test on mod keeps that from
// dividing by zero.
int64_t spread(int32_t skew) {
  if (skew == 0) return 0;
  const uint32_t mod = static_cast<uint32_t>(2 * static_cast<int64_t>(skew));
  return mod ? static_cast<int64_t>(moduleRand() % mod) - skew : 0;
}

// The table value at x of curve t, or -1 when the curve leaves the block.
int tableValue(const XFader& x, int32_t t, int pos) {
  if (t < 0) return -1;
  // Worked out in 64 bits, so a huge curve index can't wrap round to an address that seems to lie
  // inside the block.
  const uint64_t offset = uint64_t{x.address} + 464 + static_cast<uint64_t>(t) * 128;
  if (offset + 128 > x.blockEnd) return -1;
  const uint8_t* p = iopMemoryPointer(static_cast<uint32_t>(offset), 128);
  return p ? p[pos & 0x7F] : -1;
}

// Picks the wander's next target and the step per update that leads there, using the high settings
// when moving forward and the low ones when moving back. Times are 16.16 seconds: 0x18000 (1.5 s)
// gives n = 150, and from 0 to a range of 100 the step is 6553600 / 150 = 43690. A step of 0 holds
// the wander still, since update() then skips it, until xfadeStart sets it up again.
void setStep(XFader& x) {
  const XFadeDesc& d = x.d;
  const int32_t dt = x.forward ? d.highDeltaTime : d.lowDeltaTime;
  const int32_t dts = x.forward ? d.highDeltaTimeSkew : d.lowDeltaTimeSkew;
  const int32_t range = x.forward ? d.hiRandomRange : d.lowRandomRange;
  const int32_t rs = x.forward ? d.hiRandomRangeSkew : d.lowRandomRangeSkew;
  const uint32_t n = static_cast<uint32_t>((uint64_t{kUpdateRate} * static_cast<uint32_t>(static_cast<int64_t>(dt) + spread(dts))) >> 16);
  x.destination = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(range) + spread(rs)) << 16);
  x.step = n ? static_cast<int32_t>((static_cast<int64_t>(x.destination) - x.lastRandom) / static_cast<int64_t>(n)) : 0;
}

// Outside the layer's inclusive trigger range the volume is 0. Inside it, the curve byte is halved
// to 0-127 and scales the cross-fader's volume: volume 100 with byte 200 gives 100 * 100 / 127 =
// 78. Without a curve the volume passes unchanged.
int calcVol(const XFader& x, int i, int pos, int v) {
  if (v < x.d.minTrigger[i] || v > x.d.maxTrigger[i]) return 0;
  int vol = x.vol;
  const int t = tableValue(x, x.d.volTableIndex[i], pos);
  if (t >= 0) vol = (vol * (t >> 1)) / 127;
  return vol;
}

// Curve byte 128 means no bend. The two sides scale differently so that both ends reach the full
// range: 255 gives +8191 and 0 gives -8192. The sum with the cross-fader's own bend is then
// clamped to that range.
int calcPitch(const XFader& x, int i, int pos) {
  int bend = x.bend;
  const int t = tableValue(x, x.d.pitchTableIndex[i], pos);
  if (t >= 0) {
    const int d = t - 128;
    bend += d >= 0 ? d * 8191 / 127 : d * 64;
  }
  return bend < -8192 ? -8192 : bend > 8191 ? 8191 : bend;
}

// Whole units of the control point and the wander are multiplied by 16.16 ratios, so the result is
// 16.16 too: control point 100 with ratio 0x20000 gives 200 << 16. Clamping keeps the whole part
// within 0-511, which the trigger ranges and curve positions rely on.
int32_t combined(const XFader& x, int64_t events) {
  int64_t v = static_cast<int64_t>(x.d.inputRatio) * (x.controlPoint >> 16) + events +
              static_cast<int64_t>(x.lastRandom >> 16) * x.d.randomRatio;
  // (each product fits 62 bits; their sum stays within 64)
  if ((v >> 16) >= 512) v = int64_t{511} << 16;
  if (v < 0) v = 0;
  return static_cast<int32_t>(v);
}

// lastVol and lastPitch must be set first, because the note starts with them. If the bank has no
// slot, the layer keeps handle 0, and update() tries again only when its volume next changes.
void playLayer(XFader& x, int i) {
  Module& m = module();
  const int slot = bankSlotOf(x.bankHandle);
  if (slot < 0) return;
  const int32_t layer = m.nextLayerHandle;
  // Wraps to 1 rather than 0, because 0 in layerVoiceHandle means the layer has no voice.
  m.nextLayerHandle = m.nextLayerHandle >= 0x7FFFFFFF ? 1 : m.nextLayerHandle + 1;
  playNote(slot, x.d.patchNum[i], x.key, x.velocity, x.lastVol[i], x.pan, x.lastPitch[i], x.azimuth, x.use3d,
           x.looping, Owner::XFade, layer, 0x80000000u | (static_cast<uint32_t>(x.handle) & 0x7FFFFFFF), x.handle, 127);
  x.layerVoiceHandle[i] = layer;
}

void stopLayer(XFader& x, int i) {
  if (x.layerVoiceHandle[i]) forVoices(Owner::XFade, x.layerVoiceHandle[i], [](Voice& v) { stopVoice(v); });
  x.layerVoiceHandle[i] = 0;
}

// How far an event pushes the value, in 16.16: half the gap when the control point is below the
// event's start, a tenth of the excess otherwise. With a start of 200, control point 100 gives 50
// and 300 gives 10.
int32_t eventPush(const XFader& x, int k) {
  const int64_t start = static_cast<int64_t>(x.d.eventStart[k]) * 65536;
  if ((x.controlPoint >> 16) < x.d.eventStart[k]) return static_cast<int32_t>((start - x.controlPoint) / 2);
  return static_cast<int32_t>((x.controlPoint - start) / 10);
}

// Advances one event by an update and returns its current push. eventTimer changes meaning with
// the phase: in the attack it is the push built up so far, in sustain and decay the module time in
// milliseconds at which the phase ends.
int32_t eventModifier(XFader& x, int k) {
  const int32_t now = static_cast<int32_t>(module().ms);
  switch (x.eventPhase[k]) {
    case ATTACK_PHASE:
      x.eventTimer[k] = wrapAdd(x.eventTimer[k], x.stepRate[k]);
      if (x.eventTimer[k] >= x.eventTarget[k]) {
        x.eventTimer[k] = wrapAdd(now, x.d.eventSustain[k]);
        x.eventPhase[k] = SUSTAIN_PHASE;
        return x.eventTarget[k];
      }
      return x.eventTimer[k];
    case SUSTAIN_PHASE:
      if (now > x.eventTimer[k]) {
        // The push is taken afresh, as the control point may have moved since the event began. A
        // push of 50 with a 200 ms decay then falls by 2.5 in each of 20 updates.
        x.eventTarget[k] = eventPush(x, k);
        const uint32_t n = static_cast<uint32_t>(x.d.eventDecay[k]) / kUpdateRateMs;
        x.stepRate[k] = n ? static_cast<int32_t>(static_cast<uint32_t>(x.eventTarget[k]) / n) : 0;
        x.eventTimer[k] = wrapAdd(now, x.d.eventDecay[k]);
        x.eventPhase[k] = DECAY_PHASE;
      }
      return x.eventTarget[k];
    case DECAY_PHASE:
      // The deadline ends the decay even when the step is 0 or rounding has left a remainder.
      if (now > x.eventTimer[k]) {
        x.eventTarget[k] = 0;
        x.eventPhase[k] = IDLE;
      } else {
        x.eventTarget[k] = wrapAdd(x.eventTarget[k], -static_cast<int64_t>(x.stepRate[k]));
        if (x.eventTarget[k] <= 0) {
          x.eventTarget[k] = 0;
          x.eventPhase[k] = IDLE;
        }
      }
      return x.eventTarget[k];
    default:
      return 0;
  }
}

void update(XFader& x) {
  // While stopped, only the shown value follows the control point; events, wander and layers stay
  // as they are.
  if (!x.playing) {
    x.debugValue = combined(x, 0) >> 16;
    return;
  }
  int64_t e = 0;
  for (int k = 0; k < 16; ++k) e += eventModifier(x, k);
  if (x.step != 0) {
    if (x.forward) {
      if (x.lastRandom < x.destination) {
        x.lastRandom = wrapAdd(x.lastRandom, x.step);
      } else {
        // The update that finds the target reached only turns round and picks a new target;
        // movement resumes on the next one.
        x.forward = false;
        setStep(x);
      }
    } else {
      if (x.lastRandom > x.destination) {
        x.lastRandom = wrapAdd(x.lastRandom, x.step);
      } else {
        x.forward = true;
        setStep(x);
      }
    }
  }
  const int32_t v = combined(x, e);
  // A quarter of the value, so 0-511 maps onto the 128 curve entries: 200 reads entry 50.
  const int pos = (v >> 2) >> 16;
  x.debugValue = v >> 16;
  for (int i = 0; i < 8; ++i) {
    if (x.d.patchNum[i] < 0) continue;
    const int vol = calcVol(x, i, pos, v >> 16);
    if (vol != x.lastVol[i]) {
      x.lastVol[i] = vol;
      if (x.layerVoiceHandle[i]) {
        // Flag bit 0 ends the voice of a layer that falls silent, and a later rise starts a new
        // one. Without it the voice keeps running at volume 0 and is only turned up again.
        if (vol == 0 && (x.d.flags & 1))
          stopLayer(x, i);
        else
          forVoices(Owner::XFade, x.layerVoiceHandle[i], [vol](Voice& voice) { voice.vol = vol; });
      } else if (vol > 0) {
        playLayer(x, i);
      }
    }
    // Comes after the volume step, so a voice just started with the previous bend is corrected in
    // the same update.
    const int bend = calcPitch(x, i, pos);
    if (bend != x.lastPitch[i]) {
      x.lastPitch[i] = bend;
      if (x.layerVoiceHandle[i]) forVoices(Owner::XFade, x.layerVoiceHandle[i], [bend](Voice& voice) { voice.bend = bend; });
    }
  }
}

}  // namespace

// Takes the first entry whose handle is 0. The address checks come before the entry is
// overwritten, so a failed create leaves it free.
bool xfadeCreate(int32_t handle, int bankHandle, uint32_t address) {
  Module& m = module();
  for (XFader& x : m.xfaders) {
    if (x.handle) continue;
    uint32_t start = 0, size = 0;
    if (!iopHeapBlockOf(address, &start, &size)) return false;
    const uint8_t* in = iopMemoryPointer(address, 464);
    if (!in) return false;
    x = XFader{};
    x.handle = handle;
    x.bankHandle = bankHandle;
    x.address = address;
    x.blockEnd = start + size;
    x.d = readDesc(in);
    const uint32_t version = static_cast<uint32_t>(rds32(in));
    // Another version is only logged; the description is still used with the same layout.
    if (version != 0x10002) logLine("cross-fader %d: description version 0x%x", handle, version);
    x.createdSerial = m.nextSerial++;
    return true;
  }
  return false;
}

// Also serves as a restart: old layer voices are stopped first, then the wander begins at the low
// range and heads for the high one.
void xfadeStart(XFader& x) {
  for (int i = 0; i < 8; ++i) stopLayer(x, i);
  x.forward = true;
  x.lastRandom = static_cast<int32_t>(static_cast<uint32_t>(x.d.lowRandomRange) << 16);
  setStep(x);
  const int32_t v = combined(x, 0);
  const int pos = (v >> 2) >> 16;
  x.debugValue = v >> 16;
  for (int i = 0; i < 8; ++i) {
    x.layerVoiceHandle[i] = 0;
    if (x.d.patchNum[i] < 0) continue;
    x.lastPitch[i] = calcPitch(x, i, pos);
    x.lastVol[i] = calcVol(x, i, pos, v >> 16);
    // update() starts this layer once its volume rises above 0.
    if (x.lastVol[i] == 0 && (x.d.flags & 1)) continue;
    playLayer(x, i);
  }
  x.playing = true;
}

void xfadeStop(XFader& x) {
  for (int i = 0; i < 8; ++i) stopLayer(x, i);
  x.playing = false;
}

// Returns -249 for a bad index or an event without a usable start or attack, and -100 while the
// event is still running.
int xfadeBeginEvent(XFader& x, int k) {
  if (k < 0 || k > 15) return -249;
  if (x.eventPhase[k] != IDLE) return -100;
  if (x.d.eventStart[k] == 0 || x.d.eventAttack[k] < 0) return -249;
  x.eventTarget[k] = eventPush(x, k);
  const uint32_t n = static_cast<uint32_t>(x.d.eventAttack[k]) / kUpdateRateMs;
  x.stepRate[k] = n ? static_cast<int32_t>(static_cast<uint32_t>(x.eventTarget[k]) / n) : 0;
  x.eventTimer[k] = 0;
  x.eventPhase[k] = ATTACK_PHASE;
  // An attack shorter than 10 ms has no steps, so the timer is set to the target and the next
  // update moves straight on to sustain.
  if (x.stepRate[k] == 0) x.eventTimer[k] = x.eventTarget[k];
  return 0;
}

void xfadeTick() {
  for (XFader& x : module().xfaders)
    if (x.handle) update(x);
}

int xfadeDebugWord() {
  const XFader* newest = nullptr;
  for (const XFader& x : module().xfaders)
    if (x.handle && (!newest || x.createdSerial > newest->createdSerial)) newest = &x;
  return newest ? newest->debugValue : 0;
}

}  // namespace zaudio_iop
