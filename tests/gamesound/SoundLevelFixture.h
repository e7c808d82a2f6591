// The game's sound without a level, for the sound front end's and the
// speech player's own tests (the demo level's sound end to end runs in the
// headless level harness, tests/support/LevelHarness): the application's
// start-up of sound (QuimblesGameSound::startUp), then frames in the game's
// order as far as sound goes: the AI's MonitorMusic and the speech player's
// evolve, then GameSound::gameFrame, then two vertical blanks (30 frames a
// second on the virtual clock). After each frame the fixture lets every file
// operation of the asynchronous file system finish (a disc that is never
// late), so a run gives the same sound every time.
//
// Also the capture helpers both kinds of test share: the mixed frames, the
// records served to the audio module, the reports of development checks.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AsyncFileSystem.h"
#include "AudioRecords.h"
#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "FESoundBank.h"
#include "GameSound.h"
#include "Game_SndInterface.h"
#include "HostClock.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "LevelHarness.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesGameSound.h"
#include "QuimblesTROV.h"
#include "SndInterface.h"
#include "ZAudioIOP.h"
#include "ZCore.h"
#include "eekernel.h"
#include "eesif.h"
#include "iopaudio.h"

namespace soundtest {

// Keeps every frame the module mixes.
class CaptureSink : public IopAudioSink {
 public:
  void audioFrames(const int16_t* interleaved, int frames) override {
    samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
  }
  size_t frames() const { return samples.size() / 2; }
  std::vector<int16_t> samples;
};

// A character whose mouth calls are kept.
class RecordingSpeaker : public CharacterActorEntity {
 public:
#if defined(QUIMBLES_OLDER)
  // The older builds' call carries no strength: kept as 0.
  bool setLipSyncAnimation(ZString& name) override {
    calls.emplace_back(std::string(name.getAsChar()), 0);
    return true;
  }
#else
  bool setLipSyncAnimation(ZString& name, int strength) override {
    calls.emplace_back(std::string(name.getAsChar()), strength);
    return true;
  }
#endif
  std::vector<std::pair<std::string, int>> calls;
};

// The records served to the audio module (AudioRecords.h).
using audiorecords::batchWords;
using audiorecords::recordsOf;
using audiorecords::servedRecords;

// Reports and debug text go here instead of stopping the program.
struct CoreCapture {
  static std::vector<std::string>& reports() {
    static std::vector<std::string> r;
    return r;
  }
  static std::string& text() {
    static std::string t;
    return t;
  }
  static bool report(char* out, int size, const char* expression, const char* message, const char*, int) {
    std::snprintf(out, static_cast<size_t>(size), "%s | %s", expression ? expression : "", message ? message : "");
    reports().push_back(out);
    return false;
  }
  static void write(const char* t) { text() += t ? t : ""; }
  static const ZCore::Platform* platform() {
    static const ZCore::Platform p = {report, write};
    return &p;
  }
  static bool reported(const std::string& what) {
    for (const std::string& r : reports())
      if (r.find(what) != std::string::npos) return true;
    return false;
  }
};

// The process-wide state a test of the demo level's sound in the level
// harness starts from: the virtual clock at zero, no fault, the core's
// reports and text captured afresh, every volume full. The harness resets
// the sound itself.
inline void prepareLevelSound() {
  host::clockResetForTest();
  host::faultClear();
  CoreCapture::reports().clear();
  CoreCapture::text().clear();
  ZCore::setPlatform(CoreCapture::platform());
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  settings->setVolumeSFX(100);
  settings->setVolumeMusic(100);
  settings->setVolumeSpeech(100);
}

class SoundLevelFixture : public testing::Test {
 protected:
  void SetUp() override {
    host::clockResetForTest();
    host::faultClear();
    host::traceClear();
    eeSifResetHeldForTest();
    iopAudioResetForTest();
    ZAudio::zaudioLinkResetForTest();
    host::filesSetDataRoot(nullptr);  // the bundled demo data
    CoreCapture::reports().clear();
    CoreCapture::text().clear();
    ZCore::setPlatform(CoreCapture::platform());
    GameSound::instance()->resetForTest();
    Game_SndInterface::allowInstanceForTest();
    CAIManager::instance()->resetForTest();
    QuimblesTROV::killInstanceForTest();
    QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
    settings->setVolumeSFX(100);
    settings->setVolumeMusic(100);
    settings->setVolumeSpeech(100);
    FE_SoundBankHandle = -1;
    AsyncFileSystem::instance();
    iopAudioAddSink(&sink);
  }

  void TearDown() override {
    GameSound* gs = GameSound::instance();
    if (gs->getLevelWad().isAttached()) gs->unloadLevelWad();
    QuimblesTROV::killInstanceForTest();
    settleFiles();
    ZAudio::SndInterface_Base* si = gs->getInterface();
    gs->resetForTest();
    delete si;
    CAIManager::instance()->resetForTest();
    Game_SndInterface::allowInstanceForTest();
    iopAudioRemoveSink(&sink);
    ZCore::setPlatform(nullptr);
    host::faultClear();
  }

  // The application's start-up of sound; false when init failed or the
  // front end's bank did not load.
  bool startUp() { return QuimblesGameSound::startUp(); }

  // Waits (real time, bounded) until no file operation is busy.
  static void settleFiles() { harness::settleFiles(); }

  // One game frame (see the file's comment).
  void frame() {
    CAIManager::instance()->MonitorMusic();
#if !defined(QUIMBLES_OLDER)
    QuimblesTROV::instance()->evolve();
#endif
    GameSound::instance()->gameFrame();
    settleFiles();
    sceGsSyncV(0);
    sceGsSyncV(0);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(s * 30 + 0.5)); }

  ZAudio::SndInterface_Base* si() { return GameSound::instance()->getInterface(); }
  ZAudio::AudioStream_Base* streams() { return si()->m_AudioStream; }
  int musicHandle() { return CAIManager::instance()->m_MusicHandle; }
#if !defined(QUIMBLES_OLDER)
  int channelHandle(QuimblesTROV::e_who who) { return QuimblesTROV::instance()->channel(who).streamHandle; }
#endif

  std::vector<std::vector<uint32_t>> records() { return servedRecords(); }

  CaptureSink sink;
};

}  // namespace soundtest
