// The credits' music (sound/ZMusic/Credits.zs): six seconds of a slow waltz
// in F major, stereo at 24 kHz, played once while the credits scroll. A
// soft pad of each bar's chord on both sides, a bass note on each bar's
// first beat and a melody of plucked notes, left of centre, ending on a
// held F that fades out.
#include "SoundTools.h"

namespace soundtools {

namespace {

constexpr int kRateKHz = 24;
constexpr double kPi = 3.14159265358979323846;

int16_t clamp16(double v) {
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<int16_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

// A plucked note of `length` seconds starting at 0: a quick attack and a
// squared decay.
double note(double freq, double t, double length) {
  if (t < 0 || t >= length) return 0;
  const double env = (1.0 - t / length) * (1.0 - t / length);
  const double attack = t < 0.006 ? t / 0.006 : 1.0;
  return attack * env * (detSin(2 * kPi * freq * t) + 0.3 * detSin(6 * kPi * freq * t));
}

}  // namespace

Bytes creditsMusic() {
  const int rate = kRateKHz * 1000;
  const double beat = 2.0 / 3.0;  // 90 beats a minute, three to a bar
  const int bars = 3;
  const int frames = static_cast<int>(bars * 3 * beat * rate);
  // F, D minor, C: chords of three notes and a bass.
  const double chords[bars][3] = {{349.23, 440.0, 523.25}, {293.66, 349.23, 440.0}, {261.63, 329.63, 392.0}};
  const double bass[bars] = {87.31, 73.42, 65.41};
  // The melody, one note a beat; the last is the held F.
  const double melody[bars * 3] = {698.46, 659.25, 587.33, 587.33, 523.25, 440.0, 523.25, 587.33, 698.46};
  std::vector<int16_t> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const int b = static_cast<int>(t / beat);
    const int bar = b / 3 < bars ? b / 3 : bars - 1;
    const double inBar = t - bar * 3 * beat;
    // The pad swells in and out within each bar.
    const double barLength = 3 * beat;
    const double swell = inBar < 0.2 ? inBar / 0.2 : inBar > barLength - 0.2 ? (barLength - inBar) / 0.2 : 1.0;
    double pad = 0;
    for (double f : chords[bar]) pad += detSin(2 * kPi * f * t);
    const double low = note(bass[bar], inBar, barLength);
    const int n = b < bars * 3 ? b : bars * 3 - 1;
    const double last = n == bars * 3 - 1 ? 3.0 : 1.0;
    const double tune = note(melody[n], t - n * beat, beat * last);
    left[static_cast<size_t>(i)] = clamp16(1500.0 * swell * pad + 5000.0 * low + 7000.0 * tune);
    right[static_cast<size_t>(i)] = clamp16(1500.0 * swell * pad + 5000.0 * low + 3500.0 * tune);
  }
  return writeStreamItem(kRateKHz, {left, right}, {});
}

}  // namespace soundtools
