// The pad press of the old build's "dreskflr" is heard: the overlay's press
// row also generates a one-shot at the camera of the front-end bank's test
// sine (441 Hz, 0.25 s, once). The level runs with the game's sound and the
// program's WAV writer; the music slider is at 0 and the press is made where
// nothing else of the level reaches the listener, so what the file holds
// before the press is silence and what follows it is the sine alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFadingScreen.h"
#include "SorbelCameraManager.h"
#include "eepad.h"
#include "iopaudio.h"
#include "older/OlderWav.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

using olderwav::kRate;
using olderwav::peak;
using olderwav::readWav;
using olderwav::rms;

class OldPadPressSound : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
    settings->setVolumeSFX(100);
    settings->setVolumeMusic(0);
    settings->setVolumeSpeech(100);
    harness::plugFreshPad0();
    harness::Options options = harness::demoOptions(m_demo);
    options.sound = true;
    m_harness = std::make_unique<harness::LevelHarness>(options);
    m_wavPath = m_demo.writeRoot() + "/pad_press_" + std::to_string(::getpid()) + ".wav";
    ASSERT_TRUE(m_wav.open(m_wavPath.c_str()));
    iopAudioAddSink(&m_wav);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    iopAudioRemoveSink(&m_wav);
    m_wav.close();
    std::remove(m_wavPath.c_str());
    testing::internal::CaptureStdout();
    m_harness.reset();
    testing::internal::GetCapturedStdout();
    SorbelCameraManager::destroyInstanceForTest();
    QuimblesApplicationSettings::instance()->setVolumeMusic(100);
  }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_harness->runFrames(n);
    testing::internal::GetCapturedStdout();
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  IopAudioWavWriter m_wav;
  std::string m_wavPath;
};

// Worked by hand. The sound: volume 100 (the listener is the camera, within
// the inner radius: the full 100; the effects slider at 100 keeps it), at
// azimuth 0 (the centre: 1/sqrt(2) on each side). The sine's peak is 16000,
// so each channel peaks at 16000 x 100/127 x 0.7071 = 8908.6 and its RMS is
// that / sqrt(2) = 6299.2. The AI plays with key 64 on a timbre of base key
// 60: four semitones up, 441 x 2^(4/12) = 555.6 Hz, and its 5516 samples at
// 22,050 x 2^(4/12) Hz last 5516 x 48000 / 27781.3 = 9530.5 output frames.
// The press is seen in the frame it is made in; that frame's batch reaches
// the module at its end, so the voice starts with the next frame's audio,
// 48000 / 30 = 1600 frames after the press frame began (its first sample,
// sin 0, is 0).
TEST_F(OldPadPressSound, SilenceBeforeThePressAndTheTestSineOnceAfterIt) {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::existingInstance();
  ASSERT_NE(fader, nullptr);
  int waited = 0;
  while (fader->get_isProcessing() && waited < 300) {
    frames(1);
    ++waited;
  }
  ASSERT_FALSE(fader->get_isProcessing());
  frames(30);
  const size_t before = m_wav.framesWritten();
  frames(30);
  const short count = globalAIVariable[1];
  const size_t pressed = m_wav.framesWritten();
  // Held for 12 frames (0.4 s), longer than the sound: one press, one sound.
  eePadSetButtons(0, EE_PAD_CIRCLE);
  frames(12);
  eePadSetButtons(0, 0);
  frames(18);
  const size_t after = m_wav.framesWritten();
  EXPECT_EQ(globalAIVariable[1], count + 1);
  m_wav.close();
  const std::vector<int16_t> s = readWav(m_wavPath);
  ASSERT_EQ(s.size(), 2 * after);
  ASSERT_EQ(pressed - before, 30u * kRate / 30);

  // A second of silence before the press.
  EXPECT_EQ(peak(s, before, pressed), 0);
  // The press frame's own audio is silent too.
  EXPECT_EQ(peak(s, pressed, pressed + kRate / 30), 0);

  size_t first = pressed;
  while (first < after && s[2 * first] == 0 && s[2 * first + 1] == 0) ++first;
  size_t last = after;
  while (last > first && s[2 * (last - 1)] == 0 && s[2 * (last - 1) + 1] == 0) --last;
  const size_t start = pressed + kRate / 30;
  EXPECT_GE(first, start);
  EXPECT_LE(first, start + 2);
  EXPECT_NEAR(static_cast<double>(last - start), 9530.5, 3.0);

  // Level and pitch, away from the ends.
  const size_t from = start + 1000, to = start + 8500;
  for (int ch = 0; ch < 2; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_NEAR(rms(s, from, to, ch), 6299.2, 6299.2 * 0.03);
    int crossings = 0;
    for (size_t f = from + 1; f < to; ++f) crossings += (s[2 * (f - 1) + ch] < 0) != (s[2 * f + ch] < 0);
    const double hz = crossings / 2.0 / (static_cast<double>(to - from) / kRate);
    EXPECT_NEAR(hz, 555.6, 6.0);
  }
  EXPECT_NEAR(peak(s, start, last), 8908.6, 8908.6 * 0.02);
  // Then silence again, the button still held for a while: once a press.
  EXPECT_EQ(peak(s, last, after), 0);
  EXPECT_GT(after - last, static_cast<size_t>(kRate / 2));
}

}  // namespace
