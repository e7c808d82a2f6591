// The movie's sound: the PCM callback into the audio decoder's ring, the
// header read in pieces, the IOP ring filled once and then behind the play
// position, pause and resume, the music volume's reach; and the movie sound
// driver the decoder plays through (what it plays, what it refuses).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DriverHarness.h"
#include "HostClock.h"
#include "HostTrace.h"
#include "QuimblesApplicationSettings.h"
#include "audiodec.h"
#include "eesdremote.h"
#include "eesif.h"
#include "iopmemory.h"
#include "iopsdrdrv.h"
#include "readbuf.h"
#include "vibuf.h"

namespace {

using drivertest::Printed;
using drivertest::Sound;

constexpr int kRing = AU_IOP_BUFF_SIZE;

class AudioDecoder : public testing::Test {
 protected:
  void SetUp() override {
    drivertest::resetConsole();
    ASSERT_GT(sceSifLoadModule("host0:iop/modules/SDRDRV.IRX", 0, nullptr), 0);
    sceSdRemoteInit();
    m_buff.reset(new Buffers);
    m_read.reset(new ReadBuf);
    readBufCreate(m_read.get());
    ASSERT_EQ(audioDecCreate(&audioDec, m_buff->ring, AU_BUFF_SIZE, kRing), 1);
  }
  void TearDown() override {
    QuimblesApplicationSettings::instance()->setVolumeMusic(100);
    drivertest::resetConsole();
  }

  // A PCM packet: the 4-byte sub-header, then `bytes`, offered to the PCM
  // callback from the read ring. The callback's answer.
  int packet(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> payload = {0xA0, 0, 0, 0};
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    readBufCreate(m_read.get());
    std::memcpy(m_read->data, payload.data(), payload.size());
    sceMpegCbData d;
    d.str = sceMpegCbDataStr{sceMpegCbStr, m_read->data, m_read->data, static_cast<uint32_t>(payload.size()), -1, -1};
    return pcmCallback(nullptr, &d, m_read.get());
  }
  // The header as the demo movies carry it, with `dataSize`.
  static std::vector<uint8_t> header(uint32_t dataSize) {
    std::vector<uint8_t> h = {'M', 'V', 'h', 'd'};
    for (uint32_t v : {40u, 1u, 48000u, 2u, 512u, 0u, 0u}) for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(v >> (8 * i)));
    h.insert(h.end(), {'M', 'V', 'b', 'd'});
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(dataSize >> (8 * i)));
    return h;
  }
  // `n` sound bytes, byte i = i * 7 + 1 (low) ...
  static std::vector<uint8_t> sound(size_t n, int seed = 1) {
    std::vector<uint8_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(i * 7 + seed);
    return s;
  }
  void feed(size_t n, int seed = 1) {
    const std::vector<uint8_t> s = sound(n, seed);
    for (size_t done = 0; done < n;) {
      const size_t piece = std::min<size_t>(2000, n - done);
      ASSERT_EQ(packet(std::vector<uint8_t>(s.begin() + static_cast<long>(done), s.begin() + static_cast<long>(done + piece))), 1);
      done += piece;
    }
  }

  struct Buffers {
    alignas(64) uint8_t ring[AU_BUFF_SIZE];
  };
  std::unique_ptr<Buffers> m_buff;
  std::unique_ptr<ReadBuf> m_read;
};

TEST_F(AudioDecoder, TheHeaderArrivesInPiecesAndIsPrintedWhenWhole) {
  Printed printed;
  const std::vector<uint8_t> h = header(123456);
  ASSERT_EQ(packet(std::vector<uint8_t>(h.begin(), h.begin() + 17)), 1);
  EXPECT_EQ(audioDec.hdrCount, 17);
  EXPECT_EQ(audioDec.state, AU_STATE_HEADER);
  ASSERT_EQ(packet(std::vector<uint8_t>(h.begin() + 17, h.begin() + 34)), 1);
  EXPECT_EQ(audioDec.hdrCount, 34);
  EXPECT_EQ(audioDec.state, AU_STATE_HEADER);
  EXPECT_EQ(printed.count("audio information"), 0);
  // The last 6 header bytes and the first sound bytes in one packet.
  std::vector<uint8_t> last(h.begin() + 34, h.end());
  last.insert(last.end(), {9, 8, 7});
  ASSERT_EQ(packet(last), 1);
  EXPECT_EQ(audioDec.state, AU_STATE_PRESET);
  EXPECT_EQ(audioDec.count, 3);
  EXPECT_EQ(audioDec.totalBytes, 3);
  EXPECT_EQ(std::vector<uint8_t>(m_buff->ring, m_buff->ring + 3), (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(audioDec.sshd.rate, 48000);
  EXPECT_EQ(audioDec.ssbd.size, 123456);
  EXPECT_NE(printed.text().find("[MVbd]\ndata size:                              123456\n"), std::string::npos)
      << printed.text();
}

TEST_F(AudioDecoder, PacketsWithNothingBehindTheSubHeaderOrLargerThanTheRingAreTakenAndDropped) {
  Printed printed;
  ASSERT_EQ(packet(header(0)), 1);
  // A packet of fewer than 4 bytes.
  {
    readBufCreate(m_read.get());
    sceMpegCbData d;
    d.str = sceMpegCbDataStr{sceMpegCbStr, m_read->data, m_read->data, 3, -1, -1};
    EXPECT_EQ(pcmCallback(nullptr, &d, m_read.get()), 1);
  }
  EXPECT_EQ(packet({}), 1) << "the sub-header alone";
  EXPECT_EQ(packet(sound(AU_BUFF_SIZE + 1)), 1) << "larger than the whole ring";
  EXPECT_EQ(audioDec.count, 0);
  EXPECT_EQ(printed.count("[ Error ] pcm packet larger than the audio ring\n"), 1);
  // Larger than the room left, not than the ring: refused whole, offered again.
  feed(AU_BUFF_SIZE - 100);
  EXPECT_EQ(packet(sound(101)), 0);
  EXPECT_EQ(audioDec.count, AU_BUFF_SIZE - 100);
  EXPECT_EQ(packet(sound(100)), 1);
  EXPECT_EQ(audioDec.count, AU_BUFF_SIZE);
}

TEST_F(AudioDecoder, TheIopRingIsPresetAtExactlyItsSizeInWholeKilobytes) {
  ASSERT_EQ(packet(header(0)), 1);
  feed(1023);
  EXPECT_EQ(audioDecSendToIOP(&audioDec), 0) << "under a kilobyte nothing moves";
  feed(kRing - 1024 - 1023 + 1000);  // 23,552 + 1,000 held
  EXPECT_EQ(audioDecSendToIOP(&audioDec), kRing - 1024);
  EXPECT_FALSE(audioDecIsPreset(&audioDec));
  EXPECT_EQ(audioDec.count, 1000);
  feed(24);
  EXPECT_EQ(audioDecSendToIOP(&audioDec), 1024);
  EXPECT_EQ(audioDec.totalBytesSent, kRing);
  EXPECT_TRUE(audioDecIsPreset(&audioDec));
  feed(4096);
  EXPECT_EQ(audioDecSendToIOP(&audioDec), 0) << "filled once: nothing more until it plays";
  // What the IOP ring holds: the bytes in order.
  const std::vector<uint8_t> expected = sound(kRing);
  const uint8_t* iop = iopMemoryPointer(static_cast<uint32_t>(audioDec.iopBuff), kRing);
  ASSERT_NE(iop, nullptr);
  EXPECT_EQ(std::memcmp(iop, expected.data(), 1023), 0);
}

TEST_F(AudioDecoder, WhilePlayingTheFreeAreaLiesBehindThePlayPositionLessAKilobyte) {
  ASSERT_EQ(packet(header(0)), 1);
  audioDec.iopPausePos = 4096;
  audioDecResume(&audioDec);
  EXPECT_EQ(iopSdrState().reached, static_cast<uint32_t>(audioDec.iopBuff) + 4096);
  audioDec.iopLastPos = 20480;
  int pd0, d0, pd1, d1;
  EXPECT_EQ(iopGetArea(&audioDec, &pd0, &d0, &pd1, &d1), 7168);
  EXPECT_EQ(pd0, audioDec.iopBuff + 20480);
  EXPECT_EQ(d0, 4096);
  EXPECT_EQ(pd1, audioDec.iopBuff);
  EXPECT_EQ(d1, 3072);
  // Sent up to half a kilobyte short of the kilobyte kept before the
  // position: less than a kilobyte free, nothing moves.
  audioDec.iopLastPos = 4096 - 1024 - 512;
  EXPECT_EQ(iopGetArea(&audioDec, &pd0, &d0, &pd1, &d1), 0);
  feed(8192);
  EXPECT_EQ(audioDecSendToIOP(&audioDec), 0);
  // The sound sent fills the area in up to three pieces.
  audioDec.iopLastPos = 20480;
  audioDec.put = AU_BUFF_SIZE - 1024;  // the held bytes wrap the main ring
  audioDec.count = 4096;
  EXPECT_EQ(audioDecSendToIOP(&audioDec), 4096);
  EXPECT_EQ(audioDec.iopLastPos, 24576 % kRing);
  EXPECT_EQ(audioDec.count, 0);
}

TEST_F(AudioDecoder, APauseRecordsWhereTheProcessorStoppedAndTheResumeStartsThere) {
  ASSERT_EQ(packet(header(0)), 1);
  audioDecStart(&audioDec);
  EXPECT_EQ(audioDec.state, AU_STATE_PLAYING);
  // Five blocks of 256 frames and a bit: the sixth block (5,120) plays.
  host::clockAdvance(host::kClockNsPerSecond * (5 * 256 + 100) / 48000);
  audioDecPause(&audioDec);
  EXPECT_EQ(audioDec.state, AU_STATE_PAUSED);
  EXPECT_EQ(audioDec.iopPausePos, 5 * 1024);
  EXPECT_FALSE(iopSdrState().transferring);
  EXPECT_EQ(iopSdrState().volumeLeft, 0);
  EXPECT_TRUE(iopSdrState().areaSilent) << "the input area cleared";
  audioDecResume(&audioDec);
  EXPECT_EQ(iopSdrState().reached, static_cast<uint32_t>(audioDec.iopBuff) + 5 * 1024);
  EXPECT_TRUE(iopSdrState().transferring);
}

TEST_F(AudioDecoder, TheInputVolumeFollowsTheMusicVolumeTimesOnePointOne) {
  const struct {
    int music, volume;
  } cases[] = {{0, 0}, {50, 9010}, {90, 16219}, {91, 16383}, {100, 16383}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.music);
    QuimblesApplicationSettings::instance()->setVolumeMusic(c.music);
    audioDecResume(&audioDec);
    EXPECT_EQ(iopSdrState().volumeLeft, c.volume);
    EXPECT_EQ(iopSdrState().volumeRight, c.volume);
  }
}

TEST_F(AudioDecoder, ThePreloadedSoundIsHeardFromTheStartSampleForSample) {
  Sound heard;
  ASSERT_EQ(packet(header(0)), 1);
  feed(kRing, 3);
  ASSERT_EQ(audioDecSendToIOP(&audioDec), kRing);
  audioDecStart(&audioDec);
  const uint64_t start = host::clockNow() * 48 / 1000000;
  host::clockAdvance(host::kClockNsPerSecond / 10);  // 4,800 frames: 18.75 of the ring's 24 blocks
  iopAudioMixToNow();
  const std::vector<uint8_t> bytes = sound(kRing, 3);
  // Frame f of block b: left from the block's first half, right from its second.
  const std::vector<int16_t>& s = heard.samples();
  ASSERT_GE(heard.first(), 0u);
  ASSERT_LE(heard.first(), start);
  const size_t at = static_cast<size_t>(start - heard.first());
  ASSERT_GE(s.size() / 2, at + 4800);
  for (int f = 0; f < 4800; ++f) {
    const int block = f / 256, k = f % 256;
    const uint8_t* b = bytes.data() + block * 1024;
    const int16_t left = static_cast<int16_t>(b[2 * k] | b[2 * k + 1] << 8);
    const int16_t right = static_cast<int16_t>(b[512 + 2 * k] | b[512 + 2 * k + 1] << 8);
    ASSERT_EQ(s[2 * (at + f)], left) << f;
    ASSERT_EQ(s[2 * (at + f) + 1], right) << f;
  }
}

// ---- the driver ---------------------------------------------------------------------------------

TEST_F(AudioDecoder, TheDriverRefusesWhatItDoesNotServe) {
  const uint32_t ring = static_cast<uint32_t>(audioDec.iopBuff);
  const struct {
    const char* what;
    int answer;
  } cases[] = {
      {"an unknown command", sceSdRemote(1, 0x8020, 0, 0)},
      {"a volume over 0x3FFF", sceSdRemote(1, 0x8010, 0x0F80, 0x4000)},
      {"another parameter", sceSdRemote(1, 0x8010, 0x0F81, 100)},
      {"another channel", sceSdRemote(1, 0x80E0, 1, 0x13, static_cast<int>(ring), kRing, static_cast<int>(ring))},
      {"another mode", sceSdRemote(1, 0x80E0, 0, 0x10, static_cast<int>(ring), kRing, static_cast<int>(ring))},
      {"a ring under a kilobyte", sceSdRemote(1, 0x80E0, 0, 0x13, static_cast<int>(ring), 1000, static_cast<int>(ring))},
      {"a ring outside IOP memory", sceSdRemote(1, 0x80E0, 0, 0x13, 0x1FF000, 0x2000, 0x1FF000)},
      {"a start outside the ring", sceSdRemote(1, 0x80E0, 0, 0x13, static_cast<int>(ring), kRing,
                                               static_cast<int>(ring) + kRing)},
      {"a write outside the input area", sceSdRemote(1, 0x80D0, 0, 0, audioDec.iopZero, 0x4700, 0x200)},
      {"a write below it", sceSdRemote(1, 0x80D0, 0, 0, audioDec.iopZero, 0x3F00, 0x200)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.answer, -1) << c.what;
  EXPECT_FALSE(iopSdrState().transferring);
  EXPECT_EQ(sceSdRemote(1, 0x80D0, 0, 0, audioDec.iopZero, 0x4400, 0x400), 0x400) << "inside: taken";
  // Before the driver is loaded, nothing reaches it.
  drivertest::resetConsole();
  sceSdRemoteInit();
  EXPECT_EQ(sceSdRemote(1, 0x8010, 0x0F80, 100), -1);
}

TEST_F(AudioDecoder, AfterAStopTheProcessorLoopsItsInputAreaUntilItIsCleared) {
  Sound heard;
  QuimblesApplicationSettings::instance()->setVolumeMusic(100);
  ASSERT_EQ(packet(header(0)), 1);
  feed(kRing, 5);
  ASSERT_EQ(audioDecSendToIOP(&audioDec), kRing);
  audioDecStart(&audioDec);
  host::clockAdvance(host::kClockNsPerSecond * (3 * 256) / 48000);  // three blocks
  // Stopped without clearing: the last two blocks it took play on and on.
  sceSdRemote(1, 0x80E0, 0, 2);
  const size_t stoppedAt = heard.samples().size() / 2;
  host::clockAdvance(host::kClockNsPerSecond * (5 * 256) / 48000);
  iopAudioMixToNow();
  const std::vector<int16_t>& s = heard.samples();
  ASSERT_GE(s.size() / 2, stoppedAt + 1024);
  for (size_t f = stoppedAt; f < stoppedAt + 512; ++f) EXPECT_EQ(s[2 * f], s[2 * (f + 512)]) << f;
  bool sounding = false;
  for (size_t f = stoppedAt; f < stoppedAt + 1024; ++f) sounding = sounding || s[2 * f] != 0;
  EXPECT_TRUE(sounding);
  // The pause's 2,048 zero bytes silence it.
  audioDecPause(&audioDec);
  const size_t clearedAt = heard.samples().size() / 2;
  host::clockAdvance(host::kClockNsPerSecond / 10);
  iopAudioMixToNow();
  for (size_t f = clearedAt; f < heard.samples().size() / 2; ++f) ASSERT_EQ(heard.samples()[2 * f], 0) << f;
}

}  // namespace
