// The demo level's AI sound heard in the headless level harness: the banks,
// sequence and vamp pieces its tables take at load, crate01's hum levelled
// by the listener's distance (58 at 150, silent beyond 200, back on
// return), the office's ambient loop silent for its first frame and then
// levelled, and a vamp row played once. Every number comes from the demo
// tables (tools/ai/DemoAIDatabase.cpp) worked by hand.
#include <cmath>
#include <memory>

#include "Level.h"
#include "SceneEntity.h"
#include "SoundLevelFixture.h"

namespace soundtest {
namespace {

double rms(const CaptureSink& s, size_t from) {
  double sum = 0;
  size_t n = 0;
  for (size_t f = from; f < s.frames(); ++f, ++n)
    for (int ch = 0; ch < 2; ++ch) {
      const double v = s.samples[2 * f + static_cast<size_t>(ch)];
      sum += v * v;
    }
  return n ? std::sqrt(sum / static_cast<double>(2 * n)) : 0;
}

class AILevelSound : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    prepareLevelSound();
    harness::Options options = harness::demoOptions(m_demo);
    options.seed = 7;
    options.sound = true;
    m_level = std::make_unique<harness::LevelHarness>(options);
    iopAudioAddSink(&sink);
    AsyncFileSystem::instance();
    testing::internal::CaptureStdout();
    const bool loaded = m_level->load();
    m_loadOutput = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << m_loadOutput;
    ASSERT_TRUE(m_level->soundStarted());
    ai = CAIManager::instance();
  }
  void TearDown() override {
    testing::internal::CaptureStdout();
    m_level.reset();
    m_endOutput = testing::internal::GetCapturedStdout();
    iopAudioRemoveSink(&sink);
    ZCore::setPlatform(nullptr);
    host::faultClear();
  }
  // n frames; the records served in them.
  std::vector<std::vector<uint32_t>> frames(int n) {
    std::vector<std::vector<uint32_t>> out;
    testing::internal::CaptureStdout();
    for (int i = 0; i < n; ++i) {
      m_level->runFrames(1);
      for (auto& r : servedRecords()) out.push_back(r);
    }
    testing::internal::GetCapturedStdout();
    return out;
  }
  // The listener `d` behind `at` (along +z, away from nubo), looking at it.
  void listen(const ZVec3& at, float d) {
    ZVec3 eye = at;
    eye.z += d;
    m_level->placeCamera(eye, at);
  }
  static ZAudio::SndInterface_Base* si() { return GameSound::instance()->getInterface(); }
  // The first slot of the pool whose description has this type, or null.
  const SOUND_OBJECT* slotOfType(int type) {
    for (int i = 0; i < CAIManager::MAX_SOUNDS; ++i)
      if (ai->soundSlot(i).Enable && ai->soundSlot(i).sd.Sound_Type() == type) return &ai->soundSlot(i);
    return nullptr;
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  std::string m_loadOutput, m_endOutput;
  CAIManager* ai = nullptr;
  CaptureSink sink;
};

TEST_F(AILevelSound, TheTablesTakeTheirBanksSequenceAndVampsAtLoad) {
  // Bank 1 from the package, bank 2 from disc (a bank of its own beside
  // the front end's), both loaded.
  ASSERT_NE(ai->bankHandle(1), 0);
  ASSERT_NE(ai->bankHandle(2), 0);
  EXPECT_NE(ai->bankHandle(2), FE_SoundBankHandle);
  for (int row : {1, 2}) EXPECT_EQ(si()->bankStatus(ai->bankHandle(row)), ZAudio::SNDLIB_ErrOK) << row;
  EXPECT_EQ(si()->bankStatus(ai->ambientBankHandle(1)), ZAudio::SNDLIB_ErrOK);
  EXPECT_NE(ai->ambientMIDIData(1), nullptr);
  ASSERT_EQ(ai->vampCount(), 2);
  EXPECT_EQ(m_loadOutput.find("AI: "), std::string::npos) << m_loadOutput;
  // The first vamp row (SNDDES 8) plays one of the two pieces once.
  frames(1);
  ai->CreateSoundObject(8);
  ZAudio::AudioStream_Base* streams = si()->m_AudioStream;
  const size_t from = sink.frames();
  frames(15);
  EXPECT_GT(rms(sink, from), 300.0);
  frames(60);
  EXPECT_EQ(streams->getNumItemsQueued(ai->m_MusicHandle), 0);
  // At the session's end only the file no table names is reported.
  testing::internal::CaptureStdout();
  m_level.reset();
  const std::string ended = testing::internal::GetCapturedStdout() + CoreCapture::text();
  EXPECT_NE(ended.find("Wadded file not unloaded by AI: engine.xfo"), std::string::npos) << ended;
  EXPECT_EQ(ended.find("Wadded file not unloaded by AI: vamp"), std::string::npos);
  EXPECT_EQ(ended.find("Wadded file not unloaded by AI: dresk"), std::string::npos);
}

// The hum: persistent, on crate01, inner 100, outer 200, volume 100. The
// music and the ambience are stopped first so that the hum alone is heard.
TEST_F(AILevelSound, TheHumFallsWithTheSquaredDistanceAndIsSilentBeyondItsOuterRadius) {
  frames(1);  // torvo's initialising row: music, office ambience, the hum
  ASSERT_TRUE(ai->musicActive());
  ai->StopMusic();
  SceneEntity* crate = m_level->level()->findSceneEntity(ZSizedString<32>("crate01"));
  ASSERT_NE(crate, nullptr);
  const ZVec3 at = crate->getPosition();
  const int bank = ai->bankHandle(1);

  // 150 away: trunc(100 x (40000 - 22500) / 30000) = 58, started with the
  // pad (patch 0 of bank 1) at that volume.
  listen(at, 150.0f);
  std::vector<std::vector<uint32_t>> recs = frames(1);
  int plays = 0;
  for (const auto& r : recs)
    if (r[0] == 1 && static_cast<int>(r[1]) == bank && r[2] == 0u) {
      ++plays;
      EXPECT_EQ(r[4] & 0xFFu, 58u);
    }
  EXPECT_EQ(plays, 1);
  const SOUND_OBJECT* hum = slotOfType(1);
  ASSERT_NE(hum, nullptr);
  EXPECT_EQ(hum->Volume, 58);
  size_t from = sink.frames();
  frames(15);
  const double at150 = rms(sink, from);
  EXPECT_GT(at150, 100.0);

  // 50 away: inside the inner radius, the full 100.
  listen(at, 50.0f);
  recs = frames(1);
  int volumes = 0;
  for (const auto& r : recs)
    if (r[0] == 5 && static_cast<int>(r[1]) == hum->Handle) {
      ++volumes;
      EXPECT_EQ(r[2], 100u);
    }
  EXPECT_EQ(volumes, 1);
  from = sink.frames();
  frames(15);
  EXPECT_GT(rms(sink, from), at150);

  // 250 away: stopped, the slot kept; after the release nothing is heard.
  listen(at, 250.0f);
  frames(1);
  EXPECT_EQ(hum->Enable, 1);
  EXPECT_EQ(hum->Status, 0);
  frames(15);
  from = sink.frames();
  frames(15);
  EXPECT_LT(rms(sink, from), 1.0);

  // Back at 150: started again at 58.
  listen(at, 150.0f);
  recs = frames(1);
  plays = 0;
  for (const auto& r : recs)
    if (r[0] == 1 && static_cast<int>(r[1]) == bank && r[2] == 0u) {
      ++plays;
      EXPECT_EQ(r[4] & 0xFFu, 58u);
    }
  EXPECT_EQ(plays, 1);
  from = sink.frames();
  frames(15);
  EXPECT_GT(rms(sink, from), 100.0);
}

// The office's loop: at (1400, 100, 0), inner 200, outer 600, volume 100.
// 400 away: trunc(100 x (360000 - 160000) / 320000) = 62.
TEST_F(AILevelSound, TheOfficeLoopIsSilentOneFrameThenLevelled) {
  frames(1);
  ai->StopMusic();
  ASSERT_EQ(ai->ambientSlot(0).Enable, 1);
  EXPECT_EQ(ai->ambientSlot(0).Status, 0);
  const ZVec3 loop(1400.0f, 100.0f, 0.0f);
  listen(loop, 400.0f);
  std::vector<std::vector<uint32_t>> recs = frames(1);
  // Started at volume 0 with the level's reverb mix.
  int starts = 0;
  std::vector<uint32_t> volumes;
  for (const auto& r : recs) {
    if (r[0] == 24) ++starts;
    if (r[0] == 26) volumes.push_back(r[2]);
  }
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(volumes, std::vector<uint32_t>{0u});
  EXPECT_EQ(ai->ambientSlot(0).Status, 1);
  // Then levelled every frame.
  recs = frames(1);
  volumes.clear();
  for (const auto& r : recs)
    if (r[0] == 26) volumes.push_back(r[2]);
  EXPECT_EQ(volumes, std::vector<uint32_t>{62u});
  const size_t from = sink.frames();
  frames(60);
  EXPECT_GT(rms(sink, from), 30.0);
  // Out of range: the sequence stops, the slot stays.
  listen(loop, 700.0f);
  recs = frames(1);
  int stops = 0;
  for (const auto& r : recs)
    if (r[0] == 25) ++stops;
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(ai->ambientSlot(0).Enable, 1);
  EXPECT_EQ(ai->ambientSlot(0).Status, 0);
}

}  // namespace
}  // namespace soundtest
