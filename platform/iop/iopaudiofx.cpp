// The audio module's effects, in integer arithmetic.
//
// Reverbs (types 1-35): a reverb of ours after the classic pattern of four
// damped feedback comb filters in parallel per channel followed by two
// all-pass filters, behind a pre-delay. Each type has one row of parameters:
// the room size (comb lengths in 1/64 of the base lengths), the feedback and
// the damping (in 1/128) and the pre-delay in milliseconds. The effect's
// parameter bytes are not used by the reverbs.
// Delay (36): one tap per channel, delay = first byte x 4 ms (0-127, up to
// 508 ms), feedback = second byte / 128.
// Echo (37): the same with the taps crossing between the channels (ping-pong).
// Every effect returns its output at mix / 127.
//
// A reverb works a block of frames one line at a time (pre-delay, each comb,
// each all-pass, in the order of the signal): within a frame every line
// only feeds the ones after it, so this gives the bytes of working frame by
// frame. An effect that has only ever taken silence holds zeros in every
// line and store and gives silence: it is quiet, and a block of silent
// send costs it nothing but moving its lines on.
#include <cstring>
#include <vector>

#include "iopaudiomodule.h"

namespace zaudio_iop {

namespace {

struct ReverbRow {
  int size;       // comb lengths x size / 64
  int feedback;   // / 128
  int damping;    // / 128
  int predelay;   // ms
};

// One row per reverb type 1-35.
constexpr ReverbRow kReverbRows[35] = {
    {100, 110, 20, 10},  // 1 plate big bright
    {100, 108, 40, 10},  // 2 plate big clear
    {100, 106, 70, 10},  // 3 plate big warm
    {60, 96, 40, 2},     // 4 plate tight
    {112, 112, 50, 25},  // 5 hall big
    {128, 120, 55, 40},  // 6 hall cathedral
    {120, 116, 60, 30},  // 7 hall church
    {128, 122, 50, 50},  // 8 hall huge
    {90, 106, 20, 20},   // 9 hall medium bright
    {90, 104, 40, 20},   // 10 hall medium clear
    {90, 102, 70, 20},   // 11 hall medium warm
    {72, 98, 20, 12},    // 12 hall small bright
    {72, 96, 40, 12},    // 13 hall small clear
    {72, 94, 70, 12},    // 14 hall small warm
    {96, 104, 45, 18},   // 15 hall stage
    {40, 80, 80, 2},     // 16 hall warm vocal booth
    {56, 84, 15, 5},     // 17 ambience bright 1
    {64, 88, 20, 6},     // 18 ambience bright 2
    {72, 92, 25, 8},     // 19 ambience bright 3
    {64, 88, 90, 6},     // 20 ambience dark
    {64, 84, 60, 6},     // 21 ambience soft
    {96, 110, 30, 30},   // 22 ambience space
    {36, 100, 10, 1},    // 23 room bathroom
    {48, 70, 70, 3},     // 24 room dry house
    {80, 104, 25, 8},    // 25 room empty garage
    {56, 92, 35, 4},     // 26 room empty room
    {52, 76, 50, 3},     // 27 room empty dry room
    {96, 108, 25, 10},   // 28 room large garage
    {44, 86, 30, 2},     // 29 room percussion room
    {40, 82, 45, 2},     // 30 room small
    {110, 118, 35, 35},  // 31 fx tunnel sewer
    {32, 60, 30, 80},    // 32 fx slapback
    {28, 40, 50, 60},    // 33 fx subtle slapback
    {128, 124, 20, 100}, // 34 fx lost in space
    {88, 106, 40, 15},   // 35 fx hallway
};

constexpr int kCombBase[4] = {1214, 1293, 1390, 1475};
constexpr int kAllpassBase[2] = {605, 480};
constexpr int kStereoSpread = 23;

// A delay line: read the oldest value, then write the newest in its place.
struct Line {
  std::vector<int32_t> buffer;
  size_t at = 0;
  int32_t read() const { return buffer[at]; }
  void write(int32_t v) {
    buffer[at] = v;
    if (++at == buffer.size()) at = 0;
  }
  void skip(uint64_t frames) {
    if (!buffer.empty()) at = static_cast<size_t>((at + frames % buffer.size()) % buffer.size());
  }
};

constexpr int kBlock = 64;  // frames a reverb works at a time

}  // namespace

struct Effect {
  uint32_t type;
  // reverb
  ReverbRow row;
  Line comb[2][4];
  int32_t combStore[2][4] = {};
  Line allpass[2][2];
  Line predelay[2];
  // delay and echo
  Line tap[2];
  int feedback = 0;
  // True while every line and store holds zero (see the top of this file).
  bool quiet = true;
};

void effectDelete(Effect* e) { delete e; }

void effectSetParams(Effect* e, uint8_t p0, uint8_t p1) {
  if (e->type < 36) return;
  const int d = static_cast<int8_t>(p0) < 0 ? 0 : static_cast<int8_t>(p0);
  const int f = static_cast<int8_t>(p1) < 0 ? 0 : static_cast<int8_t>(p1);
  const size_t frames = static_cast<size_t>(d * 4 * 48 + 1);
  for (Line& l : e->tap)
    if (l.buffer.size() != frames) {
      l.buffer.assign(frames, 0);
      l.at = 0;
    }
  e->feedback = f;
}

EffectPtr effectMake(uint32_t type, uint8_t p0, uint8_t p1) {
  if (type < 1 || type > 37) return nullptr;
  EffectPtr e(new Effect);
  e->type = type;
  if (type <= 35) {
    e->row = kReverbRows[type - 1];
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < 4; ++k) e->comb[c][k].buffer.assign(static_cast<size_t>((kCombBase[k] + c * kStereoSpread) * e->row.size / 64 + 1), 0);
      for (int k = 0; k < 2; ++k) e->allpass[c][k].buffer.assign(static_cast<size_t>(kAllpassBase[k] + c * kStereoSpread), 0);
      e->predelay[c].buffer.assign(static_cast<size_t>(e->row.predelay * 48 + 1), 0);
    }
  } else {
    effectSetParams(e.get(), p0, p1);
  }
  return e;
}

namespace {

bool silent(const int32_t* send, int n) {
  for (int i = 0; i < 2 * n; ++i)
    if (send[i]) return false;
  return true;
}

// One channel of a reverb over n <= kBlock frames: in = send[2 i + c].
void reverbChannel(Effect* e, int c, const int32_t* send, int32_t* out, int n, int mix) {
  const int damping = e->row.damping, feedback = e->row.feedback;
  int32_t input[kBlock], acc[kBlock];
  {
    Line& pre = e->predelay[c];
    int32_t* line = pre.buffer.data();
    const size_t size = pre.buffer.size();
    size_t at = pre.at;
    for (int i = 0; i < n; ++i) {
      input[i] = line[at] >> 3;  // the combs sum four paths
      line[at] = send[2 * i + c];
      if (++at == size) at = 0;
    }
    pre.at = at;
  }
  for (int i = 0; i < n; ++i) acc[i] = 0;
  for (int k = 0; k < 4; ++k) {
    Line& comb = e->comb[c][k];
    int32_t* line = comb.buffer.data();
    const size_t size = comb.buffer.size();
    size_t at = comb.at;
    int32_t store = e->combStore[c][k];
    for (int i = 0; i < n; ++i) {
      const int32_t y = line[at];
      store = (y * (128 - damping) + store * damping) >> 7;
      line[at] = input[i] + ((store * feedback) >> 7);
      if (++at == size) at = 0;
      acc[i] += y;
    }
    comb.at = at;
    e->combStore[c][k] = store;
  }
  for (int k = 0; k < 2; ++k) {
    Line& ap = e->allpass[c][k];
    int32_t* line = ap.buffer.data();
    const size_t size = ap.buffer.size();
    size_t at = ap.at;
    for (int i = 0; i < n; ++i) {
      const int32_t b = line[at];
      line[at] = acc[i] + (b >> 1);
      if (++at == size) at = 0;
      acc[i] = b - acc[i];
    }
    ap.at = at;
  }
  for (int i = 0; i < n; ++i) out[2 * i + c] += acc[i] * mix / 127;
}

}  // namespace

void effectProcess(Effect* e, const int32_t* send, int32_t* out, int n, int mix) {
  if (mix < 0) mix = 0;
  if (mix > 127) mix = 127;
  if (silent(send, n)) {
    if (e->quiet) {
      effectSkip(e, static_cast<uint64_t>(n));
      return;
    }
  } else {
    e->quiet = false;
  }
  if (e->type <= 35) {
    for (int done = 0; done < n; done += kBlock) {
      const int m = n - done < kBlock ? n - done : kBlock;
      for (int c = 0; c < 2; ++c) reverbChannel(e, c, send + 2 * done, out + 2 * done, m, mix);
    }
    return;
  }
  // The taps may be one frame long and cross over (echo): frame by frame.
  const bool echo = e->type == 37;
  const int feedback = e->feedback;
  Line& tl = e->tap[0];
  Line& tr = e->tap[1];
  for (int i = 0; i < n; ++i) {
    const int32_t l = tl.read(), rr = tr.read();
    const int32_t backL = echo ? rr : l, backR = echo ? l : rr;
    tl.write(send[2 * i] + ((backL * feedback) >> 7));
    tr.write(send[2 * i + 1] + ((backR * feedback) >> 7));
    out[2 * i] += l * mix / 127;
    out[2 * i + 1] += rr * mix / 127;
  }
}

bool effectQuiet(const Effect* e) { return e->quiet; }

void effectSkip(Effect* e, uint64_t frames) {
  for (int c = 0; c < 2; ++c) {
    for (Line& l : e->comb[c]) l.skip(frames);
    for (Line& l : e->allpass[c]) l.skip(frames);
    e->predelay[c].skip(frames);
    e->tap[c].skip(frames);
  }
}

}  // namespace zaudio_iop
