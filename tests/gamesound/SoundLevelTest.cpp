// The demo level's sound end to end in the headless level harness: the
// application's start-up of sound, the level's sound package read at the
// session's start, the music stream, a vamp from IOP memory, torvo speaking
// with ducking and his mouth following the markers, an announcement, pause
// and resume, the package given back when the session ends; and a start-up
// that fails.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <algorithm>
#include <cctype>
#include <set>

#include "Animation.h"
#include "Level.h"
#include "RWCharacterActorEntity.h"
#include "RWCharacterAnimator.h"
#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"
#include "SoundLevelFixture.h"
#include "ZInputManager.h"
#include "iopmemory.h"
#include "rwanim.h"
#include "rwdevice.h"

// Reports of development checks: compiled out of the release build.
#if defined(ZRELEASE)
#define EXPECT_REPORT(condition) \
  if (true) {                     \
  } else                          \
    EXPECT_TRUE(condition)
#else
#define EXPECT_REPORT(condition) EXPECT_TRUE(condition)
#endif

namespace soundtest {
namespace {

using ZAudio::SNDLIB_ErrOK;

double rms(const CaptureSink& s, size_t from, size_t to, int ch) {
  double sum = 0;
  size_t n = 0;
  for (size_t f = from; f < to && f < s.frames(); ++f, ++n) {
    const double v = s.samples[2 * f + static_cast<size_t>(ch)];
    sum += v * v;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// The values of the stream-volume records (code 42) for handle h.
std::vector<int> volumes(const std::vector<std::vector<uint32_t>>& recs, int h) {
  std::vector<int> v;
  for (const auto& r : recs)
    if (r[0] == 42 && static_cast<int>(r[1]) == h) v.push_back(static_cast<int>(r[2]));
  return v;
}

// The demo level with the game's sound, in a copy of the demo data.
class SoundLevel : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    prepareLevelSound();
    host::traceClear();
  }
  void TearDown() override {
    end();
    iopAudioRemoveSink(&sink);
    ZCore::setPlatform(nullptr);
    host::faultClear();
  }

  // The harness made and the level loaded; what loading printed. A fault
  // given is armed once the harness is made.
  std::string start(const char* fault = nullptr, int count = 0) {
    make();
    if (fault) host::faultArm(fault, count);
    testing::internal::CaptureStdout();
    m_loaded = m_level->load();
    return testing::internal::GetCapturedStdout();
  }
  // The harness made (with the HUD's screens when `hud`), nothing loaded.
  void make(bool hud = false) {
    harness::Options options = harness::demoOptions(m_demo);
    options.seed = 7;
    options.sound = true;
    options.hud = hud;
    m_level = std::make_unique<harness::LevelHarness>(options);
    iopAudioAddSink(&sink);
    // The pads and the file system start before sound (their modules load
    // first).
    ZInputManager::instance();
    AsyncFileSystem::instance();
  }
  // The session's end; what it printed.
  std::string end() {
    if (!m_level) return std::string();
    testing::internal::CaptureStdout();
    m_level.reset();
    return testing::internal::GetCapturedStdout();
  }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_level->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  void seconds(double s) { frames(static_cast<int>(s * 30 + 0.5)); }

  ZAudio::SndInterface_Base* si() { return GameSound::instance()->getInterface(); }
  ZAudio::AudioStream_Base* streams() { return si()->m_AudioStream; }
  int musicHandle() { return CAIManager::instance()->m_MusicHandle; }
  int channelHandle(QuimblesTROV::e_who who) { return QuimblesTROV::instance()->channel(who).streamHandle; }
  // The key frames of a facial animation of the package.
  const void* face(const char* name) {
    Animation* a = m_level->renderer()->getFacialAnim(ZSizedString<24>(name));
    return a ? static_cast<FacialAnimation*>(a)->getpKeyFrames() : nullptr;
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  bool m_loaded = false;
  CaptureSink sink;
};

TEST_F(SoundLevel, StartUpReadsTheLevelPackageAndTheSessionsEndGivesItBack) {
  const std::string out = start();
  ASSERT_TRUE(m_loaded);
  ASSERT_TRUE(m_level->soundStarted());
  EXPECT_EQ(si()->getOptions()->maxBanks, 12);
  EXPECT_GE(FE_SoundBankHandle, 0);
  EXPECT_NE(musicHandle(), 0);
  for (const char* name :
       {"dreskamb.bnk", "dreskhum.zm", "engine.xfo", "vamp01.zs", "notes.txt", "vamp02.zs", "dresksfx.bnk"})
    EXPECT_NE(out.find(std::string("Loading SWAD file: ") + name + "\n"), std::string::npos) << name;
  const SndWad& wad = GameSound::instance()->getLevelWad();
  ASSERT_EQ(wad.GetFileCount(), 7u);
  // Only the directory stays: up to the first file's data.
  EXPECT_EQ(wad.GetDirectorySize(), wad.GetFileOffset(0));
  // The level's AI took over what its tables name (the ambience's bank and
  // sequence, both vamps, the effects bank); the cross-fader is still the
  // package's, in IOP memory.
  CAIManager* ai = CAIManager::instance();
  for (int i : {0, 1, 3, 5, 6}) EXPECT_EQ(wad.GetFileRuntimeReference(i), 0u) << i;
  const uint32_t xfade = wad.GetFileRuntimeReference(2);
  ASSERT_EQ(ai->vampCount(), 2);
  for (uint32_t address : {xfade, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ai->ambientMIDIData(1))),
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ai->vampPiece(0).ptr)),
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ai->vampPiece(1).ptr))}) {
    uint32_t begin = 0, size = 0;
    EXPECT_TRUE(iopHeapBlockOf(address, &begin, &size)) << address;
    EXPECT_EQ(begin, address);
  }
  EXPECT_EQ(wad.GetFileRuntimeReference(4), 0u);  // notes.txt is left alone
  const int bank = ai->ambientBankHandle(1);
  EXPECT_EQ(si()->bankStatus(bank), SNDLIB_ErrOK);

  // A file handed over once is not handed over again.
  int size = -1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(GameSound::instance()->searchWadsForFile("DRESKAMB.BNK", &size), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "<GameSound> Warning: Wad file has no runtime reference: DRESKAMB.BNK\n");
  // The bank plays once handed over.
  ZAudio::_PlayOptions po;
  si()->fillDefaultPlayOptions(&po);
  po.m_bankHandle = bank;
  po.m_patchNum = 1;
  po.m_looping = 0;
  EXPECT_GT(si()->play(&po), 0);

  // The vamp plays from its IOP address on the music stream, in the
  // level's frames (after the first, whose initialising row starts the
  // level's music).
  frames(1);
  EXPECT_TRUE(ai->musicActive());
  streams()->setLoop(musicHandle(), 0);
  EXPECT_GT(streams()->playMemory(ai->vampPiece(0).ptr, musicHandle(), 0, ai->vampPiece(0).size), 0);
  const size_t from = sink.frames();
  seconds(0.5);
  EXPECT_GT(rms(sink, from, sink.frames(), 0), 300.0);
  seconds(1.5);
  EXPECT_EQ(streams()->getNumItemsQueued(musicHandle()), 0);  // played once, retired

  // The session's end: the AI frees the level's sound memory, which gives
  // the package back; only the file no table names is reported.
  const std::string ended = end();
  EXPECT_NE(ended.find("<GameSound> Warning: Wadded file not unloaded by AI: engine.xfo\n"), std::string::npos);
  EXPECT_EQ(ended.find("Wadded file not unloaded by AI: dreskhum.zm"), std::string::npos);
  EXPECT_EQ(ended.find("Wadded file not unloaded by AI: vamp0"), std::string::npos);
}

TEST_F(SoundLevel, TorvoSpeaksOverTheDuckedMusicWithHisMouthOnTheMarkers) {
  start();
  ASSERT_TRUE(m_loaded);
  ASSERT_TRUE(m_level->soundStarted());
  auto* torvo = dynamic_cast<RWCharacterActorEntity*>(m_level->level()->findSceneEntity(ZSizedString<24>("torvo")));
  ASSERT_NE(torvo, nullptr);
  RWCharacterAnimator* body = torvo->getBodyAnimator();
  ASSERT_NE(body, nullptr);
  RpAtomic* mouth = body->getMorphAtomic();
  ASSERT_NE(mouth, nullptr);
  const void* const shh = face("shh");
  const void* const neutral = face("neutral");
  const void* const eee = face("eee");
  ASSERT_TRUE(shh && neutral && eee);

  CAIManager::instance()->StartMusicFile("music/dreskflr.zs", 100);
  seconds(1.0);
  servedRecords();
  const size_t musicFrom = sink.frames() - 15000;
  EXPECT_GT(rms(sink, musicFrom, sink.frames(), 0), 300.0);  // the pad on the left
  EXPECT_GT(rms(sink, musicFrom, sink.frames(), 1), 300.0);  // the arpeggio on the right

  // An idle line for torvo, to the right.
  QuimblesTROV* trov = QuimblesTROV::instance();
  std::srand(7);
  trov->triggerEvent(QUIMP_LEVEL_TORVEY_IDLE_DRESKFLOOR, 100, 90, torvo);
  ASSERT_TRUE(trov->isPlaying(QuimblesTROV::DIALOG));
  EXPECT_EQ(trov->speaker(QuimblesTROV::DIALOG), torvo);
  const int announcer = channelHandle(QuimblesTROV::PA_ANNOUNCER);

  // Each frame of the line the mouth shows a phoneme's shape at the
  // marker's strength v: "shh" closed, "neutral" mouth_a and "eee" mouth_o
  // at weight v / 102 (the demo's shapes open over 0.2 s and the pose is
  // the one of time v / 510), the other mouth target closed.
  std::set<const void*> shapes;
  float widest = 0.0f;
  int spoken = 0;
  std::vector<std::vector<uint32_t>> recs;
  for (; spoken < 300 && trov->isPlaying(QuimblesTROV::DIALOG); ++spoken) {
    frames(1);
    if (spoken < 36) {
      const auto r = servedRecords();
      recs.insert(recs.end(), r.begin(), r.end());
    }
    if (!trov->isPlaying(QuimblesTROV::DIALOG)) break;
    const void* shape = RpDMorphAtomicGetAnimation(mouth);
    const RwReal* w = RpDMorphAtomicGetDMorphValues(mouth);
    ASSERT_TRUE(shape == shh || shape == neutral || shape == eee) << spoken;
    shapes.insert(shape);
    const float open = shape == neutral ? w[1] : shape == eee ? w[2] : 0.0f;
    const float closed = shape == neutral ? w[2] : shape == eee ? w[1] : w[1] + w[2];
    EXPECT_EQ(closed, 0.0f) << spoken;
    EXPECT_NEAR(open * 102.0f, std::round(open * 102.0f), 2e-3f) << spoken << " " << open;
    EXPECT_LE(open, 100.0f / 102.0f + 1e-6f) << spoken;
    widest = std::max(widest, open);
  }
  EXPECT_GT(spoken, 30);
  EXPECT_LT(spoken, 300);
  EXPECT_GE(shapes.size(), 2u);
  EXPECT_GT(widest, 0.3f);
  // The music falls to 0.25 of 100 and the announcer to 0.25 of 127 in
  // steps over 1000 ms (the first 36 frames).
  const std::vector<int> music = volumes(recs, musicHandle());
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back(), 25);
  EXPECT_GT(music.size(), 10u);
  const std::vector<int> pa = volumes(recs, announcer);
  ASSERT_FALSE(pa.empty());
  EXPECT_EQ(pa.back(), 31);

  // The line has ended: the mouth rests closed, music and announcer come
  // back.
  frames(1);
  EXPECT_EQ(static_cast<const void*>(RpDMorphAtomicGetAnimation(mouth)), shh);
  EXPECT_EQ(RpDMorphAtomicGetDMorphValues(mouth)[1], 0.0f);
  EXPECT_EQ(RpDMorphAtomicGetDMorphValues(mouth)[2], 0.0f);
  EXPECT_EQ(trov->speaker(QuimblesTROV::DIALOG), nullptr);
  servedRecords();
  seconds(1.5);
  recs = servedRecords();
  ASSERT_FALSE(volumes(recs, musicHandle()).empty());
  EXPECT_EQ(volumes(recs, musicHandle()).back(), 100);
  ASSERT_FALSE(volumes(recs, announcer).empty());
  EXPECT_EQ(volumes(recs, announcer).back(), 127);

  // Situation 24 on the announcer.
  trov->triggerEvent(QUIMP_LEVEL_PA_DRESKFLOOR, 120, 0, nullptr);
  EXPECT_TRUE(trov->isPlaying(QuimblesTROV::PA_ANNOUNCER));
  EXPECT_FALSE(trov->isPlaying(QuimblesTROV::DIALOG));
  seconds(0.5);
  EXPECT_TRUE(trov->isPlaying(QuimblesTROV::PA_ANNOUNCER));

  // Pause and resume: sequences, streams, AI sounds, events, all -1.
  servedRecords();
  GameSound::instance()->pause();
  GameSound::instance()->gameFrame();
  std::vector<uint32_t> codes;
  for (const auto& r : servedRecords())
    if (r[0] == 32 || r[0] == 45 || r[0] == 2) {
      codes.push_back(r[0]);
      EXPECT_EQ(r[1], 0xFFFFFFFFu);
    }
  EXPECT_EQ(codes, (std::vector<uint32_t>{32, 45, 2}));
  GameSound::instance()->unpause();
  GameSound::instance()->gameFrame();
  codes.clear();
  for (const auto& r : servedRecords())
    if (r[0] == 33 || r[0] == 46) {
      codes.push_back(r[0]);
      EXPECT_EQ(r[1], 0xFFFFFFFFu);
    }
  EXPECT_EQ(codes, (std::vector<uint32_t>{33, 46}));
}

// The kit's recorder that also keeps, for each frame shown, the batches the
// audio module served since the frame before and the loading screen's
// newest report line.
class FrameBatches : public rwhost::RecorderDevice {
 public:
  void showRaster(const RwRaster* raster, RwUInt32 flags) override {
    RecorderDevice::showRaster(raster, flags);
    perFrame.push_back(iopAudioLastBatches());
    iopAudioClearBatches();
    const QuimblesLoadingScreen* screen = QuimblesLoadingScreen::existingInstance();
    reports.push_back(screen && screen->get_DebugingText() ? screen->get_DebugingText() : "");
  }
  std::vector<std::vector<std::vector<uint8_t>>> perFrame;
  std::vector<std::string> reports;
};

// The load with the HUD's screens and the sound: the loading screen's end
// sound plays once, when the progress passes 99, and the closing fade runs
// on the sound's frames.
TEST_F(SoundLevel, TheLoadingScreensEndSoundPlaysOnceAndItsFadeRunsOnSoundFrames) {
  QuimblesApplicationSettings::instance()->setVolumeSFX(40);
  make(true);
  FrameBatches device;
  rwhost::setDevice(&device);
  // Start-up as the application orders it: the sound (its modules, then
  // the front end's bank, loaded whole) before the HUD, whose "HUDtexts" is
  // the first dictionary read.
  host::traceEnable(true);
  CoreCapture::text().clear();
  testing::internal::CaptureStdout();
  const bool loaded = m_level->load();
  testing::internal::GetCapturedStdout();
  const std::vector<std::string> trace = host::traceLines();
  host::traceEnable(false);
  rwhost::setDevice(nullptr);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(m_level->soundStarted());
  ASSERT_GE(FE_SoundBankHandle, 0);
  // The first traced call `call` whose line names `file` (lower case, '/'
  // between components: the release build names files as the disc does).
  auto first = [&trace](const std::string& call, const std::string& file) {
    size_t i = 0;
    for (; i < trace.size(); ++i) {
      std::string line = trace[i];
      for (char& c : line) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (trace[i].rfind(call + "(", 0) == 0 && line.find(file) != std::string::npos) break;
    }
    return i;
  };
  const size_t dictionary = first("RwTexDictionaryStreamRead", "");
  EXPECT_LT(first("sceSifLoadModule", "zaudio.irx"), dictionary);
  EXPECT_LT(first("sceOpen", "frontend/frontend.bnk"), dictionary);
  EXPECT_LT(dictionary, trace.size());
  // The session's last steps: the level's dictionary written back
  // ("Saving textures"), "input init" 70.73, "Scripts init", "AI Init",
  // "Speech Init" 98.22, "Shadows init" 100, 4 + 4 frames each; then the
  // screen's end: 2 frames and 50 fade frames.
  size_t at = CoreCapture::text().find("Loading screen echo = Saving textures");
  for (const char* step : {"Saving textures", "input init", "Scripts init", "AI Init", "Speech Init", "Shadows init"}) {
    at = CoreCapture::text().find(std::string("Loading screen echo = ") + step, at);
    ASSERT_NE(at, std::string::npos) << step;
  }
  // The frames of those steps: from the four that go before the first
  // showing the dictionary's write (a report over a picture draws four
  // frames before its text).
  size_t start = 0;
  while (start < device.reports.size() && device.reports[start] != "Level Part 3 loading") ++start;
  while (start < device.reports.size() && device.reports[start] != "Saving textures") ++start;
  ASSERT_LT(start, device.reports.size());
  ASSERT_GE(start, 4u);
  start -= 4;
  const std::vector<std::vector<std::vector<uint8_t>>> frames(device.perFrame.begin() + static_cast<long>(start),
                                                              device.perFrame.end());
  constexpr size_t kReportFrames = 6 * 8, kFirstFade = kReportFrames + 2;
  ASSERT_EQ(frames.size(), kFirstFade + 50);
  EXPECT_TRUE(iopAudioLastBatches().empty());  // nothing served after the last frame

  // The reports' frames draw no sound frame of their own: only the level's
  // AI, reading its database after the "AI Init" report (its sound tables:
  // the banks' loads and its reverb), sends what is pending, served before
  // the next frame drawn, the first of "Speech Init" (frame 32). Then one
  // batch (one gameFrame) before each of the 50 fade frames.
  constexpr size_t kAIFrame = 4 * 8;
  for (size_t f = 0; f < frames.size(); ++f) {
    if (f == kAIFrame) {
      EXPECT_GT(frames[f].size(), 0u) << "frame " << f;
    } else if (f < kFirstFade) {
      EXPECT_EQ(frames[f].size(), 0u) << "frame " << f;
    } else {
      EXPECT_EQ(frames[f].size(), 1u) << "frame " << f;
    }
  }
  // Patch 10 of the front end's bank plays once, at the effects volume
  // (127 at 40 %: 50), served by the first sound frame after its progress
  // passed 99: the first fade frame's.
  int plays = 0;
  for (size_t f = 0; f < frames.size(); ++f)
    for (const std::vector<uint32_t>& r : recordsOf(frames[f]))
      if (r[0] == 1) {
        ++plays;
        EXPECT_EQ(f, kFirstFade);
        EXPECT_EQ(static_cast<int>(r[1]), FE_SoundBankHandle);
        EXPECT_EQ(r[2], 10u);
        EXPECT_EQ(r[4] & 0xFFu, 50u);  // the volume byte
      }
  EXPECT_EQ(plays, 1);
}

struct FailedStart {
  const char* fault;
  int count;
};

class SoundStartFailure : public SoundLevel, public testing::WithParamInterface<FailedStart> {};

// The level loads and runs without sound; nothing reaches the module.
TEST_P(SoundStartFailure, LeavesNoInterfaceAndTheLevelRunsSilent) {
  start(GetParam().fault, GetParam().count);
  host::faultClear();
  ASSERT_TRUE(m_loaded);
  EXPECT_FALSE(m_level->soundStarted());
  EXPECT_EQ(ZAudio::SndInterface_Base::instance(), nullptr);
  EXPECT_EQ(Game_SndInterface::instance(), nullptr);
  EXPECT_EQ(GameSound::instance()->getInterface(), nullptr);
  EXPECT_EQ(FE_SoundBankHandle, -1);
  EXPECT_EQ(CAIManager::instance()->m_MusicHandle, 0);
  EXPECT_REPORT(CoreCapture::reported("err == SNDLIB_ErrOK"));
  iopAudioClearBatches();
  frames(3);
  GameSound::instance()->pause();
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_MUSIC);
  GameSound::instance()->unpause();
  EXPECT_TRUE(iopAudioLastBatches().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, SoundStartFailure,
                         testing::Values(FailedStart{"sceSifLoadModule", -1}, FailedStart{"sceSifBindRpc", 1}));

}  // namespace
}  // namespace soundtest
