// The command link to the audio module: initialisation, batches, the
// buffer rule, the frame step, and the records of the interface's and the
// MIDI manager's operations, byte for byte.
#include "AudioFixture.h"
#include "MIDI_Manager.h"

namespace {

using namespace audiotest;
using namespace ZAudio;

class ZAudioLink : public AudioFixture {};

TEST_F(ZAudioLink, InitialisationSendsTheOptionsAndPrintsTheBanner) {
  host::traceEnable(true);
  start();
  ASSERT_FALSE(si->prints.empty());
  EXPECT_EQ(si->prints[0].rfind("ZAUDIOLIB v1.11a (PS2) ", 0), 0u) << si->prints[0];
  // The record is built at the start of the current buffer: code 12, maxBanks
  // 12, maxXFaders 2, maxActiveEffects 32, version 0x00011101; 16 bytes sent.
  const uint8_t expected[12] = {0x0C, 0, 0, 0, 0x0C, 0x00, 0x02, 0x20, 0x01, 0x11, 0x01, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(currentXferbuf(), currentXferbuf() + 12), std::vector<uint8_t>(expected, expected + 12));
  bool sent = false;
  for (const std::string& line : host::traceLines()) sent |= line == "sceSifCallRpc(0x12346, 12, 16, 0)";
  EXPECT_TRUE(sent);
  EXPECT_EQ(xferbufDataCount(), 0);
  EXPECT_TRUE(si->m_initialized);
  EXPECT_EQ(si->setOptions(si->getOptions()), SNDLIB_OperationFailed);
}

TEST_F(ZAudioLink, EmptyFrameSendsTheMarkerPaddedTo16AndBuffersAlternate) {
  start();
  host::traceEnable(true);
  EXPECT_EQ(currentXferbufIndex(), 0);
  frame();
  EXPECT_EQ(currentXferbufIndex(), 1);
  EXPECT_EQ(lastBatchWords(), (std::vector<uint32_t>{51}));
  frame();
  EXPECT_EQ(currentXferbufIndex(), 0);
  frame();
  EXPECT_EQ(currentXferbufIndex(), 1);
  int batches = 0;
  for (const std::string& line : host::traceLines()) batches += line == "ZAudio.batch(16)";
  EXPECT_EQ(batches, 3);
  EXPECT_EQ(si->getProfile()->iopBufferSize, 2048);
}

TEST_F(ZAudioLink, BufferRuleAcceptsUpTo2044AndRefusesAt2048) {
  start();
  // 2,036 bytes: one 12-byte record and 253 stops.
  ASSERT_EQ(si->setPan(1, 0), SNDLIB_ErrOK);
  for (int i = 0; i < 253; ++i) ASSERT_EQ(si->stop(5), SNDLIB_ErrOK);
  ASSERT_EQ(xferbufDataCount(), 2036);
  EXPECT_EQ(si->stop(7), SNDLIB_ErrOK);  // 2,044
  EXPECT_EQ(xferbufDataCount(), 2044);
  host::traceEnable(true);
  frame();
  const auto batch = iopAudioLastBatches().back();
  ASSERT_EQ(batch.size(), 2048u);  // the marker fits exactly
  EXPECT_EQ(word(batch, 509), 2u);
  EXPECT_EQ(word(batch, 510), 7u);
  EXPECT_EQ(word(batch, 511), 51u);
  bool sent = false;
  for (const std::string& line : host::traceLines()) sent |= line == "ZAudio.batch(2048)";
  EXPECT_TRUE(sent);

  // 2,040 bytes: the next stop does not fit.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(si->stop(5), SNDLIB_ErrOK);
  ASSERT_EQ(xferbufDataCount(), 2040);
  si->reports.clear();
  EXPECT_EQ(si->stop(7), SNDLIB_OperationFailed);
  EXPECT_EQ(xferbufDataCount(), 2040);
  EXPECT_EQ(si->play(1, 0), 0);  // a dropped play answers 0
#ifndef ZRELEASE
  EXPECT_TRUE(si->reported("g_xferbufDataCount + sizeof(t_stopCmdData) < ZAUDIO_RPC_ARG_BUFFER_SIZE"));
  EXPECT_TRUE(si->reported("g_xferbufDataCount + sizeof(t_playCmdData) < ZAUDIO_RPC_ARG_BUFFER_SIZE"));
#endif
}

TEST_F(ZAudioLink, RecordsOfAFrameWhoseBatchIsInFlightGoNextInOrder) {
  start();
  eeSifHoldCalls(0x12346, 2);  // each batch stays in flight for one extra poll
  frame();                     // batch 1 goes out and is held
  iopAudioClearBatches();
  si->stop(11);
  frame();  // still in flight: nothing is read, nothing sent
  EXPECT_TRUE(iopAudioLastBatches().empty());
  si->stop(12);
  frame();  // batch 1 is served; the step sends both records (held again)
  eeSifHoldCalls(0x12346, 0);
  eeSifReleaseHeld(0x12346);
  frame();
  const auto batches = iopAudioLastBatches();
  ASSERT_GE(batches.size(), 2u);
  EXPECT_EQ(words(batches[0]), (std::vector<uint32_t>{51}));
  EXPECT_EQ(words(batches[1]), (std::vector<uint32_t>{2, 11, 2, 12, 51}));
}

TEST_F(ZAudioLink, ABufferReusedInFlightIsCaught) {
  start();
  eeSifHoldCalls(0x12346, kSifHoldUntilReleased);
  si->stop(3);
  frame();  // sent from buffer A, held
  iopAudioClearBatches();
  // Records appended while it is in flight go to the other buffer; the
  // module reads buffer A only when the call completes.
  si->stop(4);
  frame();
  si->stop(5);
  frame();
  EXPECT_TRUE(iopAudioLastBatches().empty());
  eeSifReleaseHeld(0x12346);
  eeSifHoldCalls(0x12346, 0);
  frame();
  const auto batches = iopAudioLastBatches();
  ASSERT_FALSE(batches.empty());
  // What buffer A held when the module read it: still its own stop, because
  // the library wrote nothing into it while it was in flight.
  EXPECT_EQ(words(batches[0]), (std::vector<uint32_t>{2, 3, 51}));
  ASSERT_GE(batches.size(), 2u);
  EXPECT_EQ(words(batches[1]), (std::vector<uint32_t>{2, 4, 2, 5, 51}));
}

TEST_F(ZAudioLink, FailedBatchPrintsTheLineAndTheLinkGoesOn) {
  start();
  frame();
  host::faultArm("sceSifCallRpc");
  si->stop(1);
  frame();  // this batch is lost
  si->stop(2);
  frame();  // the step finds no answer: prints, goes on, sends
  EXPECT_TRUE(si->printed("SNDLIB: Update(): ZAUDIO_PS2_STATUS_BATCH_COMPLETE==0\n"));
  EXPECT_EQ(lastBatchWords(), (std::vector<uint32_t>{2, 2, 51}));
}

TEST_F(ZAudioLink, BindFailureAndMissingServerFailInitialisation) {
  host::faultArm("sceSifBindRpc");
  EXPECT_EQ(si->initialize(), SNDLIB_OperationFailed);
  EXPECT_FALSE(si->m_initialized);
#ifndef ZRELEASE
  EXPECT_TRUE(si->reported("error: sceSifBindRpc on ZAudioIOP\n"));
#endif
}

TEST_F(ZAudioLink, SettersClampAndSendTheirRecords) {
  start();
  si->reports.clear();
  EXPECT_EQ(si->setVolume(4, 200), SNDLIB_ErrOK);
  EXPECT_EQ(si->setPitchBend(4, -9000), SNDLIB_ErrOK);
  EXPECT_EQ(si->setPitchBend(4, 9000), SNDLIB_ErrOK);
  EXPECT_EQ(si->setAzimuth(4, -5), SNDLIB_ErrOK);
  EXPECT_EQ(si->setAzimuth(4, 400), SNDLIB_ErrOK);
  EXPECT_EQ(si->setPan(4, -100), SNDLIB_ErrOK);
  EXPECT_EQ(si->release(4), SNDLIB_ErrOK);
  frame();
  EXPECT_EQ(lastBatchWords(), (std::vector<uint32_t>{5, 4, 127, 4, 4, static_cast<uint32_t>(-8192), 4, 4, 8191, 7, 4, 0,
                                                     7, 4, 359, 6, 4, static_cast<uint32_t>(-100), 3, 4, 51}));
#ifndef ZRELEASE
  EXPECT_TRUE(si->reported("vol >= 0 && vol <= SNDLIB_MAX_VOL"));
  EXPECT_TRUE(si->reported("freq >= SNDLIB_MIN_PITCHBEND && freq <= SNDLIB_MAX_PITCHBEND"));
  EXPECT_TRUE(si->reported("azimuth >= 0 && azimuth < 360"));
#endif
  EXPECT_FALSE(si->isPlaying(0));
  EXPECT_FALSE(si->isPlaying(-1));
}

TEST_F(ZAudioLink, StopAllWithoutStreamsSendsSequenceCrossFaderAndEventStops) {
  start();
  si->stopAll();
  frame();
  const uint32_t all = 0xFFFFFFFFu;
  EXPECT_EQ(lastBatchWords(), (std::vector<uint32_t>{25, all, 17, all, 0, 2, all, 51}));
  // deInitialize sends the same stops.
  si->deInitialize();
  frame();
  EXPECT_EQ(lastBatchWords()[0], 25u);
}

TEST_F(ZAudioLink, HandlesOfEventsCrossFadersAndSequences) {
  start();
  EXPECT_EQ(si->play(1, 0), 1);  // the first event handle
  EXPECT_EQ(si->play(1, 0), 2);
  // Cross-faders: the console form gives the counter's value (1 first); a
  // dropped create leaves it for the next.
  EXPECT_EQ(si->xFaderCreate(1, reinterpret_cast<uint8_t*>(uintptr_t{0x40000})), 1);
  frame();
  while (xferbufDataCount() + 16 < 2048) si->stop(1);
  EXPECT_EQ(si->xFaderCreate(1, nullptr), 0);
  frame();
  EXPECT_EQ(si->xFaderCreate(1, nullptr), 2);
  // Sequences: 1 dropped, then 2; the counter wraps to 0 after 0x7FFFFFFF.
  MIDI_Manager* midi = si->m_MIDImanager;
  ASSERT_NE(midi, nullptr);
  frame();
  while (xferbufDataCount() + 32 < 2048) si->stop(1);
  EXPECT_EQ(midi->playSequence(1, nullptr), 0);
  frame();
  EXPECT_EQ(midi->playSequence(1, nullptr), 2);
  midi->m_nextID = 0x7FFFFFFF;
  EXPECT_EQ(midi->playSequence(1, nullptr), 0x7FFFFFFF);
  EXPECT_EQ(midi->playSequence(1, nullptr), 0);
  EXPECT_EQ(midi->m_nextID, 1);
}

TEST_F(ZAudioLink, MidiRecords) {
  start();
  MIDI_Manager* midi = si->m_MIDImanager;
  _PlayOptions po;
  si->fillDefaultPlayOptions(&po);
  po.m_bankHandle = 3;
  EXPECT_EQ(midi->playSequence(reinterpret_cast<uint8_t*>(uintptr_t{0x41000}), &po), 1);
  EXPECT_EQ(midi->setSeqVolume(1, 255), SNDLIB_ErrOK);
  EXPECT_EQ(midi->pauseSeq(-1), SNDLIB_ErrOK);
  EXPECT_EQ(midi->resumeSeq(-1), SNDLIB_ErrOK);
  EXPECT_EQ(midi->stopSeq(1), SNDLIB_ErrOK);
  frame();
  const auto w = lastBatchWords();
  ASSERT_EQ(w.size(), 8u + 3 + 2 + 2 + 2 + 1);
  EXPECT_EQ(w[0], 24u);
  EXPECT_EQ(w[1], 1u);
  EXPECT_EQ(w[2], 0x41000u);
  EXPECT_EQ(w[3], 3u);  // the options' bank handle
  EXPECT_EQ(std::vector<uint32_t>(w.begin() + 8, w.end()),
            (std::vector<uint32_t>{26, 1, 127, 32, 0xFFFFFFFFu, 33, 0xFFFFFFFFu, 25, 1, 51}));
}

TEST_F(ZAudioLink, EffectRecordsAndTheirBookkeeping) {
  start();
  _effect delay{SNDLIB_EFFECT_TYPE_DELAY, 50, {20, 40}, 0};
  EXPECT_EQ(si->effectCreate(0, &delay), SNDLIB_ErrOK);
  EXPECT_EQ(si->effectModify(0, static_cast<s8>(90)), SNDLIB_ErrOK);
  EXPECT_EQ(si->m_effects[0].typeParms[0], 20);
  EXPECT_EQ(si->m_effects[0].typeParms[1], 40);
  EXPECT_EQ(si->m_effects[0].mix, 90);
  EXPECT_EQ(si->effectModify(1, static_cast<s8>(10)), SNDLIB_InvalidHandle);  // free: nothing sent
  EXPECT_EQ(si->effectDestroy(0), SNDLIB_ErrOK);
  EXPECT_EQ(si->effectDestroy(0), SNDLIB_ErrOK);  // a free slot
  EXPECT_EQ(si->effectCreate(32, &delay), SNDLIB_OutOfRange);
  EXPECT_EQ(si->effectModify(200, static_cast<s8>(1)), SNDLIB_OutOfRange);
  EXPECT_EQ(si->effectDestroy(32), SNDLIB_OutOfRange);
  frame();
  const auto b = iopAudioLastBatches().back();
  // 34: type 36, mix 50, bytes 20, 40, index 0.
  EXPECT_EQ(word(b, 0), 34u);
  EXPECT_EQ(word(b, 1), 36u);
  EXPECT_EQ(b[8], 50);
  EXPECT_EQ(b[9], 20);
  EXPECT_EQ(b[10], 40);
  EXPECT_EQ(b[12], 0);
  // 36: the stored effect with the new mix.
  EXPECT_EQ(word(b, 4), 36u);
  EXPECT_EQ(word(b, 5), 36u);
  EXPECT_EQ(b[24], 90);
  EXPECT_EQ(b[25], 20);
  EXPECT_EQ(b[26], 40);
  // 35 twice (index 0), then the marker.
  EXPECT_EQ(std::vector<uint32_t>({word(b, 8), word(b, 9), word(b, 10), word(b, 11), word(b, 12)}),
            (std::vector<uint32_t>{35, 0, 35, 0, 51}));
}

TEST_F(ZAudioLink, ModuleReportsARejectedRecordInTheNextStep) {
  start();
  si->stop(0);  // handle 0 names nothing: the module refuses it
  frame();
  si->reports.clear();
  frame();
#ifndef ZRELEASE
  EXPECT_TRUE(si->reported("(g_voiceStat[ZAUDIO_PS2_STATUS_FLAGS] & ZAUDIO_PS2_STATUS_FLAGS_IOP_ASSERT_FAILED) == 0"));
#endif
  si->reports.clear();
  frame();
  EXPECT_TRUE(si->reports.empty());
}

}  // namespace
