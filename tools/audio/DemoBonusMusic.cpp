#include "DemoBonusMusic.h"

namespace soundtools {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRateKHz = 24;
constexpr int kRate = kRateKHz * 1000;

int16_t clipped(double v) {
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<int16_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

// A note with a short attack and a squared linear decay over its length.
double note(double freq, double t, double length) {
  if (t < 0 || t >= length) return 0;
  const double env = (1.0 - t / length) * (1.0 - t / length);
  const double attack = t < 0.004 ? t / 0.004 : 1.0;
  return attack * env * (detSin(2 * kPi * freq * t) + 0.35 * detSin(4 * kPi * freq * t));
}

}  // namespace

Bytes preBonusMusic() {
  // Eighth notes at 120 bpm: bass D, A, F, A on quarters (left), a figure
  // climbing and falling through D minor (right); nothing sounds in the
  // last sixteenth so the piece joins itself.
  const int frames = 2 * kRate;
  const double bass[8] = {73.42, 110.0, 87.31, 110.0, 73.42, 110.0, 98.0, 110.0};
  const double figure[16] = {293.66, 349.23, 440.0, 349.23, 293.66, 349.23, 440.0, 523.25,
                             466.16, 392.0,  349.23, 392.0, 440.0,  392.0,  349.23, 329.63};
  std::vector<int16_t> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const int quarter = static_cast<int>(t * 4);
    const int eighth = static_cast<int>(t * 8);
    const double inQuarter = t - quarter / 4.0;
    const double inEighth = t - eighth / 8.0;
    left[static_cast<size_t>(i)] = clipped(9000.0 * note(bass[quarter], inQuarter, 0.22));
    right[static_cast<size_t>(i)] = clipped(6000.0 * note(figure[eighth], inEighth, 0.09));
  }
  return writeStreamItem(kRateKHz, {left, right}, {});
}

Bytes scoreMusic() {
  // C, E, G, C' as rising eighths on both sides, then the C major chord
  // held for the second half, its halves panned apart.
  const int frames = 2 * kRate;
  const double rise[4] = {261.63, 329.63, 392.0, 523.25};
  const double chord[3] = {261.63, 329.63, 392.0};
  std::vector<int16_t> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double l = 0, r = 0;
    if (t < 1.0) {
      const int step = static_cast<int>(t * 4);
      const double v = note(rise[step], t - step / 4.0, 0.24);
      l = r = 7000.0 * v;
    } else {
      const double held = t - 1.0;
      l = 4000.0 * (note(chord[0], held, 0.98) + note(chord[1], held, 0.98));
      r = 4000.0 * (note(chord[1], held, 0.98) + note(chord[2], held, 0.98));
    }
    left[static_cast<size_t>(i)] = clipped(l);
    right[static_cast<size_t>(i)] = clipped(r);
  }
  return writeStreamItem(kRateKHz, {left, right}, {});
}

std::vector<std::pair<std::string, Bytes>> bonusMusicFiles() {
  return {{"sound/ZMusic/PreBonus.zs", preBonusMusic()}, {"sound/ZMusic/Score.zs", scoreMusic()}};
}

}  // namespace soundtools
