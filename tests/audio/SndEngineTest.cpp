// The portable engine: interface core, banks (the portable parse), events and
// voice allocation, the per-voice calculations, cross-faders and effects, on
// a test platform that mixes its own voices.
#include <gtest/gtest.h>

#include <memory>

#include "PortableInterface.h"
#include "SoundTools.h"
#include "XFade.h"

namespace {

using namespace audiotest;
using namespace ZAudio;

// `si` is a plain pointer so that a test can delete the interface and make another. TearDown
// deletes whatever it points to then, so a test must leave it either valid or null.
class SndEngine : public testing::Test {
 protected:
  void SetUp() override { si = PortableInterface::make(); }
  void TearDown() override { delete si; }

  // Loads bank bytes from memory, running updates until the load ends.
  int load(const soundtools::Bytes& image, unsigned bufferSize = 4096) {
    // Kept in the fixture rather than on the stack because the updates go on reading through it
    // after loadSndBank has returned.
    file = std::make_unique<SndLibFileMemory>(image.data(), static_cast<int>(image.size()));
    int handle = 0;
    // 0 means the load never started. A load that starts and then fails still returns its handle,
    // and bankStatus has to be asked how it ended.
    if (si->loadSndBank(&handle, bufferSize, "bank", 0, 0, 0, file.get()) != SNDLIB_ErrOK) return 0;
    // The limit of 1,000 updates turns a load that never finishes into a failed test instead of a
    // hang.
    for (int i = 0; i < 1000 && si->bankStatus(handle) == SNDLIB_ErrorLoadInProgress; ++i) si->update();
    return handle;
  }

  PortableInterface* si = nullptr;
  std::unique_ptr<SndLibFileMemory> file;
};

// ---- interface core -------------------------------------------------------

TEST_F(SndEngine, InstanceIsTheRegisteredInterfaceUntilItIsDestroyed) {
  EXPECT_EQ(SndInterface_Base::instance(), si);
  delete si;
  EXPECT_EQ(SndInterface_Base::instance(), nullptr);
  // TearDown deletes `si`, so a live interface has to be put back after the delete above.
  si = PortableInterface::make();
  EXPECT_EQ(SndInterface_Base::instance(), si);
}

TEST_F(SndEngine, OptionsAreCheckedAndTimerRateBounded) {
  _SndOptions o = *si->getOptions();
  EXPECT_EQ(o.maxBanks, 8);
  EXPECT_EQ(o.maxXFaders, 2);
  EXPECT_EQ(o.timerhz, 100u);
  o.outputRate = 44100;
  o.outputVoices = 65;
  EXPECT_EQ(si->setOptions(&o), SNDLIB_ErrOK);  // reported and stored
  EXPECT_EQ(si->getOptions()->outputRate, 44100);
  EXPECT_EQ(si->getOptions()->outputVoices, 65);
#ifndef ZRELEASE
  EXPECT_TRUE(si->reported("options->outputVoices <= m_sndCaps.maxOutputVoices"));
#endif
  // These lie just outside the accepted range at either end; 1000 itself is accepted further down.
  for (u32 hz : {0u, 1001u}) {
    _SndOptions bad = *si->getOptions();
    bad.timerhz = hz;
    // A valid change sent along with the bad rate. It must not get through: a refused set of
    // options is dropped whole, and maxBanks stays 8.
    bad.maxBanks = 3;
    EXPECT_EQ(si->setOptions(&bad), SNDLIB_OutOfRange) << hz;
    EXPECT_EQ(si->getOptions()->maxBanks, 8);
  }
  o = *si->getOptions();
  // Back to a count within the capabilities before initialize allocates from the options.
  o.outputVoices = 8;
  o.timerhz = 1000;
  EXPECT_EQ(si->setOptions(&o), SNDLIB_ErrOK);
  si->initialize();
  // With the tables allocated, their sizes are fixed, so the call must fail and leave the stored
  // options alone.
  o.maxBanks = 2;
  EXPECT_EQ(si->setOptions(&o), SNDLIB_OperationFailed);
  EXPECT_EQ(si->getOptions()->maxBanks, 8);
  EXPECT_EQ(si->aquire(), -251);
}

TEST_F(SndEngine, DefaultsAndPlayByPatchNumber) {
  _PlayOptions po;
  si->fillDefaultPlayOptions(&po);
  EXPECT_EQ(po.m_looping, 1);
  EXPECT_EQ(po.m_keyNum, 64);
  EXPECT_EQ(po.m_velocity, 127);
  EXPECT_EQ(po.m_vol, 127);
  EXPECT_EQ(po.m_bankHandle, 0);
  uint8_t bytes[20];
  // Negative and two-byte values show the byte order, low byte first: -2 is 0xFFFE and gives FE
  // FF, and 359 is 0x0167 and gives 67 01.
  po.m_bend = -2;
  po.m_azimuth = 359;
  writePlayOptions(bytes, po);
  EXPECT_EQ(bytes[8], 64);
  EXPECT_EQ(bytes[16], 0xFE);
  EXPECT_EQ(bytes[17], 0xFF);
  EXPECT_EQ(bytes[18], 0x67);
  EXPECT_EQ(bytes[19], 0x01);
}

TEST_F(SndEngine, InterruptNestingIsCountedAndAnUnderflowReported) {
  si->enableInterruptProcessing(false);
  si->enableInterruptProcessing(false);
  si->enableInterruptProcessing(true);
  si->enableInterruptProcessing(true);
  EXPECT_EQ(si->m_interruptDisabled, 0);
  EXPECT_TRUE(si->reports.empty());
  // The two pairs above balance to 0. This extra enable takes the count to -1, which is reported
  // but still counted, hence the disable at the end.
  si->enableInterruptProcessing(true);
#ifndef ZRELEASE
  EXPECT_TRUE(si->reported("m_interruptDisabled >= 0"));
#endif
  si->enableInterruptProcessing(false);  // balanced again for the destructor
}

TEST_F(SndEngine, EffectTableOfNoneAndItsBookkeeping) {
  _SndOptions o = *si->getOptions();
  // Must be set before allocateEffectBlock, which takes its size from the options. With a table of
  // none, even index 0 is out of range for effectCreate.
  o.maxActiveEffects = 0;
  si->setOptions(&o);
  EXPECT_EQ(si->allocateEffectBlock(), SNDLIB_ErrOK);
  EXPECT_EQ(si->m_effects, nullptr);
  _effect reverb{SNDLIB_EFFECT_TYPE_REVERB_ROOM_SMALL, 30, {0, 0}, 0};
  EXPECT_EQ(si->effectCreate(0, &reverb), SNDLIB_OutOfRange);
}

// ---- per-voice calculations -----------------------------------------------

struct VoiceFixture {
  _TimbreData timbre{};
  _Sample sample{0, 22050, 1, 0, 0, 0};
  _SndBank bank{};
  _SndEvent event{};
  _LFO_table table{};
  _LFO_table* tables[1] = {&table};
  _ExtTimbreData ext{};
  // A neutral voice: played at its base key with full volumes, centre pan, no bend and the
  // envelope at its top, it gives the sample's own rate and a volume of 127, so a test changes
  // only what it is about. The members point at each other, so a copied fixture would still refer
  // to the original.
  VoiceFixture() {
    timbre.baseKey = 60;
    timbre.volume = 127;
    timbre.sampleID = 0;
    bank.m_sampleHeader = &sample;
    bank.m_numSamples = 1;
    bank.m_table = tables;
    bank.m_numTables = 1;
    event.m_timbre = &timbre;
    event.m_bank = &bank;
    event.m_options.m_keyNum = 60;
    event.m_options.m_velocity = 127;
    event.m_options.m_vol = 127;
    event.m_options.m_pan = 0;
    event.m_options.m_bend = 0;
    event.m_ADSRProcess.curVol = 127;
    for (uint8_t& v : table.m_data) v = 128;
  }
};

// The expected rates are cut down to whole numbers, not rounded. One semitone up is 22050 x 4339
// >> 12 = 23358, where 4339 is 4096 x 2^(1/12) without its fraction. Key 59 is eleven semitones up
// and an octave down: (22050 x 7732 >> 12) >> 1 = 20811. A detune of 127 falls just short of the
// next semitone: 22050 + 1308 x 127 / 128 = 23347.
TEST_F(SndEngine, NoteFrequencyFromRateKeyAndDetune) {
  const struct {
    int key;
    int detune;
    u32 hz;
  } cases[] = {{60, 0, 22050}, {72, 0, 44100}, {48, 0, 11025}, {61, 0, 23358}, {59, 0, 20811}, {60, 127, 23347}};
  for (const auto& c : cases) {
    VoiceFixture v;
    v.event.m_options.m_keyNum = static_cast<s8>(c.key);
    v.timbre.detune = static_cast<s8>(c.detune);
    EXPECT_EQ(si->calcNoteFrequency(&v.event), c.hz) << "key " << c.key << " detune " << c.detune;
  }
  // A rate whose product with a semitone factor passes 32 bits.
  VoiceFixture big;
  // Eleven semitones up, 2,000,000 x 7732 is 15,464,000,000, well over the 4,294,967,295 that 32
  // bits hold. The product must be formed in 64 bits before the shift.
  big.sample.m_sampleRate = 2000000;
  big.event.m_options.m_keyNum = 71;
  EXPECT_EQ(si->calcNoteFrequency(&big.event), (2000000ull * 7732) >> 12);
}

TEST_F(SndEngine, PitchVolumeAndPan) {
  VoiceFixture v;
  v.event.m_playbackFrequency = 22050;
  // Bend is an octave each way, but not by the same amount in Hz: full up adds the whole
  // frequency, full down takes off half. Full up must arrive exactly; dividing 8191 by 8192 would
  // give 44097.
  v.event.m_options.m_bend = 8191;
  EXPECT_EQ(si->calcPitch(&v.event), 44100u);
  v.event.m_options.m_bend = -8192;
  EXPECT_EQ(si->calcPitch(&v.event), 11025u);  // f + ((f >> 1) x -8192) / 8192
  EXPECT_EQ(si->calcVolume(&v.event), 127);
  v.event.m_ADSRProcess.curVol = 64;
  EXPECT_EQ(si->calcVolume(&v.event), 64);
  v.event.m_options.m_pan = 100;
  // The note's pan and the timbre's add up, and the sum is clamped: 150 becomes 127. On the other
  // side -150 stops at -127, not at the -128 an s8 could hold.
  v.timbre.pan = 50;
  EXPECT_EQ(si->calcPan(&v.event), 127);
  v.event.m_options.m_pan = -100;
  v.timbre.pan = -50;
  EXPECT_EQ(si->calcPan(&v.event), -127);
}

TEST_F(SndEngine, EnvelopeAttack100Decay0Sustain80Release200) {
  VoiceFixture v;
  v.timbre.theADSR = _ADSR{100, 0, 80, 200};
  v.event.m_status = SNDLIB_VOICE_STATUS_PLAYING;
  si->setClock(1000);
  si->adsrInit(&v.event);
  EXPECT_EQ(v.event.m_ADSRProcess.curVol, 0);
  int last = 0;
  // Strictly between the ends of the attack, each 10 ms step must raise the level without reaching
  // 127.
  for (unsigned t = 1010; t < 1100; t += 10) {
    si->setClock(t);
    si->adsrUpdate(&v.event);
    EXPECT_GT(v.event.m_ADSRProcess.curVol, last) << t;
    EXPECT_LT(v.event.m_ADSRProcess.curVol, 127) << t;
    last = v.event.m_ADSRProcess.curVol;
  }
  si->setClock(1100);
  si->adsrUpdate(&v.event);
  EXPECT_EQ(v.event.m_ADSRProcess.curVol, 80);  // the peak is never reported
  si->setClock(1110);
  si->adsrUpdate(&v.event);  // the decay, of no length, ends
  // A long jump with no release asked for: the sustain level holds however much time passes.
  si->setClock(5000);
  si->adsrUpdate(&v.event);
  EXPECT_EQ(v.event.m_ADSRProcess.curVol, 80);
  // The release is timed from the update that first sees this status, not from the status change
  // itself. That update comes at 5000, so 5100 is halfway through the 200 ms and the level is 80 /
  // 2 = 40.
  v.event.m_status = SNDLIB_VOICE_STATUS_RELEASING;
  si->setClock(5000);
  si->adsrUpdate(&v.event);  // enters the release here
  si->setClock(5100);
  si->adsrUpdate(&v.event);
  EXPECT_EQ(v.event.m_ADSRProcess.curVol, 40);
  si->setClock(5190);
  si->adsrUpdate(&v.event);
  EXPECT_GT(v.event.m_ADSRProcess.curVol, 0);
  si->setClock(5200);
  si->adsrUpdate(&v.event);
  EXPECT_EQ(v.event.m_ADSRProcess.curVol, 0);
  // Reaching 0 does not stop the voice at once; the next update does, and it must do so just once.
  EXPECT_EQ(si->stopTimbres, 0);
  si->setClock(5210);
  si->adsrUpdate(&v.event);
  EXPECT_EQ(si->stopTimbres, 1);
}

TEST_F(SndEngine, EnvelopeStepAfterALongGapStaysInRange) {
  VoiceFixture v;
  // An attack this long is still running at 3,000,000,000 ms, so the level comes from step and
  // elapsed time. Had the attack ended, the result would be the sustain level of 80.
  v.timbre.theADSR = _ADSR{4000000000u, 0, 80, 0};
  v.event.m_status = SNDLIB_VOICE_STATUS_PLAYING;
  si->setClock(0);
  si->adsrInit(&v.event);
  // 32767 x 3,000,000,000 is about 98 million million. The result must clamp to 127 rather than
  // wrap round to some smaller level.
  v.event.m_ADSRProcess.fixed_stepSize = 0x7FFF;  // a step that overflows 32 bits over the gap
  si->setClock(3000000000u);
  si->adsrUpdate(&v.event);
  EXPECT_EQ(v.event.m_ADSRProcess.curVol, 127);
}

// Table positions are 16.16 fixed point. The step is 8388608 / 100 = 83886 with the remainder
// dropped, so 100 ticks reach 8388600, 8 short of the full cycle and still in entry 127. Tick 101
// passes the end and wraps to 83878, in entry 1.
TEST_F(SndEngine, ModulatorAdvances128StepsASecondAtTimerRate100) {
  VoiceFixture v;
  for (int i = 0; i < 128; ++i) v.table.m_data[i] = static_cast<uint8_t>(i < 64 ? 160 : 96);
  v.ext = _ExtTimbreData{VOLUME_MOD, 0, 0, 0, 128};
  v.timbre.extStructCount = 1;
  v.timbre.extStruct = &v.ext;
  si->lfoInit(&v.event);
  EXPECT_EQ(v.event.m_LFOProcess[0].m_fixed_step, (128 << 16) / 100);  // 1.28 steps a tick
  for (int tick = 0; tick < 100; ++tick) si->lfoUpdate(&v.event);
  EXPECT_EQ(v.event.m_LFOProcess[0].m_fixed_tableIndex >> 16, 127);  // a whole cycle, all but a step
  si->lfoUpdate(&v.event);
  EXPECT_LT(v.event.m_LFOProcess[0].m_fixed_tableIndex, 2 << 16);  // and round again
  // A type lfoInit does not take. It must also clear the table pointer left from the first
  // lfoInit, or the old modulation would carry on.
  v.ext.m_modType = RANDOM_PAN;
  si->reports.clear();
  si->lfoInit(&v.event);
  EXPECT_EQ(v.event.m_LFOProcess[0].m_pLFO, nullptr);
#ifndef ZRELEASE
  EXPECT_TRUE(si->reported("Bad Modulation Type\n"));
#endif
}

// ---- banks and events -------------------------------------------------------

soundtools::Bank priorityBank() {
  soundtools::Bank b;
  // Timbre n takes the nth priority here, and patches 0 to 3 each play the timbre of their own
  // number. So the patches have priorities 3, 7, 5 and 4, which the stealing test relies on.
  for (int p : {3, 7, 5, 4}) {
    soundtools::BankTimbre t;
    t.priority = static_cast<uint8_t>(p);
    t.sampleId = 0;
    b.timbres.push_back(t);
  }
  for (uint16_t t = 0; t < 4; ++t) {
    soundtools::BankPatch p;
    p.id = t;
    p.layers.push_back(soundtools::BankLayer{t, 0, 127, 0, 127});
    b.patches.push_back(p);
  }
  soundtools::BankPatch empty;  // patch 4: no layer in use
  empty.id = 4;
  b.patches.push_back(empty);
  soundtools::BankPatch overlap;  // patch 5: two layers over the same keys
  overlap.id = 5;
  // The zones share keys 40 to 80. The default key, 64, lies in both, so a plain play of this
  // patch starts two events.
  overlap.layers.push_back(soundtools::BankLayer{0, 0, 80, 0, 127});
  overlap.layers.push_back(soundtools::BankLayer{1, 40, 127, 0, 127});
  b.patches.push_back(overlap);
  b.samples.push_back(soundtools::BankSample{22050, soundtools::adpcmEncode(soundtools::sine(441, 22050, 280, 1000))});
  return b;
}

// A bank image is a data block followed by the sample data. The test checks that the parsed tables
// can be used through pointers and that the samples, read in pieces of 2,048 bytes at most, come
// out joined up in order.
TEST_F(SndEngine, BankLoadsThroughThePortableParse) {
  si->initialize();
  const soundtools::Bank bank = soundtools::frontEndBank();
  const soundtools::Bytes image = soundtools::writeBank(bank);
  const int handle = load(image, 2048);
  ASSERT_EQ(handle, 1);
  EXPECT_EQ(si->bankStatus(handle), SNDLIB_ErrOK);
  _SndBank* b = si->findBank(handle);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->m_active);
  EXPECT_EQ(b->m_numPatches, 15);
  EXPECT_EQ(b->m_patch[12]->m_velMax[0], 63);
  EXPECT_EQ(b->m_timbre[11]->theADSR.m_attackRate, 100u);
  EXPECT_EQ(b->m_timbre[13]->extStruct[0].m_LFO_freq, 128);
  // The samples arrived whole in sample memory.
  const uint32_t block = soundtools::bankDataBlockSize(bank);
  EXPECT_EQ(std::memcmp(b->m_sampleDataStart, image.data() + block, image.size() - block), 0);
  EXPECT_EQ(b->m_sample[0], b->m_sampleDataStart);
  // Samples lie end to end, so the second begins exactly one sample length after the first.
  EXPECT_EQ(b->m_sample[1] - b->m_sample[0], static_cast<long>(bank.samples[0].adpcm.size()));
  // The text after << is evaluated only when the check fails, so reports[0] is not read from an
  // empty list.
  EXPECT_TRUE(si->reports.empty()) << si->reports[0];
  EXPECT_EQ(si->removeBank(handle), SNDLIB_ErrOK);
  EXPECT_EQ(si->bankStatus(handle), SNDLIB_InvalidHandle);
}

TEST_F(SndEngine, SampleDataOfTwoAndAHalfBuffersTakesThreeReads) {
  si->initialize();
  soundtools::Bank bank = priorityBank();
  bank.samples[0].adpcm.assign(2560, 0);  // 2.5 x 1,024
  const int handle = load(soundtools::writeBank(bank), 1024);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(si->transfers, (std::vector<u32>{1024, 1024, 512}));
  // No samples at all: one empty read.
  si->transfers.clear();
  bank.samples.clear();
  for (auto& t : bank.timbres) t.sampleId = 0;
  // Timbres and patches go too, since they would refer to a sample that is no longer there.
  bank.timbres.clear();
  bank.patches.clear();
  ASSERT_GT(load(soundtools::writeBank(bank), 1024), 0);
  EXPECT_EQ(si->transfers, (std::vector<u32>{0}));
}

TEST_F(SndEngine, LoaderRefusalsAndBadFiles) {
  si->initialize();
  int handle = 0;
  SndLibFileMemory none(reinterpret_cast<const uint8_t*>("x"), 1);
  EXPECT_EQ(si->loadSndBank(&handle, 0, "a", 0, 0, 0, &none), SNDLIB_OutOfRange);
  EXPECT_EQ(si->loadSndBank(&handle, 1000, "a", 0, 0, 0, &none), SNDLIB_OutOfRange);
  const std::string longName(256, 'a');
  EXPECT_EQ(si->loadSndBank(&handle, 1024, longName.c_str(), 0, 0, 0, &none), SNDLIB_OperationFailed);
  EXPECT_EQ(si->m_nextBankHandle, 0);  // refusals leave no trace

  const struct {
    const char* what;
    void (*spoil)(soundtools::Bytes&);
    // Text to look for in the reports. An empty string means only the failure itself is checked,
    // as for the truncated file.
    const char* report;
  } cases[] = {
      {"tag", [](soundtools::Bytes& b) { b[0] = 'X'; }, "Not a bank file!\n"},
      {"version", [](soundtools::Bytes& b) { b[4] = 2; }, "Wrong bank file version\n"},
      {"platform", [](soundtools::Bytes& b) { b[7] = 2; }, "Wrong bank file platform\n"},
      {"sample offset", [](soundtools::Bytes& b) { b[32] = 8, b[33] = b[34] = b[35] = 0; }, "sampleOffset"},
      {"chain", [](soundtools::Bytes& b) { b[36 + 4 * 6 + 4] = 0xF0, b[36 + 4 * 6 + 7] = 0x7F; }, "chunk"},
      {"truncated", [](soundtools::Bytes& b) { b.resize(b.size() / 2); }, ""},
  };
  for (const auto& c : cases) {
    // Each case spoils a fresh image, so the damage of one does not carry into the next.
    soundtools::Bytes image = soundtools::writeBank(priorityBank());
    c.spoil(image);
    si->reports.clear();
    const int h = load(image, 1024);
    // A spoiled load may get as far as handing out a handle. What counts is that the handle names
    // no bank once the load is over.
    EXPECT_EQ(si->bankStatus(h), SNDLIB_InvalidHandle) << c.what;
    EXPECT_EQ(si->findBank(h), nullptr) << c.what;
#ifndef ZRELEASE
    if (*c.report) {
      EXPECT_TRUE(si->reported(c.report)) << c.what;
    }
#endif
  }
  // Every failed load must have given back the sample memory it took, at whatever point it broke
  // off.
  EXPECT_TRUE(si->sampleMemory.empty());
}

TEST_F(SndEngine, ALoadInProgressRefusesSecondLoadRemovalAndPlay) {
  si->initialize();
  const soundtools::Bytes image = soundtools::writeBank(priorityBank());
  SndLibFileMemory f(image.data(), static_cast<int>(image.size()));
  int handle = 0;
  // Started directly, because the fixture's load() would run the updates to the end and leave no
  // load in progress to test against.
  ASSERT_EQ(si->loadSndBank(&handle, 1024, "a", 0, 0, 0, &f), SNDLIB_ErrOK);
  EXPECT_EQ(si->bankStatus(handle), SNDLIB_ErrorLoadInProgress);
  int second = 0;
  EXPECT_EQ(si->loadSndBank(&second, 1024, "b", 0, 0, 0, &f), SNDLIB_ErrorLoadInProgress);
  EXPECT_EQ(si->removeBank(handle), SNDLIB_ErrorLoadInProgress);
  // A bank is not playable until its load has finished; 0 is the answer for a play that was
  // refused, and the same call succeeds after the loop below.
  EXPECT_EQ(si->play(handle, 0), 0);
  while (si->bankStatus(handle) == SNDLIB_ErrorLoadInProgress) si->update();
  EXPECT_EQ(si->bankStatus(handle), SNDLIB_ErrOK);
  EXPECT_GT(si->play(handle, 0), 0);
  EXPECT_EQ(si->removeBank(0), SNDLIB_InvalidHandle);
  EXPECT_EQ(si->removeBank(99), SNDLIB_InvalidHandle);
}

TEST_F(SndEngine, EventsOrderByPriorityAndStealTheLeastImportant) {
  si->initialize();
  const int bank = load(soundtools::writeBank(priorityBank()));
  ASSERT_GT(bank, 0);
  // Priorities 3, 7, 3 stand 3, 3, 7.
  const int a = si->play(bank, 0), b = si->play(bank, 1), c = si->play(bank, 0);
  // The list runs from least to most important, and an equal priority goes in behind those already
  // there. That puts the oldest of the least important events at the head.
  std::vector<int> order;
  for (_SndEvent* e = si->m_events->m_phead; e; e = e->m_pnext) order.push_back(e->m_handle);
  EXPECT_EQ(order, (std::vector<int>{a, c, b}));
  // No layer in use: a fresh handle, nothing started.
  const int before = si->getNumVoicesUsed();
  const int h = si->play(bank, 4);
  EXPECT_GT(h, c);
  EXPECT_EQ(si->getNumVoicesUsed(), before);
  EXPECT_FALSE(si->isPlaying(h));
  // Overlapping zones: two events with one handle.
  const int two = si->play(bank, 5);  // key 64 in both zones
  EXPECT_EQ(si->getNumVoicesUsed(), before + 2);
  // Fill the pool (8) with priority-5 events, then steal.
  si->stop(-1);
  std::vector<int> fives;
  for (int i = 0; i < 8; ++i) fives.push_back(si->play(bank, 2));
  // Cleared so that the kill is the first entry: the steal happens inside the base's play, before
  // the play itself is recorded.
  si->calls.clear();
  // An equal priority is enough to steal, and the victim is the oldest of the fives. The priority
  // 4 event further down is below all of them and gets no voice.
  const int thief = si->play(bank, 2);
  EXPECT_EQ(si->calls.front(), "kill " + std::to_string(fives[0]));
  EXPECT_TRUE(si->isPlaying(thief));
  EXPECT_FALSE(si->isPlaying(fives[0]));
  const int weak = si->play(bank, 3);  // priority 4: no voice
  EXPECT_FALSE(si->isPlaying(weak));
  // -1 stands for every event in stop, and findEvent answers it with the head of the list.
  // isPlaying and getPlayInfo treat it as a handle that does not exist.
  EXPECT_FALSE(si->isPlaying(-1));
  _PlayOptions out;
  EXPECT_EQ(si->getPlayInfo(-1, &out), SNDLIB_InvalidHandle);
  EXPECT_EQ(si->findEvent(-1), si->m_events->m_phead);
  (void)two;
  // Removing the bank stops every event of it.
  EXPECT_EQ(si->removeBank(bank), SNDLIB_ErrOK);
  EXPECT_EQ(si->getNumVoicesUsed(), 0);
}

// ---- cross-faders ------------------------------------------------------------

TEST_F(SndEngine, CrossFaderHandlesTriggersAndEvents) {
  si->initialize();
  const int bank = load(soundtools::writeBank(priorityBank()));
  ASSERT_GT(bank, 0);
  soundtools::XFadeDescription d;
  d.patchNum[0] = 0;
  d.minTrigger[0] = 100;
  d.maxTrigger[0] = 200;
  d.flags = 1;
  d.eventStart[0] = 150;
  d.eventAttack[0] = 100;
  d.eventSustain[0] = 100;
  d.eventDecay[0] = 100;
  soundtools::Bytes desc = soundtools::writeXFade(d);
  const int x = si->xFaderCreate(bank, desc.data());
  EXPECT_EQ(x, 2);
  EXPECT_EQ(si->xFaderCreate(bank, desc.data()), 3);
  // 0 is the refusal here, since maxXFaders is 2 and both are taken.
  EXPECT_EQ(si->xFaderCreate(bank, desc.data()), 0);  // two cross-faders at most
  EXPECT_EQ(si->xFaderGetDebugValue(99, 0), -1);
  _PlayOptions po;
  si->fillDefaultPlayOptions(&po);
  const struct {
    int point;
    bool sounds;
  } steps[] = {{99, false}, {100, true}, {200, true}, {201, false}, {150, true}, {600, false}};
  // Set before the start so that the cross-fader begins one below its trigger range, silent.
  si->xFaderSetControlPoint(x, 99);
  si->xFaderStart(x, &po);
  for (const auto& s : steps) {
    si->xFaderSetControlPoint(x, s.point);
    si->xFaderUpdate();
    // Looked up again after each update. A patch handle of 0 means the patch is not sounding; the
    // steps show that both trigger ends, 100 and 200, count as inside.
    XFade* f = si->findXFader(x);
    EXPECT_EQ(f->m_patchHandle[0] != 0, s.sounds) << s.point;
  }
  // The last step asked for 600, so the control point is held to 511 at the top.
  EXPECT_EQ(si->xFaderGetDebugValue(x, 0), 511);
  // An event with the control point at 50 and its start at 150 pushes by 50.
  si->xFaderSetControlPoint(x, 50);
  EXPECT_EQ(si->xFaderBeginEvent(x, 0), SNDLIB_ErrOK);
  // An event already running is not restarted. Event 1 is refused for another reason: only event 0
  // was described above.
  EXPECT_EQ(si->xFaderBeginEvent(x, 0), SNDLIB_ChannelBusy);
  EXPECT_EQ(si->xFaderBeginEvent(x, 1), SNDLIB_InvalidHandle);
  EXPECT_EQ(si->xFaderBeginEvent(-1, 0), SNDLIB_InvalidHandle);
  for (int i = 0; i < 10; ++i) si->xFaderUpdate();
  // The push is kept in 16.16 fixed point. After ten updates it is complete, and the value read
  // back is the control point plus the push, 50 + 50 = 100.
  EXPECT_EQ(si->findXFader(x)->m_eventTarget[0], 50 << 16);
  EXPECT_EQ(si->xFaderGetDebugValue(x, 0), 100);
  si->reports.clear();
  // One past the last valid angle, 359. The check reports it and the stored azimuth stays 0.
  si->xFaderSetAzimuth(x, 360);
#ifndef ZRELEASE
  EXPECT_TRUE(si->reported("azimuth >= 0 && azimuth < 360"));
#endif
  EXPECT_EQ(si->findXFader(x)->m_options.m_azimuth, 0);
  si->xFaderStop(-1);
  // Only the first cross-fader is destroyed here. The second, and the bank both were made from,
  // are left for the interface's own destruction.
  si->xFaderDestroy(x);
  EXPECT_EQ(si->findXFader(x), nullptr);
}

}  // namespace
