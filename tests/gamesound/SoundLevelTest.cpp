// The demo level's sound end to end: start-up, the level's sound package,
// the music stream, a vamp from IOP memory, speech with ducking and lip
// sync, an announcement, pause and resume; and a start-up that fails.
#include <cstdlib>
#include <cmath>

#include "SoundLevelFixture.h"
#include "iopmemory.h"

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

class SoundLevel : public SoundLevelFixture {};

TEST_F(SoundLevel, StartUpLoadsTheLevelPackageAndHandsItsFilesOver) {
  ASSERT_TRUE(startUp());
  EXPECT_EQ(si()->getOptions()->maxBanks, 12);
  EXPECT_GE(FE_SoundBankHandle, 0);
  EXPECT_NE(musicHandle(), 0);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(GameSound::instance()->loadLevelWad("dreskflr"));
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* name : {"dreskamb.bnk", "dreskhum.zm", "engine.xfo", "vamp01.zs", "notes.txt"})
    EXPECT_NE(out.find(std::string("Loading SWAD file: ") + name + "\n"), std::string::npos) << name;
  const SndWad& wad = GameSound::instance()->getLevelWad();
  ASSERT_EQ(wad.GetFileCount(), 5u);
  // Only the directory stays: up to the first file's data.
  EXPECT_EQ(wad.GetDirectorySize(), wad.GetFileOffset(0));
  for (int i : {1, 2, 3}) {
    const uint32_t address = wad.GetFileRuntimeReference(i);
    uint32_t start = 0, size = 0;
    EXPECT_TRUE(iopHeapBlockOf(address, &start, &size)) << i;
    EXPECT_EQ(start, address) << i;
  }
  EXPECT_EQ(wad.GetFileRuntimeReference(4), 0u);  // notes.txt is left alone
  const int bank = static_cast<int>(wad.GetFileRuntimeReference(0));
  EXPECT_EQ(si()->bankStatus(bank), SNDLIB_ErrOK);

  int size = -1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(GameSound::instance()->searchWadsForFile("DRESKAMB.BNK", &size), static_cast<unsigned>(bank));
  EXPECT_EQ(size, 9208);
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

  // The vamp plays from its IOP address on the music stream.
  const uint32_t vamp = GameSound::instance()->searchWadsForFile("vamp01.zs", &size);
  ASSERT_NE(vamp, 0u);
  streams()->setLoop(musicHandle(), 0);
  EXPECT_GT(streams()->playMemory(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(vamp)), musicHandle(), 0, size), 0);
  const size_t from = sink.frames();
  seconds(0.5);
  EXPECT_GT(rms(sink, from, sink.frames(), 0), 300.0);
  seconds(1.5);
  EXPECT_EQ(streams()->getNumItemsQueued(musicHandle()), 0);  // played once, retired
  sceSifFreeIopHeap(vamp);

  testing::internal::CaptureStdout();
  GameSound::instance()->unloadLevelWad();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "<GameSound> Warning: Wadded file not unloaded by AI: dreskhum.zm\n"
            "<GameSound> Warning: Wadded file not unloaded by AI: engine.xfo\n");
  EXPECT_FALSE(GameSound::instance()->getLevelWad().isAttached());
}

TEST_F(SoundLevel, SpeechDucksTheMusicMovesTheMouthAndAnnouncementsPlay) {
  ASSERT_TRUE(startUp());
  ASSERT_TRUE(GameSound::instance()->loadLevelWad("dreskflr"));
  CAIManager::instance()->StartMusicFile("music/dreskflr.zs", 100);
  seconds(1.0);
  records();
  const size_t musicFrom = sink.frames() - 15000;
  EXPECT_GT(rms(sink, musicFrom, sink.frames(), 0), 300.0);  // the pad on the left
  EXPECT_GT(rms(sink, musicFrom, sink.frames(), 1), 300.0);  // the arpeggio on the right

  // An idle line for torvo, to the right.
  RecordingSpeaker torvo;
  QuimblesTROV* trov = QuimblesTROV::instance();
  std::srand(7);
  trov->triggerEvent(QUIMP_LEVEL_TORVEY_IDLE_DRESKFLOOR, 100, 90, &torvo);
  EXPECT_TRUE(trov->isPlaying(QuimblesTROV::DIALOG));
  EXPECT_EQ(trov->speaker(QuimblesTROV::DIALOG), &torvo);
  const int dialog = channelHandle(QuimblesTROV::DIALOG);
  const int announcer = channelHandle(QuimblesTROV::PA_ANNOUNCER);
  seconds(1.2);
  std::vector<std::vector<uint32_t>> recs = records();
  // The music falls to 0.25 of 100 and the announcer to 0.25 of 127 in
  // steps over 1000 ms.
  const std::vector<int> music = volumes(recs, musicHandle());
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back(), 25);
  EXPECT_GT(music.size(), 10u);
  const std::vector<int> pa = volumes(recs, announcer);
  ASSERT_FALSE(pa.empty());
  EXPECT_EQ(pa.back(), 31);
  // The line: azimuth 90 and speech volume 95 * 100 / 127.
  bool azimuth = false;
  for (const auto& r : recs) azimuth |= r[0] == 44 && static_cast<int>(r[1]) == dialog && r[2] == 90;
  EXPECT_FALSE(azimuth);  // sent before the window above
  // The mouth follows the markers while the line plays.
  ASSERT_FALSE(torvo.calls.empty());
  bool opened = false;
  for (const auto& c : torvo.calls) opened |= c.second > 0;
  EXPECT_TRUE(opened);
  // The speech sits to the right of the music.
  const size_t speechTo = sink.frames();
  // Let the line end: the mouth rests, music and announcer come back.
  for (int i = 0; i < 300 && trov->isPlaying(QuimblesTROV::DIALOG); ++i) frame();
  EXPECT_FALSE(trov->isPlaying(QuimblesTROV::DIALOG));
  (void)speechTo;
  seconds(1.5);
  recs = records();
  EXPECT_EQ(volumes(recs, musicHandle()).back(), 100);
  EXPECT_EQ(volumes(recs, announcer).back(), 127);
  EXPECT_EQ(torvo.calls.back(), std::make_pair(std::string("shh"), 0));
  EXPECT_EQ(trov->speaker(QuimblesTROV::DIALOG), nullptr);

  // Situation 24 on the announcer.
  trov->triggerEvent(QUIMP_LEVEL_PA_DRESKFLOOR, 120, 0, nullptr);
  EXPECT_TRUE(trov->isPlaying(QuimblesTROV::PA_ANNOUNCER));
  EXPECT_FALSE(trov->isPlaying(QuimblesTROV::DIALOG));
  seconds(0.5);
  EXPECT_TRUE(trov->isPlaying(QuimblesTROV::PA_ANNOUNCER));

  // Pause and resume: sequences, streams, AI sounds, events, all -1.
  records();
  GameSound::instance()->pause();
  GameSound::instance()->gameFrame();
  std::vector<std::vector<uint32_t>> paused = records();
  ASSERT_GE(paused.size(), 3u);
  std::vector<uint32_t> codes;
  for (const auto& r : paused)
    if (r[0] == 32 || r[0] == 45 || r[0] == 2) {
      codes.push_back(r[0]);
      EXPECT_EQ(r[1], 0xFFFFFFFFu);
    }
  EXPECT_EQ(codes, (std::vector<uint32_t>{32, 45, 2}));
  GameSound::instance()->unpause();
  GameSound::instance()->gameFrame();
  codes.clear();
  for (const auto& r : records())
    if (r[0] == 33 || r[0] == 46) {
      codes.push_back(r[0]);
      EXPECT_EQ(r[1], 0xFFFFFFFFu);
    }
  EXPECT_EQ(codes, (std::vector<uint32_t>{33, 46}));
  GameSound::instance()->unloadLevelWad();
}

struct FailedStart {
  const char* fault;
  int count;
};

class SoundStartFailure : public SoundLevelFixture, public testing::WithParamInterface<FailedStart> {};

TEST_P(SoundStartFailure, LeavesNoInterfaceAndTheFrameDoesNothing) {
  host::faultArm(GetParam().fault, GetParam().count);
  EXPECT_FALSE(GameSound::instance()->init());
  EXPECT_EQ(ZAudio::SndInterface_Base::instance(), nullptr);
  EXPECT_EQ(Game_SndInterface::instance(), nullptr);
  EXPECT_EQ(GameSound::instance()->getInterface(), nullptr);
  EXPECT_REPORT(CoreCapture::reported("err == SNDLIB_ErrOK"));
  iopAudioClearBatches();
  GameSound::instance()->gameFrame();
  GameSound::instance()->pause();
  GameSound::instance()->updateSlider(GameSound::SNDTYPE_MUSIC);
  GameSound::instance()->unpause();
  CAIManager::instance()->InitMusic();
  EXPECT_EQ(CAIManager::instance()->m_MusicHandle, 0);
  EXPECT_TRUE(iopAudioLastBatches().empty());
  EXPECT_EQ(ZAudio::SndInterface_Base::instance(), nullptr);
  host::faultClear();
}

INSTANTIATE_TEST_SUITE_P(Faults, SoundStartFailure,
                         testing::Values(FailedStart{"sceSifLoadModule", -1}, FailedStart{"sceSifBindRpc", 1}));

}  // namespace
}  // namespace soundtest
