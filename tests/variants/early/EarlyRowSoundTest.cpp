// The oldest build's row sound heard in "dreskflr": torvo's jump row (a new
// JUMP in "torvo walk") carries SFX 3, the front end's accept (bank 2,
// sound 3), which the AI plays unplaced at volume 127 each time the row
// fires. The level runs with the game's sound into the program's WAV
// writer, the effects slider at 0: the ambience and the positional sounds
// are silent, while the row's sound, played at 127 as it stands, is not
// scaled by the slider. The level music (its stream at the description's
// volume, which no slider scales in this build) is purged once the level
// has faded in. So the file holds silence until the press and the accept
// alone after it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "Game_SndInterface.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFadingScreen.h"
#include "iopaudio.h"
#include "older/OlderLevelDemo.h"
#include "older/OlderWav.h"

namespace {

using olderwav::kRate;
using olderwav::peak;
using olderwav::readWav;
using olderwav::rms;

constexpr size_t kFrame = kRate / 30;  // output frames in a game frame

// The amplitude of the component at hz in [from, to) of one channel: a
// single-bin Fourier sum under a Hann window, 2 |sum h x e^(-i w n)| / sum h
// (the window keeps a partial 125 Hz away out of the bin). For a partial
// whose level falls linearly over the span this is its level at the span's
// middle.
double amplitudeAt(const std::vector<int16_t>& s, size_t from, size_t to, int ch, double hz) {
  std::complex<double> sum = 0;
  double weights = 0;
  const double w = 2 * M_PI * hz / kRate;
  const double n = double(to - from);
  for (size_t f = from; f < to; ++f) {
    const double k = double(f - from);
    const double h = 0.5 - 0.5 * std::cos(2 * M_PI * k / n);
    sum += h * double(s[2 * f + ch]) * std::polar(1.0, -w * k);
    weights += h;
  }
  return 2.0 * std::abs(sum) / weights;
}

class EarlyRowSound : public OlderLevelDemo {
 protected:
  void configure(harness::Options& options) override {
    QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
    settings->setVolumeSFX(0);
    options.sound = true;
  }
  void beforeLoad() override {
    m_wavPath = m_demo.writeRoot() + "/row_sound_" + std::to_string(::getpid()) + ".wav";
    m_wavOpen = m_wav.open(m_wavPath.c_str());
    if (m_wavOpen) iopAudioAddSink(&m_wav);
  }
  void SetUp() override {
    OlderLevelDemo::SetUp();
    if (!levelLoaded()) return;
    ASSERT_TRUE(m_wavOpen);
  }
  void TearDown() override {
    if (m_wavOpen) {
      iopAudioRemoveSink(&m_wav);
      m_wav.close();
      std::remove(m_wavPath.c_str());
    }
    OlderLevelDemo::TearDown();
    QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
    settings->setVolumeSFX(100);
  }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_harness->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  // A press of the jump button held for three frames; the WAV's frame
  // count when the press frame began.
  size_t jump() {
    const size_t at = m_wav.framesWritten();
    eePadSetButtons(0, EE_PAD_X);
    frames(3);
    eePadSetButtons(0, 0);
    return at;
  }

  IopAudioWavWriter m_wav;
  std::string m_wavPath;
  bool m_wavOpen = false;
};

// Worked by hand from the accept's data: 3,307 samples at 22,050 Hz (0.15
// s) of 0.6 sin(523.25 Hz) + 0.5 sin(783.99 Hz) at a peak of 12000, faded
// linearly from full to nothing over its length (after a 110-sample rise);
// its timbre's base key is 60. The AI plays it with the default key 64,
// four semitones up (x 2^(4/12) = 1.25992): 659.25 Hz and 987.77 Hz, its
// samples at 27,781.3 Hz lasting 3307 x 48000 / 27781.3 = 5713.8 output
// frames. At volume 127 of 127 and azimuth 0 each channel carries 1/sqrt(2)
// of it: 12000 / sqrt(2) = 8485.3 at full.
//   - Over output frames 500 to 4500 of the sound (u from 0.0875 to 0.7876
//     of its length) the fade (1 - u) has a mean square of ((1 - u1)^3 -
//     (1 - u2)^3) / (3 (u2 - u1)) = 0.35719 and is 0.56245 at the middle; the two
//     partials' mean square is (0.6^2 + 0.5^2) / 2 = 0.305. RMS: 8485.3 x
//     sqrt(0.305 x 0.35719) = 2800.7; the partials' amplitudes 8485.3 x 0.6
//     x 0.56245 = 2863.6 and 8485.3 x 0.5 x 0.56245 = 2386.3, and nothing
//     at the unshifted 523.25 Hz and 783.99 Hz.
//   - Its peak: the sum's largest value times the fade near the start,
//     0.99622 x 8485.3 = 8453.2.
// The press is seen in the frame it is made in; that frame's batch reaches
// the module at its end, so the sound starts with the next frame's audio,
// 1,600 frames after the press frame began.
TEST_F(EarlyRowSound, TheJumpRowPlaysTheAcceptAt127OnEveryJump) {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::existingInstance();
  ASSERT_NE(fader, nullptr);
  for (int waited = 0; fader->get_isProcessing() && waited < 300; ++waited) frames(1);
  ASSERT_FALSE(fader->get_isProcessing());
  CAIManager* ai = CAIManager::instance();
  ASSERT_NE(ai->m_MusicHandle, 0);
  ASSERT_EQ(Game_SndInterface::instance()->m_AudioStream->purgeAll(ai->m_MusicHandle), ZAudio::SNDLIB_ErrOK);
  frames(30);
  const size_t before = m_wav.framesWritten();
  frames(30);
  const size_t first = jump();
  frames(40);
  const size_t second = jump();
  frames(40);
  const size_t after = m_wav.framesWritten();
  m_wav.close();
  const std::vector<int16_t> s = readWav(m_wavPath);
  ASSERT_EQ(s.size(), 2 * after);
  ASSERT_EQ(first - before, 30 * kFrame);

  // A second of silence before the first jump; each press frame's own audio
  // is silent too.
  EXPECT_EQ(peak(s, before, first + kFrame), 0);
  EXPECT_EQ(peak(s, second, second + kFrame), 0);

  const size_t presses[] = {first, second};
  for (int jumpNumber = 0; jumpNumber < 2; ++jumpNumber) {
    SCOPED_TRACE(jumpNumber == 0 ? "first jump" : "second jump");
    const size_t start = presses[jumpNumber] + kFrame;
    const size_t end = jumpNumber == 0 ? second : after;
    size_t on = start;
    while (on < end && s[2 * on] == 0 && s[2 * on + 1] == 0) ++on;
    size_t last = end;
    while (last > on && s[2 * (last - 1)] == 0 && s[2 * (last - 1) + 1] == 0) --last;
    ASSERT_LT(on, end) << "no sound after the jump";
    EXPECT_LE(on, start + 3);
    EXPECT_NEAR(static_cast<double>(last - start), 5713.8, 8.0);
    // Silence after it until the next press (or the end).
    EXPECT_EQ(peak(s, last, end), 0);

    const size_t from = start + 500, to = start + 4500;
    for (int ch = 0; ch < 2; ++ch) {
      SCOPED_TRACE(ch);
      EXPECT_NEAR(rms(s, from, to, ch), 2800.7, 2800.7 * 0.03);
      EXPECT_NEAR(amplitudeAt(s, from, to, ch, 659.25), 2863.6, 2863.6 * 0.03);
      EXPECT_NEAR(amplitudeAt(s, from, to, ch, 987.77), 2386.3, 2386.3 * 0.03);
      EXPECT_LT(amplitudeAt(s, from, to, ch, 523.25), 2863.6 * 0.03);
      EXPECT_LT(amplitudeAt(s, from, to, ch, 783.99), 2386.3 * 0.03);
    }
    EXPECT_NEAR(peak(s, start, last), 8453.2, 8453.2 * 0.03);
  }
}

}  // namespace
