// The old build's AI in its program: one run of quimblegame-old over
// tests/variants/old/ai.input, with its frames and its mixed sound, from the
// title through the front ends into "dreskflr". torvo walks into nubo's
// patrol and nubo chases him; two presses of the attack button (pad bit
// 0x4) each fire code 38 and sound the front-end bank's test sine once; a
// conversation with nubo takes the music stream, and the level music comes
// back after its last line. The checks read the run's log, its WAV file and
// two of its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Golden.h"
#include "VariantDemo.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long kPerVBlank = 800;  // 48,000 frames a second, 60 blanks a second
constexpr long kPerGameFrame = 1600;  // the game runs a frame every two blanks
constexpr long kQuit = 2200;          // the script's quit

// The script's events (tests/variants/old/ai.input).
constexpr long kPresses[2] = {1700, 1760};
constexpr long kHeld = 24;
constexpr long kUse = 1820;
constexpr long kPushes[3] = {1900, 1960, 2020};

size_t count(const std::string& text, const std::string& what, size_t from = 0, size_t to = std::string::npos) {
  size_t n = 0;
  for (size_t at = text.find(what, from); at != std::string::npos && at < to; at = text.find(what, at + 1)) ++n;
  return n;
}

class OldAIProgram : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_folder = new std::filesystem::path(varianttest::freshFolder());
    s_run = new varianttest::DemoRun(varianttest::runProgram(
        *s_folder / "ai", std::string(QUIMBLES_VARIANT_TESTS) + "/ai.input", 20, true));
    s_left = new std::vector<double>();
    const std::string wav = varianttest::readFile(s_run->root / "sound.wav");
    for (size_t at = 44; at + 3 < wav.size(); at += 4)
      s_left->push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8));
  }
  static void TearDownTestSuite() {
    varianttest::removeFolder(*s_folder);
    delete s_left;
    delete s_run;
    delete s_folder;
  }
  void SetUp() override {
    const std::string& log = s_run->log;
    ASSERT_EQ(s_run->status, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    ASSERT_NE(log.find("host: quit at vertical blank 2200"), std::string::npos);
    // The file holds the sound mixed up to the quit, starting where the
    // module began to mix: its last frame is the quit's blank.
    ASSERT_GT(s_left->size(), static_cast<size_t>(kPerVBlank * 600));
    ASSERT_LE(s_left->size(), static_cast<size_t>(kPerVBlank * kQuit));
  }

  // The WAV frame of vertical blank `v`.
  static long at(long v) { return v * kPerVBlank - (kPerVBlank * kQuit - static_cast<long>(s_left->size())); }

  // The amplitude of the left channel's partial at `hz` over the `length`
  // frames from `from` (Hann-weighted, or flat): a sine of amplitude A alone
  // gives A.
  static double partial(double hz, long from, long length, bool hann = true) {
    double re = 0, im = 0, weights = 0;
    for (long k = 0; k < length; ++k) {
      const long i = from + k;
      if (i < 0 || i >= static_cast<long>(s_left->size())) return -1;
      const double w = hann ? 0.5 - 0.5 * std::cos(2 * kPi * (k + 0.5) / length) : 1.0;
      re += w * (*s_left)[i] * std::cos(2 * kPi * hz * k / 48000.0);
      im += w * (*s_left)[i] * std::sin(2 * kPi * hz * k / 48000.0);
      weights += w;
    }
    return 2 * std::sqrt(re * re + im * im) / weights;
  }

  // The checks, each on the one run.
  void TheLevelsBanksLoadWhole();
  void NuboPatrolsUntilTorvoComesWithin200ThenChasesHim();
  void EachPressFiresCode38OnceAndSoundsTheTestSineOnce();
  void AfterTheConversationTheLevelMusicIsHeardAgain();

  static std::filesystem::path* s_folder;
  static varianttest::DemoRun* s_run;
  static std::vector<double>* s_left;
};

std::filesystem::path* OldAIProgram::s_folder = nullptr;
varianttest::DemoRun* OldAIProgram::s_run = nullptr;
std::vector<double>* OldAIProgram::s_left = nullptr;

// The level's banks are read in whole through the sound library's file
// class: the level's two banks named by its package, no read cut short.
// (The press's sine below comes from the front-end bank, read the same way.)
void OldAIProgram::TheLevelsBanksLoadWhole() {
  const std::string& log = s_run->log;
  EXPECT_NE(log.find("Loading SWAD file: dreskamb.bnk"), std::string::npos);
  EXPECT_NE(log.find("Loading SWAD file: dresksfx.bnk"), std::string::npos);
  EXPECT_EQ(log.find("QVJ: Short read"), std::string::npos);
  EXPECT_NE(log.find("Level File Reading Complete"), std::string::npos);
}

// nubo's patrol, six points round (0, -550) (the level's "nubo_patrol"),
// never comes within 200 of torvo's start (-400, -600): its nearest point,
// (-200, -550), is sqrt(200^2 + 50^2) = 206.2 away. So nubo patrols until
// torvo walks in; its chase (trigger 5: within 200) starts with torvo's
// place within 200 of the patrol, and its 30-pass timer sends it back.
void OldAIProgram::NuboPatrolsUntilTorvoComesWithin200ThenChasesHim() {
  const std::string& log = s_run->log;
  const size_t chase = log.find("Entity Chaser start nubo  (m_bReturningToPath = false)");
  ASSERT_NE(chase, std::string::npos);
  const size_t walk = log.find("AI LOG >> State change 0 - start to 1 - torvo walk");
  ASSERT_NE(walk, std::string::npos);
  EXPECT_LT(walk, chase);
  // torvo's last move before the chase.
  const size_t moved = log.rfind("Torvo moved to (", chase);
  ASSERT_NE(moved, std::string::npos);
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + moved, "Torvo moved to (%f, %f, %f)", &x, &y, &z), 3);
  const float patrol[6][2] = {{-100, -700}, {100, -700}, {200, -550}, {100, -400}, {-100, -400}, {-200, -550}};
  auto toPatrol = [&](float px, float pz) {
    float best = 1e9f;
    for (int i = 0; i < 6; ++i) {
      const float* a = patrol[i];
      const float* b = patrol[(i + 1) % 6];
      const float dx = b[0] - a[0], dz = b[1] - a[1];
      const float t = std::clamp(((px - a[0]) * dx + (pz - a[1]) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
      best = std::min(best, std::hypot(px - a[0] - t * dx, pz - a[1] - t * dz));
    }
    return best;
  };
  EXPECT_NEAR(toPatrol(-400, -600), 206.16f, 0.01f);
  EXPECT_GT(x, -400.0f);
  EXPECT_LE(toPatrol(x, z), 200.0f) << x << ", " << z;
  // The timer sends nubo back to its patrol, after the chase began.
  const size_t back = log.find("Entity Chaser start return nubo", chase);
  EXPECT_NE(back, std::string::npos);

  // Looked at: nubo on its patrol, its head over the crate at the right, as
  // torvo sets out east; then nubo at torvo's side, chasing him.
  const struct {
    const char* frame;
    const char* golden;
  } shots[] = {{"frame-001320.png", "ai_program_nubo_patrols"}, {"frame-001340.png", "ai_program_nubo_chases"}};
  for (const auto& shot : shots) {
    rastertest::Image shown;
    ASSERT_TRUE(rastertest::readPng((s_run->root / "frames" / shot.frame).string(), &shown)) << shot.frame;
    EXPECT_TRUE(rastertest::matchesGolden(shot.golden, shown.rgba.data(), shown.width, shown.height)) << shot.golden;
  }
}

// Each press of pad bit 0x4 fires code 38 once (trigger 13, logged for
// torvo), however long it is held, and its action sounds the test sine
// once. Worked by hand (as in the level harness): volume 100 at the camera,
// the effects slider at 100, azimuth 0, so each side peaks at 16000 x
// 100/127 x 1/sqrt(2) = 8908.6; key 64 on base key 60, 441 x 2^(4/12) =
// 555.6 Hz, for 9,530.5 output frames. The press is seen by the frame that
// reads the pad at or after its blank (the game frame begins on that blank
// or the next), and the voice starts with the following frame's sound, one
// game frame (1600 WAV frames) after that frame began. The level music and
// the hum play under it, so the sine is measured as the left side's
// 555.6 Hz partial.
void OldAIProgram::EachPressFiresCode38OnceAndSoundsTheTestSineOnce() {
  const std::string& log = s_run->log;
  const size_t use = log.find("AI LOG >> Trigger Description 10 true");
  ASSERT_NE(use, std::string::npos);
  EXPECT_EQ(count(log, "AI LOG >> Trigger Description 13 true", 0, use), 2u);

  const double amplitude = 8908.6;
  // From the level's start to the first press: no sine.
  for (long f = at(1600); f + 1600 <= at(kPresses[0]) + kPerGameFrame; f += 400)
    ASSERT_LT(partial(555.6, f, 1600), 0.1 * amplitude) << "frame " << f;
  long previousEnd = 0;
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const long pressed = at(kPresses[p]);
    // A flat window of 800 frames holds half the sine's amplitude when the
    // sine begins (or ends) at its middle.
    long onset = -1, end = -1;
    for (long f = pressed - 400; f < pressed + 4000; f += 8)
      if (partial(555.6, f, 800, false) >= amplitude / 2) {
        onset = f + 400;
        break;
      }
    ASSERT_GE(onset, 0);
    EXPECT_GE(onset, pressed + kPerGameFrame - 100);
    EXPECT_LE(onset, pressed + kPerGameFrame + kPerVBlank + 100);
    for (long f = onset; f < at(kPresses[p] + kHeld); f += 8)
      if (partial(555.6, f, 800, false) >= amplitude / 2) end = f + 400;
    EXPECT_NEAR(static_cast<double>(end - onset), 9530.5, 150.0);
    // Its level, away from the ends.
    double sum = 0;
    int n = 0;
    for (long f = onset + 800; f + 1600 < end - 800; f += 800, ++n) sum += partial(555.6, f, 1600);
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sum / n, amplitude, 0.04 * amplitude);
    // Then none, the button still held, until the next press (or the USE).
    const long next = p == 0 ? at(kPresses[1]) + kPerGameFrame : at(kUse);
    for (long f = end + 800; f + 1600 <= next; f += 400) ASSERT_LT(partial(555.6, f, 1600), 0.1 * amplitude) << "frame " << f;
    EXPECT_GT(end, previousEnd);
    previousEnd = end;
  }
}

// The level music plays on the music stream (music.txt row 1, volume 100):
// its left side's pad holds 196 Hz or 261.63 Hz in every bar, each partial
// 2600 at full volume, 2600 x 100/127 = 2047.2 here. The conversation's
// lines share that stream: from the first push no music is heard while the
// lines are said; after the third push ends the conversation the music is
// queued again and heard within a second, to the end of the run.
void OldAIProgram::AfterTheConversationTheLevelMusicIsHeardAgain() {
  const std::string& log = s_run->log;
  EXPECT_NE(log.find("AI LOG >> Trigger Description 10 true"), std::string::npos);
  const double amplitude = 2600.0 * 100.0 / 127.0;
  // The strongest of the two partials in each tenth of a second, the
  // strongest of those over each half second.
  auto music = [&](long from) {
    double best = 0;
    for (long f = from; f < from + 24000 - 4800; f += 1200)
      best = std::max({best, partial(196.0, f, 4800), partial(261.63, f, 4800)});
    return best;
  };
  // Before the conversation, and from the USE up to the first push (the
  // first line waits behind the music).
  for (long f = at(1640); f + 24000 <= at(kPushes[0]); f += 24000)
    EXPECT_NEAR(music(f), amplitude, 0.03 * amplitude) << "frame " << f;
  // While the lines are said (the first push stops the music within a few
  // game frames): none of it. The lines' voice has partials near 196 Hz of
  // its own, so the 261.63 Hz one is taken: the music holds it in three
  // bars of every four, and the lines last longer than the one without it.
  static_assert(kPushes[2] - kPushes[0] - 8 > 60 + 12, "the lines outlast a bar and its two swells");
  for (long f = at(kPushes[0] + 8); f + 4800 <= at(kPushes[2]); f += 1200)
    EXPECT_LT(partial(261.63, f, 4800), 0.25 * amplitude) << "frame " << f;
  // Back within a second of the last push, to the end.
  for (long f = at(kPushes[2] + 60); f + 24000 <= at(kQuit); f += 24000)
    EXPECT_NEAR(music(f), amplitude, 0.03 * amplitude) << "frame " << f;
}

// The program is run once (a run is most of a minute, several in the
// sanitizer build) and every check reads that run.
TEST_F(OldAIProgram, ShowsNuboThePressesAndTheMusicInOneRun) {
  {
    SCOPED_TRACE("TheLevelsBanksLoadWhole");
    TheLevelsBanksLoadWhole();
  }
  {
    SCOPED_TRACE("NuboPatrolsUntilTorvoComesWithin200ThenChasesHim");
    NuboPatrolsUntilTorvoComesWithin200ThenChasesHim();
  }
  {
    SCOPED_TRACE("EachPressFiresCode38OnceAndSoundsTheTestSineOnce");
    EachPressFiresCode38OnceAndSoundsTheTestSineOnce();
  }
  {
    SCOPED_TRACE("AfterTheConversationTheLevelMusicIsHeardAgain");
    AfterTheConversationTheLevelMusicIsHeardAgain();
  }
}

}  // namespace
