// The audio module's streams through raw remote calls: the ring and its
// write address, copies that wrap, play at the item's rate, underruns, the
// end of data (code 40), the purge (code 47), markers, the status bits, and
// a bad item header.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "HostClock.h"
#include "SoundTools.h"
#include "eekernel.h"
#include "eesif.h"
#include "iopaudio.h"
#include "iopmemory.h"

namespace {

constexpr uint32_t kBatchComplete = 2, kAssertFailed = 4;
constexpr uint32_t kChunk = 2048, kChunks = 12, kRing = kChunk * 5;
constexpr int32_t kHandle = 8 + 3;  // slot 3

class Sink : public IopAudioSink {
 public:
  void audioFrames(const int16_t* interleaved, int frames) override {
    samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
  }
  std::vector<int16_t> samples;
};

class IopAudioStream : public testing::Test {
 protected:
  void SetUp() override {
    host::clockResetForTest();
    iopAudioResetForTest();
    ASSERT_GT(sceSifLoadModule("host0:iop/modules/ZAudio.irx", 0, nullptr), 0);
    ASSERT_EQ(sceSifBindRpc(&client, kZAudioServerId, 0), 0);
    alignas(64) uint8_t req[16] = {12, 0, 0, 0, 4, 0, 2, 8, 0x01, 0x11, 0x01, 0x00};
    ASSERT_EQ(sceSifCallRpc(&client, 12, 0, req, 16, nullptr, 0, nullptr, nullptr), 0);
    buffer = sceSifAllocIopHeap(kChunk * kChunks);
    source = sceSifAllocIopHeap(65536);
    iopAudioAddSink(&sink);
  }
  void TearDown() override {
    iopAudioRemoveSink(&sink);
    sceSifFreeIopHeap(buffer);
    sceSifFreeIopHeap(source);
  }
  uint32_t batch(std::vector<uint32_t> words) {
    words.push_back(51);
    alignas(64) uint8_t req[2048] = {};
    std::memcpy(req, words.data(), 4 * words.size());
    const int size = static_cast<int>((4 * words.size() + 15) & ~size_t{15});
    alignas(64) uint8_t reply[384] = {};
    if (sceSifCallRpc(&client, 50, 0, req, size, reply, 352, nullptr, nullptr) < 0) return 0xFFFFFFFF;
    std::memcpy(status, reply, sizeof status);
    return status[49];
  }
  static uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }
  // Creates the stream: 2048-byte chunks, 12 chunks, volume 127, centred.
  uint32_t create(int32_t handle = kHandle) {
    return batch({37, u(handle), buffer, kChunk, kChunks, 0, 0, 0x00007F40, 0x0000007F, 0});  // key 64, velocity 127, pan 0; volume 127
  }
  // Copies n bytes of `bytes` (from offset at) into the ring through the
  // source area, at the module's write address.
  uint32_t copy(const soundtools::Bytes& bytes, size_t at, uint32_t n, bool first) {
    EXPECT_TRUE(iopMemoryWrite(source, bytes.data() + at, n));
    return batch({39, u(kHandle), source, writeAddress(), first ? 1u : 0u, n});
  }
  int8_t playBlock() const { return static_cast<int8_t>(status[71 + 3] & 0xFF); }
  uint32_t writeAddress() const { return status[71 + 3] >> 8; }
  uint8_t formatByte() const { return reinterpret_cast<const uint8_t*>(status)[316 + 3]; }
  uint16_t marker() const {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(status);
    return static_cast<uint16_t>(b[324 + 6] | b[324 + 7] << 8);
  }
  uint32_t underruns() const { return status[55 + 3]; }
  // Advances the virtual clock by ms and asks for the status.
  void wait(int ms) {
    host::clockAdvance(static_cast<uint64_t>(ms) * 1000000ull);
    batch({});
  }

  SifRpcClientData_t client{};
  uint32_t status[88] = {};
  uint32_t buffer = 0, source = 0;
  Sink sink;
};

// A mono item of n frames of a 1 kHz sine at rate kHz with the markers.
soundtools::Bytes sineItem(int rateKHz, int frames, const std::vector<soundtools::StreamMarkerSpec>& markers = {}) {
  return soundtools::writeStreamItem(rateKHz, {soundtools::sine(1000, rateKHz * 1000, frames, 12000)}, markers);
}

TEST_F(IopAudioStream, ReportsItsRingAndPlaysAnItemAtItsRateThenEnds) {
  EXPECT_EQ(create(), kBatchComplete);
  EXPECT_EQ(playBlock(), -1);
  EXPECT_EQ(writeAddress(), buffer);  // the ring's start
  EXPECT_EQ(formatByte(), 0);
  // 24 kHz mono, 0.25 s: 6000 frames = 215 blocks (16 + 3440 bytes).
  const soundtools::Bytes item = sineItem(24, 6000, {{0, 1, 10}, {3000, 3, 90}});
  ASSERT_EQ(item.size(), 32u + 215 * 16);
  EXPECT_EQ(copy(item, 0, 2048, true), kBatchComplete);
  EXPECT_EQ(writeAddress(), buffer + 2048);
  EXPECT_EQ(playBlock(), 0);
  EXPECT_EQ(copy(item, 2048, static_cast<uint32_t>(item.size()) - 2048, false), kBatchComplete);
  wait(1);
  EXPECT_EQ(formatByte() & 0x3F, 24);  // the header has been played
  EXPECT_EQ(formatByte() & 0x80, 0);   // mono
  EXPECT_NE(formatByte() & 0x40, 0);   // unplayed data
  EXPECT_EQ(marker(), 0x010A);         // channel 1, value 10 at frame 0
  const size_t from = sink.samples.size() / 2;
  wait(149);
  EXPECT_EQ(marker(), 0x035A);  // the second marker, met at 125 ms
  EXPECT_EQ(playBlock(), 1);
  // Code 40: the data ends where it was written; the play block turns -1
  // once it has played, and the output was the sine's 1 kHz.
  EXPECT_EQ(batch({40, u(kHandle)}), kBatchComplete);
  wait(150);
  EXPECT_EQ(playBlock(), -1);
  EXPECT_EQ(formatByte() & 0x40, 0);
  EXPECT_EQ(underruns(), 0u);
  int crossings = 0;
  const size_t to = sink.samples.size() / 2;
  for (size_t f = from + 1; f < to && f < from + 9600; ++f)
    crossings += sink.samples[2 * (f - 1)] < 0 && sink.samples[2 * f] >= 0;
  EXPECT_NEAR(crossings, 200, 3);  // 0.2 s of 1 kHz
}

TEST_F(IopAudioStream, CopiesWrapAtTheRingsEndAndUnderrunsAreCounted) {
  create();
  const soundtools::Bytes item = sineItem(48, 28 * 1000);  // 16,016 bytes, 0.58 s
  copy(item, 0, 9008, true);
  wait(100);  // 4800 frames: 2752 bytes played
  ASSERT_GE(playBlock(), 1);
  // 2000 more bytes run past the ring's end (10240) and wrap to its start.
  EXPECT_EQ(copy(item, 9008, 2000, false), kBatchComplete);
  EXPECT_EQ(writeAddress(), buffer + (9008 + 2000 - kRing));
  const uint8_t* ring = iopMemoryPointer(buffer, kRing);
  EXPECT_EQ(std::memcmp(ring, item.data() + kRing, 11008 - kRing), 0);
  EXPECT_EQ(std::memcmp(ring + 9008, item.data() + 9008, kRing - 9008), 0);
  // A copy that would overwrite unplayed data, or not at the write address,
  // is refused.
  EXPECT_EQ(copy(item, 11008, 5000, false), kBatchComplete | kAssertFailed);
  EXPECT_EQ(batch({39, u(kHandle), source, buffer, 0, 16}), kBatchComplete | kAssertFailed);
  wait(400);  // everything written has played: the stream underruns
  EXPECT_NE(playBlock(), -1);
  EXPECT_EQ(underruns(), 1u);
  EXPECT_EQ(formatByte() & 0x40, 0);
  copy(item, 11008, 2000, false);
  wait(100);
  EXPECT_EQ(underruns(), 2u);
}

TEST_F(IopAudioStream, PurgeStopsAtOncePauseHoldsAndDestroyFreesTheSlot) {
  create();
  const soundtools::Bytes item = sineItem(48, 28 * 400);
  copy(item, 0, 4000, true);
  wait(20);
  EXPECT_NE(playBlock(), -1);
  EXPECT_EQ(batch({45, u(-1)}), kBatchComplete);  // pause all
  const uint32_t at = status[71 + 3];
  wait(50);
  EXPECT_EQ(status[71 + 3], at);  // held
  EXPECT_EQ(batch({46, u(kHandle)}), kBatchComplete);
  EXPECT_EQ(batch({47, u(kHandle)}), kBatchComplete);
  EXPECT_EQ(playBlock(), -1);
  EXPECT_EQ(formatByte() & 0x40, 0);
  const uint32_t write = writeAddress();
  EXPECT_EQ(write, buffer + 4000);  // the write position stays
  // A new item plays from there.
  copy(item, 0, 2048, true);
  EXPECT_EQ(playBlock(), 1);
  EXPECT_EQ(batch({38, u(kHandle)}), kBatchComplete);
  EXPECT_EQ(status[71 + 3], 0xFFu);
  EXPECT_EQ(batch({42, u(kHandle), 100}), kBatchComplete | kAssertFailed);  // gone
  EXPECT_EQ(create(8 * 7 + 3), kBatchComplete);  // the slot again, a new handle
}

TEST_F(IopAudioStream, ABadItemHeaderPlaysSilenceAndIsReported) {
  create();
  soundtools::Bytes item = sineItem(24, 2800);
  item[0] = 'X';
  EXPECT_EQ(copy(item, 0, static_cast<uint32_t>(item.size()), true), kBatchComplete);
  const size_t from = sink.samples.size();
  batch({40, u(kHandle)});
  host::clockAdvance(200 * 1000000ull);
  EXPECT_EQ(batch({}), kBatchComplete | kAssertFailed);  // met while playing
  EXPECT_EQ(playBlock(), -1);  // the bytes still pass and end
  for (size_t i = from; i < sink.samples.size(); ++i) ASSERT_EQ(sink.samples[i], 0) << i;
}

TEST_F(IopAudioStream, StereoItemsKeepTheirChannelsAndMarkStereo) {
  create();
  const int frames = 24 * 100;
  const soundtools::Bytes item = soundtools::writeStreamItem(
      24, {soundtools::sine(500, 24000, frames, 12000), std::vector<int16_t>(static_cast<size_t>(frames), 0)}, {});
  copy(item, 0, static_cast<uint32_t>(item.size()), true);
  wait(1);
  EXPECT_EQ(formatByte() & 0xBF, 0x80 | 24);
  const size_t from = sink.samples.size() / 2;
  wait(80);
  double left = 0, right = 0;
  for (size_t f = from; f < sink.samples.size() / 2; ++f) {
    left += std::abs(sink.samples[2 * f]);
    right += std::abs(sink.samples[2 * f + 1]);
  }
  EXPECT_GT(left, 1000.0 * right + 1.0);
}

struct BadStream {
  const char* what;
  std::vector<uint32_t> words;
};

TEST_F(IopAudioStream, RecordsThatBreakTheRulesAreRefused) {
  create();
  const BadStream cases[] = {
      {"create of handle 0", {37, 0, buffer, kChunk, kChunks, 0, 0, 0, 0, 0}},
      {"create on a slot in use", {37, 8 * 5 + 3, buffer, kChunk, kChunks, 0, 0, 0, 0, 0}},
      {"create with 4 chunks", {37, 8 + 1, buffer, kChunk, 4, 0, 0, 0, 0, 0}},
      {"create with an odd count", {37, 8 + 1, buffer, kChunk, 7, 0, 0, 0, 0, 0}},
      {"create past its heap block", {37, 8 + 1, buffer, kChunk, 14, 0, 0, 0, 0, 0}},
      {"copy of no stream", {39, 8 + 2, source, buffer, 1, 16}},
      {"copy of 0 bytes", {39, u(kHandle), source, buffer, 1, 0}},
      {"copy from outside IOP memory", {39, u(kHandle), 0x300000, buffer, 1, 16}},
      {"volume 128", {42, u(kHandle), 128}},
      {"bend 8192", {41, u(kHandle), 8192}},
      {"azimuth 360", {44, u(kHandle), 360}},
      {"purge of handle -2", {47, u(-2)}},
  };
  for (const BadStream& c : cases) {
    EXPECT_EQ(batch(c.words), kBatchComplete | kAssertFailed) << c.what;
    EXPECT_EQ(batch({}), kBatchComplete) << c.what;
  }
  EXPECT_EQ(batch({42, u(-1), 64}), kBatchComplete);
}

}  // namespace
