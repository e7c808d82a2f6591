// The AI's sound monitors against the same work over a vector.
//
//   Monitors  CAIManager::MonitorAmbientSound and MonitorSounds over 8 busy
//             ambient loops and 48 busy persistent positional sounds (all
//             started, each in range), the camera moving round a circle so
//             that every volume and azimuth changes each frame; the
//             commands go to a counting audio interface and the sequence
//             records to the library's command buffer (emptied every 16
//             frames, before it fills, as the library's batch send would).
//   Vector    the same sounds as structs in std::vectors and a plain loop
//             doing the same work: squared distances, volumes linear in the
//             squared distance, atan2 azimuths, the user's volume scaling and
//             fade fraction, commands only on change (positional) or every
//             frame (ambient), to the same interface and sequence manager.
//
// The goal is Monitors at most 2 times Vector (BENCH_GOAL below; Goals.h).
#include <benchmark/benchmark.h>

#include <fcntl.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/audio/PortableInterface.h"
#include "AIDatabaseWriter.h"
#include "AsyncFileSystem.h"
#include "CAIManager.h"
#include "GameSound.h"
#include "Goals.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "Level.h"
#include "MIDI_Manager.h"
#include "QuimblesApplicationSettings.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZAudioIOP.h"

namespace {

constexpr int kSounds = CAIManager::MAX_SOUNDS;
constexpr int kLoops = CAIManager::MAX_AMB_SOUNDS;
constexpr float kTwoPi = 6.2831853f;

// Commands counted, nothing recorded.
class CountingAudio : public audiotest::PortableInterface {
 public:
  static CountingAudio* install() {
    auto* si = new CountingAudio;
    si->initialize();
    registerInstance(si);
    return si;
  }
  int setVolume(int, ZAudio::u8 v) override {
    commands += v;
    return 0;
  }
  int setAzimuth(int, ZAudio::s16 a) override {
    commands += a;
    return 0;
  }
  int play(ZAudio::_PlayOptions*) override { return ++next; }
  using PortableInterface::play;
  bool isPlaying(int) override { return true; }
  ZAudio::SndLibFile* allocateFileHandle() override { return new SndLibFileAFS; }
  long commands = 0;
  int next = 100;
};

// Where sound i and loop i stand.
ZVec3 soundAt(int i) {
  return ZVec3(static_cast<float>((i % 8) * 60 - 210), 0.0f, static_cast<float>((i / 8) * 60 - 150));
}
ZVec3 loopAt(int i) { return ZVec3(static_cast<float>(i * 50 - 175), 50.0f, 0.0f); }

class Setup {
 public:
  Setup() {
    host::fsSetBackend(host::FsBackend::kMemory);
    host::filesSetDataRoot("/ai-sound-bench/data");
    host::fsMkdirs(host::filesDataRoot(), "levels/bench");
    host::fsMkdirs(host::filesDataRoot(), "sound");
    const int seq = host::fsOpen(host::filesDataRoot(), "sound/loop.zm", O_WRONLY | O_CREAT | O_TRUNC);
    host::fsWrite(seq, "MThd-bench", 10);
    host::fsClose(seq);
    AsyncFileSystem::instance();
    QuimblesApplicationSettings::instance()->setVolumeSFX(90);
    si = CountingAudio::install();
    Level::setInstance(new Level);
    camera = new SorbelCamera;
    camera->getCameraMatrix().setSideVec(ZVec3(1.0f, 0.0f, 0.0f));
    camera->getCameraMatrix().setUpVec(ZVec3(0.0f, 1.0f, 0.0f));
    camera->getCameraMatrix().setForwardVec(ZVec3(0.0f, 0.0f, 1.0f));
    SorbelCameraManager::instance()->setCurrentCamera(camera);

    aiwriter::Database db;
    for (const aiwriter::Schema& s : aiwriter::aiSchemas()) db.table(s.tag);
    db.table("Entities.txt").row({});
    db.table("SNDBNKS.txt").row({}).row({});
    db.table("SNDLIST.txt").row({}).row({{"Bank", 1}, {"Sound", 3}});
    db.table("SNDDES.txt").row({}).row({{"Sound_ID_Start", 1}, {"Volume_Start", 110}, {"Sound_Type", 1},
                                        {"Inner_Radius", 50}, {"Outer_Radius", 2000}});
    db.table("AMB.txt").row({}).row({{"MIDI", "loop.zm"}});
    aiwriter::Table& amb = db.table("AMBLIST.txt").row({});
    aiwriter::Table& des = db.table("SNDDES.txt");
    for (int i = 0; i < kLoops; ++i) {
      const ZVec3 p = loopAt(i);
      amb.row({{"Ambient_Sound_Index", 1}, {"Abs_X", static_cast<int>(p.x)}, {"Abs_Y", static_cast<int>(p.y)},
               {"Abs_Z", static_cast<int>(p.z)}, {"Inner_Radius", 40}, {"Outer_Radius", 2000}, {"Effect", 25},
               {"Effect_Level", 30}});
      des.row({{"Ambient_ID", i + 1}, {"Volume_Start", 100}});
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!db.write(&bytes, &error)) {
      std::fprintf(stderr, "ai_sound_bench: %s\n", error.c_str());
      return;
    }
    const int fd = host::fsOpen(host::filesDataRoot(), "levels/bench/bench.ai", O_WRONLY | O_CREAT | O_TRUNC);
    host::fsWrite(fd, bytes.data(), bytes.size());
    host::fsClose(fd);
    ai = CAIManager::instance();
    ai->InitAI();
    if (ai->LoadStates("levels/bench/bench.ai") != 0 || !ai->ambientMIDIData(1)) {
      std::fprintf(stderr, "ai_sound_bench: the tables did not load\n");
      return;
    }
    ai->setBankHandleForTest(1, 7);
    ai->setAmbientBankForTest(1, 8);
    for (int i = 0; i < kSounds; ++i) {
      ZVec3 p = soundAt(i);
      camera->setPosition(p);  // a sound without carrier stands where the camera is
      ai->CreateSoundObject(1);
    }
    for (int i = 0; i < kLoops; ++i) ai->CreateSoundObject(static_cast<short>(2 + i));
    // A fade that never ends in the run: its fraction scales every level.
    ai->FadeSounds(0.5, 1 << 30);
    ok = ai->GetDebugNumSoundSlotsUsed() == kSounds && ai->ambientSlot(kLoops - 1).Enable == 1;
  }
  // The camera's position and heading for frame f (a circle of 300 round
  // the middle, a quarter turn of heading over 90 frames).
  void moveCamera(long f) {
    const float a = static_cast<float>(f % 360) * kTwoPi / 360.0f;
    ZVec3 at(300.0f * std::cos(a), 20.0f, 300.0f * std::sin(a));
    camera->setPosition(at);
    camera->getCameraMatrix().setForwardVec(ZVec3(std::sin(a), 0.0f, std::cos(a)));
  }
  CountingAudio* si = nullptr;
  SorbelCamera* camera = nullptr;
  CAIManager* ai = nullptr;
  bool ok = false;
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_Monitors(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("setup failed");
    return;
  }
  long f = 0;
  for (auto _ : state) {
    s.moveCamera(f++);
    s.ai->MonitorAmbientSound();
    s.ai->MonitorSounds();
    if ((f & 15) == 0) ZAudio::zaudioLinkResetForTest();
  }
  benchmark::DoNotOptimize(s.si->commands);
}

struct Sound {
  ZVec3 pos;
  float inner, outer;
  int maxVolume, volume, azimuth, handle;
};
struct Loop {
  ZVec3 pos;
  int inner, outer, maxVolume, handle;
};

float wrap(float a) {
  if (a > kTwoPi) a -= kTwoPi;
  if (a < 0.0f) a += kTwoPi;
  return a;
}

void BM_Vector(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("setup failed");
    return;
  }
  std::vector<Sound> sounds;
  for (int i = 0; i < kSounds; ++i) sounds.push_back({soundAt(i), 50.0f, 2000.0f, 110, 0, 0, 100 + i});
  std::vector<Loop> loops;
  for (int i = 0; i < kLoops; ++i) loops.push_back({loopAt(i), 40, 2000, 100, 1 + i});
  ZAudio::SndInterface_Base* si = s.si;
  ZAudio::MIDI_Manager* midi = si->m_MIDImanager;
  const float fraction = s.ai->soundFade().m_currentPercent;
  long f = 0;
  for (auto _ : state) {
    s.moveCamera(f++);
    const ZVec3 l = s.camera->getPosition();
    const ZVec3& fw = s.camera->getForward();
    const float heading = wrap(std::atan2(fw.x, fw.z));
    for (Loop& p : loops) {
      const int r2 = p.outer * p.outer, i2 = p.inner * p.inner;
      const ZVec3 d = l - p.pos;
      const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
      if (d2 > static_cast<float>(r2)) continue;
      int v = p.maxVolume;
      if (d2 > static_cast<float>(i2))
        v = static_cast<int>(static_cast<float>(p.maxVolume) * (static_cast<float>(r2) - d2) /
                             static_cast<float>(r2 - i2));
      const auto scaled = static_cast<ZAudio::u8>(GameSound::scaleVol(GameSound::SNDTYPE_AMBIENCE, v));
      midi->setSeqVolume(p.handle, static_cast<unsigned char>(static_cast<float>(scaled) * fraction));
    }
    for (Sound& p : sounds) {
      const ZVec3 d = l - p.pos;
      const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
      const float o2 = p.outer * p.outer, i2 = p.inner * p.inner;
      if (d2 > o2) continue;
      const int v = d2 <= i2 ? p.maxVolume : static_cast<int>(static_cast<float>(p.maxVolume) * (o2 - d2) / (o2 - i2));
      const int a = static_cast<int>(359.0f * wrap(heading - std::atan2(p.pos.x - l.x, p.pos.z - l.z)) / kTwoPi);
      // A fade runs: the level is sent every frame, as the monitor does.
      si->setVolume(p.handle, static_cast<ZAudio::u8>(static_cast<int>(
                                  fraction * static_cast<float>(GameSound::scaleVol(GameSound::SNDTYPE_SFX, v)))));
      p.volume = v;
      if (a != p.azimuth) {
        si->setAzimuth(p.handle, static_cast<ZAudio::s16>(a));
        p.azimuth = a;
      }
    }
    if ((f & 15) == 0) ZAudio::zaudioLinkResetForTest();
  }
  benchmark::DoNotOptimize(s.si->commands);
}

BENCHMARK(BM_Monitors);
BENCHMARK(BM_Vector);
BENCH_GOAL("Monitors / Vector", bench::timeRatio("BM_Monitors", "BM_Vector"), bench::atMost(2));

}  // namespace

BENCH_GOALS_MAIN()
