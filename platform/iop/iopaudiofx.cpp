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

struct Line {
  std::vector<int32_t> buffer;
  size_t at = 0;
  int32_t read() const { return buffer[at]; }
  void write(int32_t v) {
    buffer[at] = v;
    if (++at == buffer.size()) at = 0;
  }
};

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

void effectProcess(Effect* e, const int32_t* send, int32_t* out, int n, int mix) {
  if (mix < 0) mix = 0;
  if (mix > 127) mix = 127;
  if (e->type <= 35) {
    const ReverbRow& r = e->row;
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < 2; ++c) {
        Line& pre = e->predelay[c];
        const int32_t input = pre.read() >> 3;  // the combs sum four paths
        pre.write(send[2 * i + c]);
        int32_t acc = 0;
        for (int k = 0; k < 4; ++k) {
          Line& comb = e->comb[c][k];
          const int32_t y = comb.read();
          int32_t& store = e->combStore[c][k];
          store = (y * (128 - r.damping) + store * r.damping) >> 7;
          comb.write(input + ((store * r.feedback) >> 7));
          acc += y;
        }
        for (int k = 0; k < 2; ++k) {
          Line& ap = e->allpass[c][k];
          const int32_t b = ap.read();
          ap.write(acc + (b >> 1));
          acc = b - acc;
        }
        out[2 * i + c] += acc * mix / 127;
      }
    }
    return;
  }
  const bool echo = e->type == 37;
  for (int i = 0; i < n; ++i) {
    const int32_t l = e->tap[0].read(), rr = e->tap[1].read();
    const int32_t backL = echo ? rr : l, backR = echo ? l : rr;
    e->tap[0].write(send[2 * i] + ((backL * e->feedback) >> 7));
    e->tap[1].write(send[2 * i + 1] + ((backR * e->feedback) >> 7));
    out[2 * i] += l * mix / 127;
    out[2 * i + 1] += rr * mix / 127;
  }
}

}  // namespace zaudio_iop
