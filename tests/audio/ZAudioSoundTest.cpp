// End to end on the demo data: the front-end bank loads through the
// asynchronous file system and the module, and its sounds are measured in
// the module's mixed output (48 kHz stereo).
#include "AudioFixture.h"
#include <unistd.h>

#include <algorithm>

#include "MIDI_Manager.h"

namespace {

using namespace audiotest;
using namespace ZAudio;
using soundtools::kPatchHum;
using soundtools::kPatchOneShot;
using soundtools::kPatchTestSine;
using soundtools::kPatchVelocitySplit;
using soundtools::kTestSinePeak;

class ZAudioSound : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    start();
  }
  int play(int bank, int patch, int key = 60, int velocity = 127, int vol = 127, int pan = 0) {
    _PlayOptions po;
    si->fillDefaultPlayOptions(&po);
    po.m_bankHandle = bank;
    po.m_patchNum = patch;
    po.m_keyNum = static_cast<s8>(key);
    po.m_velocity = static_cast<s8>(velocity);
    po.m_vol = static_cast<s8>(vol);
    po.m_pan = static_cast<s8>(pan);
    return si->play(&po);
  }
  // Runs frames until `ms` milliseconds of output have passed since `from`.
  void runUntil(size_t from, int ms) {
    while (now() < from + static_cast<size_t>(ms) * 48) frame();
  }
};

TEST_F(ZAudioSound, FrontEndBankLoadsOverFramesWithTheModulesFlag) {
  int handle = 0;
  ASSERT_EQ(si->loadSndBank(&handle, 20480, "frontend/FrontEnd.bnk", 0, 0, 0, nullptr), SNDLIB_ErrOK);
  EXPECT_EQ(handle, 1);
  EXPECT_EQ(si->bankStatus(handle), SNDLIB_ErrorLoadInProgress);
  std::vector<uint32_t> codes;
  std::vector<uint32_t> sizes;
  int frames = 0;
  iopAudioClearBatches();
  while (si->bankStatus(handle) == SNDLIB_ErrorLoadInProgress && frames < 1000) {
    frame();
    ++frames;
    const auto w = lastBatchWords();
    for (size_t i = 0; i + 1 < w.size(); i += 4) {
      if (w[i] < 8 || w[i] > 10) break;
      codes.push_back(w[i]);
      sizes.push_back(w[i + 2]);
    }
  }
  EXPECT_EQ(si->bankStatus(handle), SNDLIB_ErrOK);
  // 8 (the data block), 9 for each 20,480-byte chunk, 10.
  const soundtools::Bank bank = soundtools::frontEndBank();
  const uint32_t block = soundtools::bankDataBlockSize(bank);
  const uint32_t samples = static_cast<uint32_t>(soundtools::writeBank(bank).size()) - block;
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(codes, (std::vector<uint32_t>{8, 9, 9, 10}));
  EXPECT_EQ(sizes[0], block);
  EXPECT_EQ(sizes[1], 20480u);
  EXPECT_EQ(sizes[2], samples - 20480u);
  EXPECT_EQ(iopAudioSoundMemoryUsed(), (samples + 15) & ~15u);
  EXPECT_TRUE(si->reports.empty()) << si->reports[0];
}

// The demo's front-end bank file, as the disc holds it.
soundtools::Bytes demoFrontEndBank() {
  std::FILE* f = std::fopen(QUIMBLES_DEMO_DATA "/sound/frontend/FrontEnd.bnk", "rb");
  soundtools::Bytes bytes;
  if (!f) return bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

// The front-end bank cut by 4 KB: its sample chunk promises more than the
// file holds. The load ends before the module hears of it; the handle
// answers SNDLIB_InvalidHandle, the module holds no bank and no sound
// memory, and the slot serves the next load.
TEST_F(ZAudioSound, ABankCutShortOfItsSampleChunkIsRefused) {
  soundtools::Bytes image = demoFrontEndBank();
  ASSERT_GT(image.size(), 4096u);
  image.resize(image.size() - 4096);
  SndLibFileMemory file(image.data(), static_cast<int>(image.size()));
  int handle = 0;
  ASSERT_EQ(si->loadSndBank(&handle, 20480, "cut", 0, 0, 0, &file), SNDLIB_ErrOK);
  for (int i = 0; i < 100 && si->bankStatus(handle) == SNDLIB_ErrorLoadInProgress; ++i) {
    frame();
    EXPECT_EQ(iopAudioBanksHeld(), 0);
  }
  EXPECT_EQ(si->bankStatus(handle), SNDLIB_InvalidHandle);
  frames(2);
  EXPECT_EQ(iopAudioBanksHeld(), 0);
  EXPECT_EQ(iopAudioSoundMemoryUsed(), 0u);
#ifndef ZRELEASE
  EXPECT_TRUE(si->reported("pSampleChunk->size <= sample bytes in the file"));
#endif
  const int whole = loadBank("frontend/FrontEnd.bnk");
  EXPECT_GT(whole, 0);
  EXPECT_TRUE(iopAudioBankAttached(whole));
  EXPECT_EQ(iopAudioBanksHeld(), 1);
}

// The attach rides in a batch whose reply says whether the module took it.
// A refused attach (here the module was told to drop the bank just ahead of
// it) leaves the bank unloaded on both sides; a lost batch sends it again.
TEST_F(ZAudioSound, ABankIsActiveOnlyWhenTheModuleAttachedIt) {
  const soundtools::Bytes image = demoFrontEndBank();
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "lost");
    si->prints.clear();
    SndLibFileMemory file(image.data(), static_cast<int>(image.size()));
    int handle = 0;
    ASSERT_EQ(si->loadSndBank(&handle, 20480, "frontend/FrontEnd.bnk", 0, 0, 0, &file), SNDLIB_ErrOK);
    bool meddled = false;
    for (int i = 0; i < 100 && si->bankStatus(handle) == SNDLIB_ErrorLoadInProgress; ++i) {
      // The last sample chunk has gone: the next frame step attaches.
      if (!meddled && SndInterface_Base::asyncParms().state == (8 | 0x2000)) {
        meddled = true;
        if (refused) {
          ZAudioRecord drop(16, ZAUDIO_CMD_BANK_REMOVE);
          drop.put32(4, static_cast<uint32_t>(handle));
          ASSERT_TRUE(appendRecord(si, drop, "t_dataLoadCmdData"));
        } else {
          host::faultArm("sceSifCallRpc");
        }
      }
      frame();
    }
    EXPECT_TRUE(meddled);
    frames(2);
    if (refused) {
      EXPECT_EQ(si->bankStatus(handle), SNDLIB_InvalidHandle);
      EXPECT_TRUE(si->printed("Bank load of frontend/FrontEnd.bnk failed: the module did not attach it\n"));
      EXPECT_EQ(iopAudioBanksHeld(), 0);
      EXPECT_EQ(iopAudioSoundMemoryUsed(), 0u);
    } else {
      EXPECT_TRUE(si->printed("SNDLIB: Update(): ZAUDIO_PS2_STATUS_BATCH_COMPLETE==0\n"));
      EXPECT_EQ(si->bankStatus(handle), SNDLIB_ErrOK);
      EXPECT_TRUE(iopAudioBankAttached(handle));
      EXPECT_EQ(si->removeBank(handle), SNDLIB_ErrOK);
      frames(2);
    }
  }
}

TEST_F(ZAudioSound, TestSinePlaysAt441HzAndStopsSilent) {
  const int bank = loadBank("frontend/FrontEnd.bnk");
  ASSERT_EQ(bank, 1);
  // The WAV writer gets what the mixer makes from here on.
  char wavPath[] = "/tmp/zaudio-sine-XXXXXX";
  const int wavFd = mkstemp(wavPath);
  ASSERT_GE(wavFd, 0);
  close(wavFd);
  IopAudioWavWriter wav;
  ASSERT_TRUE(wav.open(wavPath));
  iopAudioAddSink(&wav);
  const size_t t0 = now();
  const int handle = play(bank, kPatchTestSine);
  EXPECT_GT(handle, 0);
  frame();  // sent
  frame();  // the status shows the voice
  EXPECT_TRUE(si->isPlaying(handle));
  EXPECT_EQ(si->getNumVoicesUsed(), 1);
  runUntil(t0, 400);
  const size_t from = t0 + 200 * 48, to = t0 + 390 * 48;
  EXPECT_NEAR(frequency(sink, from, to, 0), 441.0, 0.5);
  EXPECT_NEAR(frequency(sink, from, to, 1), 441.0, 0.5);
  // Level: the sine's peak x sustain 80/127 x the centre pan's 1/sqrt(2),
  // as an RMS (peak / sqrt(2)). (IopAudioVoiceTest holds the module's output
  // to the documented decode and gains frame by frame.)
  const double expected = kTestSinePeak * (80.0 / 127.0) * 0.70710678 / 1.41421356;
  EXPECT_NEAR(rms(sink, from, to, 0), expected, expected * 0.03);
  EXPECT_NEAR(rms(sink, from, to, 1), expected, expected * 0.03);
  si->stop(handle);
  frame();
  const size_t stopped = now();
  frame();
  frame();
  EXPECT_FALSE(si->isPlaying(handle));
  EXPECT_EQ(si->getNumVoicesUsed(), 0);
  EXPECT_EQ(rms(sink, stopped, now(), 0), 0.0);
  // The WAV holds the same frames, and its 441 Hz is measured from the file.
  iopAudioRemoveSink(&wav);
  wav.close();
  std::FILE* f = std::fopen(wavPath, "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> file;
  for (int c; (c = std::fgetc(f)) != EOF;) file.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  std::remove(wavPath);
  ASSERT_EQ(file.size(), 44 + 4 * (now() - t0));
  CaptureSink fromFile;
  for (size_t at = 44; at + 1 < file.size(); at += 2)
    fromFile.samples.push_back(static_cast<int16_t>(file[at] | file[at + 1] << 8));
  EXPECT_TRUE(std::equal(fromFile.samples.begin(), fromFile.samples.end(), sink.samples.begin() + static_cast<long>(2 * t0)));
  EXPECT_NEAR(frequency(fromFile, 200 * 48, 390 * 48, 0), 441.0, 0.5);
}

TEST_F(ZAudioSound, KeysPlayInTheRatiosOfTheirRates) {
  const int bank = loadBank("frontend/FrontEnd.bnk");
  ASSERT_GT(bank, 0);
  // key: the note's rate (Hz) for a 22,050 Hz sample with base key 60.
  const struct {
    int key;
    double rate;
  } cases[] = {{60, 22050}, {72, 44100}, {48, 11025}, {61, 23358}, {59, 20811}};
  for (const auto& c : cases) {
    const size_t t0 = now();
    const int handle = play(bank, kPatchTestSine, c.key);
    runUntil(t0, 300);
    const double expected = 441.0 * c.rate / 22050.0;
    EXPECT_NEAR(frequency(sink, t0 + 150 * 48, t0 + 290 * 48, 0), expected, expected * 0.002) << "key " << c.key;
    si->stop(handle);
    frames(2);
  }
}

TEST_F(ZAudioSound, EnvelopeRisesHoldsAt80AndReleasesIn200Ms) {
  const int bank = loadBank("frontend/FrontEnd.bnk");
  ASSERT_GT(bank, 0);
  frame();
  const int handle = play(bank, kPatchTestSine);
  // The voice starts when the module serves this frame's batch.
  si->update();
  const size_t t0 = now();
  sceGsSyncV(0);
  runUntil(t0, 500);
  const double full = kTestSinePeak * 0.70710678 / 1.41421356;  // at level 127
  // Attack: rising over 100 ms (level t/100 x 127).
  const double early = rms(sink, t0 + 20 * 48, t0 + 30 * 48, 0);
  const double later = rms(sink, t0 + 70 * 48, t0 + 80 * 48, 0);
  EXPECT_NEAR(early / full, 0.25, 0.04);
  EXPECT_NEAR(later / full, 0.75, 0.04);
  // From 100 ms: level 80 (the decay takes no time; 127 is never held).
  EXPECT_NEAR(rms(sink, t0 + 110 * 48, t0 + 490 * 48, 0) / full, 80.0 / 127.0, 0.01);
  si->release(handle);
  si->update();
  const size_t r0 = now();
  sceGsSyncV(0);
  runUntil(r0, 300);
  EXPECT_NEAR(rms(sink, r0 + 95 * 48, r0 + 105 * 48, 0) / full, 40.0 / 127.0, 0.04);
  EXPECT_EQ(rms(sink, r0 + 205 * 48, r0 + 300 * 48, 0), 0.0);
  frame();
  EXPECT_FALSE(si->isPlaying(handle));
}

TEST_F(ZAudioSound, VelocitySplitPicksTheLayerAndPanMovesTheLevel) {
  const int bank = loadBank("frontend/FrontEnd.bnk");
  ASSERT_GT(bank, 0);
  for (const auto& c : {std::pair<int, double>{63, 441.0}, std::pair<int, double>{64, 882.0}}) {
    const size_t t0 = now();
    const int handle = play(bank, kPatchVelocitySplit, 60, c.first);
    runUntil(t0, 250);
    EXPECT_NEAR(frequency(sink, t0 + 150 * 48, t0 + 240 * 48, 0), c.second, 1.0) << "velocity " << c.first;
    si->stop(handle);
    frames(2);
  }
  // Hard right: nothing on the left.
  const size_t t0 = now();
  const int handle = play(bank, kPatchOneShot, 60, 127, 127, 127);
  runUntil(t0, 150);
  EXPECT_EQ(rms(sink, t0, now(), 0), 0.0);
  EXPECT_GT(rms(sink, t0, now(), 1), 5000.0);
  si->stop(handle);
}

TEST_F(ZAudioSound, OneShotEndsByItselfAndLoopsOnlyWhenAsked) {
  const int bank = loadBank("frontend/FrontEnd.bnk");
  ASSERT_GT(bank, 0);
  size_t t0 = now();
  int handle = play(bank, kPatchOneShot);
  runUntil(t0, 400);
  EXPECT_GT(rms(sink, t0 + 50 * 48, t0 + 200 * 48, 0), 1000.0);
  EXPECT_EQ(rms(sink, t0 + 300 * 48, t0 + 400 * 48, 0), 0.0);
  EXPECT_FALSE(si->isPlaying(handle));
  // The looping sine with m_looping clear plays its 2,800 samples once.
  _PlayOptions po;
  si->fillDefaultPlayOptions(&po);
  po.m_bankHandle = bank;
  po.m_patchNum = kPatchTestSine;
  po.m_keyNum = 60;
  po.m_looping = 0;
  t0 = now();
  handle = si->play(&po);
  runUntil(t0, 400);
  EXPECT_EQ(rms(sink, t0 + 300 * 48, t0 + 400 * 48, 0), 0.0);
}

TEST_F(ZAudioSound, ReverbLeavesATailAtMix20AndNoneAt0) {
  const int bank = loadBank("frontend/FrontEnd.bnk");
  ASSERT_GT(bank, 0);
  for (int mix : {20, 0}) {
    _effect hall{SNDLIB_EFFECT_TYPE_REVERB_HALL_BIG, static_cast<s8>(mix), {0, 0}, 0};
    ASSERT_EQ(si->effectCreate(0, &hall), SNDLIB_ErrOK);
    const size_t t0 = now();
    play(bank, kPatchOneShot);
    runUntil(t0, 700);
    // The one-shot ends at about 115 ms (plus the batch's frame).
    const double tail = rms(sink, t0 + 300 * 48, t0 + 600 * 48, 0);
    if (mix == 20) {
      EXPECT_GT(tail, 10.0);
    } else {
      EXPECT_EQ(tail, 0.0);
    }
    ASSERT_EQ(si->effectDestroy(0), SNDLIB_ErrOK);
    frames(2);
  }
}

TEST_F(ZAudioSound, SequencePlaysOnTimePausesResumesAndStops) {
  const int bank = loadBank("dreskamb.bnk", 51200);
  ASSERT_GT(bank, 0);
  // The sequence file placed in IOP memory.
  const soundtools::Bytes seq = soundtools::humSequence();
  const uint32_t iop = sceSifAllocIopHeap(static_cast<unsigned>(seq.size()));
  ASSERT_NE(iop, 0u);
  ASSERT_TRUE(iopMemoryWrite(iop, seq.data(), static_cast<uint32_t>(seq.size())));
  MIDI_Manager* midi = si->m_MIDImanager;
  const int seqHandle = midi->playSequence(bank, reinterpret_cast<uint8_t*>(uintptr_t{iop}));
  si->update();
  const size_t t0 = now();
  sceGsSyncV(0);
  runUntil(t0, 2100);
  // Status words of sequence voices carry bit 31: isPlaying never matches.
  frame();
  bool seqVoice = false;
  for (int v = 0; v < 48; ++v) seqVoice |= statusWord(v) == (0x80000000u | static_cast<uint32_t>(seqHandle));
  EXPECT_TRUE(seqVoice);
  EXPECT_FALSE(si->isPlaying(seqHandle));
  // The pluck on every beat (500 ms at 120 bpm): each onset within 2 ms.
  for (int beat = 1; beat < 4; ++beat) {
    const size_t at = t0 + static_cast<size_t>(beat) * 500 * 48;
    EXPECT_LT(rms(sink, at - 60 * 48, at - 48, 1) * 1.5, rms(sink, at + 2 * 48, at + 30 * 48, 1)) << "beat " << beat;
  }
  midi->pauseSeq(seqHandle);
  si->update();
  const size_t p0 = now();
  sceGsSyncV(0);
  runUntil(p0, 1000);
  EXPECT_EQ(rms(sink, p0 + 48, now(), 0), 0.0);
  midi->resumeSeq(seqHandle);
  si->update();
  const size_t q0 = now();
  sceGsSyncV(0);
  runUntil(q0, 600);
  EXPECT_GT(rms(sink, q0, now(), 0), 100.0);
  midi->stopSeq(seqHandle);
  si->update();
  const size_t s0 = now();
  sceGsSyncV(0);
  runUntil(s0, 300);
  EXPECT_EQ(rms(sink, s0 + 48, now(), 0), 0.0);
  sceSifFreeIopHeap(iop);
}

// A looping sequence far shorter than the module's millisecond tick (a
// quarter note of 5 microseconds at 96 ticks a quarter: a 20-tick loop lasts
// about a microsecond) starts its loop once a tick, not round and round
// within one: its one note starts once a millisecond.
TEST_F(ZAudioSound, ALoopShorterThanATickStartsOnceATick) {
  const int bank = loadBank("dreskamb.bnk", 51200);
  ASSERT_GT(bank, 0);
  const soundtools::Bytes seq = soundtools::writeMidi(96, 5, {{0, {0x90, 57, 90}}}, 20);
  const uint32_t iop = sceSifAllocIopHeap(static_cast<unsigned>(seq.size()));
  ASSERT_NE(iop, 0u);
  ASSERT_TRUE(iopMemoryWrite(iop, seq.data(), static_cast<uint32_t>(seq.size())));
  MIDI_Manager* midi = si->m_MIDImanager;
  const int seqHandle = midi->playSequence(bank, reinterpret_cast<uint8_t*>(uintptr_t{iop}));
  auto sounding = [&] {
    int n = 0;
    for (int v = 0; v < 48; ++v) n += statusWord(v) == (0x80000000u | static_cast<uint32_t>(seqHandle));
    return n;
  };
  frame();  // the start goes out
  ASSERT_EQ(sounding(), 0);
  const size_t from = now();
  frame();
  const int ms = static_cast<int>((now() - from) / 48);
  ASSERT_GE(ms, 16);
  // One note a millisecond (give or take the tick on the frame's edge);
  // round and round, every voice would be taken within the first.
  EXPECT_GE(sounding(), ms - 1);
  EXPECT_LE(sounding(), ms + 1);
  midi->stopSeq(seqHandle);
  si->update();
  sceSifFreeIopHeap(iop);
}

TEST_F(ZAudioSound, CrossFaderLayersFollowTheControlPoint) {
  const int bank = loadBank("dreskamb.bnk", 51200);
  ASSERT_GT(bank, 0);
  // A description without wander, its layers the engine's.
  soundtools::XFadeDescription d;
  for (int i = 0; i < 3; ++i) d.patchNum[i] = 2 + i;
  d.minTrigger[0] = 0;
  d.maxTrigger[0] = 199;
  d.minTrigger[1] = 200;
  d.maxTrigger[1] = 399;
  d.minTrigger[2] = 400;
  d.maxTrigger[2] = 511;
  d.flags = 1;
  const soundtools::Bytes desc = soundtools::writeXFade(d);
  const uint32_t iop = sceSifAllocIopHeap(static_cast<unsigned>(desc.size()));
  ASSERT_TRUE(iopMemoryWrite(iop, desc.data(), static_cast<uint32_t>(desc.size())));
  const int x = si->xFaderCreate(bank, reinterpret_cast<uint8_t*>(uintptr_t{iop}));
  ASSERT_EQ(x, 1);
  _PlayOptions po;
  si->fillDefaultPlayOptions(&po);
  si->xFaderSetControlPoint(x, 100);
  si->xFaderStart(x, &po);
  frames(20);
  // Layer 0 (55.125 Hz) alone sounds.
  size_t t0 = now();
  frames(20);
  EXPECT_EQ(si->getNumVoicesUsed(), 1);
  const double low = frequency(sink, t0, now(), 0);
  ASSERT_GT(low, 0.0);
  si->xFaderSetControlPoint(x, 600);
  frames(5);
  EXPECT_EQ(si->xFaderGetDebugValue(x, 0), 511);
  t0 = now();
  frames(20);
  // Layer 2 (220.5 Hz, the same waveform four times faster) alone now.
  EXPECT_EQ(si->getNumVoicesUsed(), 1);
  EXPECT_NEAR(frequency(sink, t0, now(), 0) / low, 4.0, 0.01);
  for (int v = 0; v < 48; ++v) {
    if (statusWord(v)) {
      EXPECT_EQ(statusWord(v), 0x80000001u);
    }
  }
  si->xFaderStop(x);
  frames(3);
  EXPECT_EQ(si->getNumVoicesUsed(), 0);
  si->xFaderDestroy(x);
  frames(2);
  sceSifFreeIopHeap(iop);
}

TEST_F(ZAudioSound, RemovingABankStopsItsSoundsAndFreesItsMemory) {
  const int bank = loadBank("frontend/FrontEnd.bnk");
  ASSERT_GT(bank, 0);
  const int handle = play(bank, kPatchHum);
  frames(3);
  EXPECT_TRUE(si->isPlaying(handle));
  EXPECT_EQ(si->removeBank(bank), SNDLIB_ErrOK);
  frames(2);
  EXPECT_FALSE(si->isPlaying(handle));
  EXPECT_EQ(iopAudioSoundMemoryUsed(), 0u);
  EXPECT_EQ(si->removeBank(bank), SNDLIB_InvalidHandle);
  EXPECT_EQ(si->removeBank(0), SNDLIB_InvalidHandle);
  // The map dump (code 49) prints through the module.
  static_cast<SndInterface*>(si)->dumpSPURamMap();
  frames(1);
  bool printed = false;
  for (const std::string& line : iopAudioLog()) printed |= line.rfind("sound memory: 0 of 2097152 bytes", 0) == 0;
  EXPECT_TRUE(printed);
}

TEST_F(ZAudioSound, OutputIsTheSameBytesEveryRun) {
  // The bank comes from memory, so that every step happens at the same
  // virtual time in both runs.
  const soundtools::Bytes image = soundtools::writeBank(soundtools::frontEndBank());
  std::vector<int16_t> first;
  for (int run = 0; run < 2; ++run) {
    TearDown();
    SetUp();
    SndLibFileMemory file(image.data(), static_cast<int>(image.size()));
    int bank = 0;
    ASSERT_EQ(si->loadSndBank(&bank, 20480, "", 0, 0, 0, &file), SNDLIB_ErrOK);
    while (si->bankStatus(bank) == SNDLIB_ErrorLoadInProgress) frame();
    ASSERT_GT(bank, 0);
    const size_t t0 = now();
    play(bank, kPatchHum, 60, 100, 110, -40);
    play(bank, kPatchTestSine, 67);
    runUntil(t0, 500);
    std::vector<int16_t> out(sink.samples.begin() + static_cast<long>(2 * t0), sink.samples.end());
    if (run == 0)
      first = out;
    else
      EXPECT_TRUE(out == first);
  }
}

TEST(ZAudioWav, HostOptionWritesTheMixedOutput) {
  char path[] = "/tmp/zaudio-wav-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  char program[] = "quimblegame";
  char option[] = "--audio-wav";
  char* argv[] = {program, option, path};
  host::clockResetForTest();
  iopAudioResetForTest();
  ASSERT_GT(sceSifLoadModule("host0:iop/modules/ZAudio.irx", 0, nullptr), 0);
  ASSERT_EQ(iopAudioHostOptions(3, argv), 0);
  for (int i = 0; i < 60; ++i) sceGsSyncV(0);  // one second of silence
  iopAudioCloseWav();
  std::FILE* f = std::fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(44);
  ASSERT_EQ(std::fread(bytes.data(), 1, 44, f), 44u);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  std::remove(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(word(bytes, 6), 48000u);  // rate
  EXPECT_EQ(word(bytes, 10), 48000u * 4);  // data bytes: one second
  EXPECT_EQ(size, 44 + 48000 * 4);
  char* missing[] = {program, option};
  EXPECT_EQ(iopAudioHostOptions(2, missing), -1);
}

}  // namespace
