// The audio module's own checks, through raw remote calls: every record is
// checked before it does anything, and a rejected one sets IOP_ASSERT_FAILED
// in that reply only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "HostClock.h"
#include "SoundTools.h"
#include "eesif.h"
#include "iopaudio.h"
#include "iopmemory.h"
#include "iopsdrdrv.h"

namespace {

constexpr uint32_t kBatchComplete = 2, kAssertFailed = 4, kBankDma = 1;

class IopAudioModule : public testing::Test {
 protected:
  void SetUp() override {
    host::clockResetForTest();
    iopAudioResetForTest();
    ASSERT_GT(sceSifLoadModule("host0:iop/modules/ZAudio.irx", 0, nullptr), 0);
    ASSERT_EQ(sceSifBindRpc(&client, kZAudioServerId, 0), 0);
  }
  void TearDown() override {
    eeSifResetHeldForTest();  // no reboot left in progress or services down
    iopSdrResetForTest();
  }
  void init(uint16_t maxBanks = 4) {
    alignas(64) uint8_t req[16] = {12, 0, 0, 0, static_cast<uint8_t>(maxBanks), 0, 2, 8, 0x01, 0x11, 0x01, 0x00};
    ASSERT_EQ(sceSifCallRpc(&client, 12, 0, req, 16, nullptr, 0, nullptr, nullptr), 0);
  }
  // Sends the words (the marker added unless asked not to); returns the flags.
  uint32_t batch(std::vector<uint32_t> words, bool marker = true) {
    if (marker) words.push_back(51);
    alignas(64) uint8_t req[2048] = {};
    std::memcpy(req, words.data(), 4 * words.size());
    const int size = static_cast<int>((4 * words.size() + 15) & ~size_t{15});
    alignas(64) uint8_t reply[384] = {};
    if (sceSifCallRpc(&client, 50, 0, req, size, reply, 352, nullptr, nullptr) < 0) return 0xFFFFFFFF;
    std::memcpy(status, reply, sizeof status);
    return status[49];
  }
  static uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }

  SifRpcClientData_t client{};
  uint32_t status[88] = {};
};

TEST_F(IopAudioModule, RecordsBeforeInitialisationAreRefused) {
  EXPECT_EQ(batch({2, 5}), kBatchComplete | kAssertFailed);
  init();
  EXPECT_EQ(batch({2, 5}), kBatchComplete);
  EXPECT_EQ(batch({}), kBatchComplete);
}

// A reboot of the IOP stops the module: once loaded again after the
// start-up's re-initialisation it starts afresh, uninitialised, with no bank
// and no sound memory in use; the movie sound driver is forgotten too.
TEST_F(IopAudioModule, ARebootStopsTheModuleAndTheNextLoadStartsItAfresh) {
  init();
  ASSERT_EQ(batch({2, 5}), kBatchComplete);
  ASSERT_GT(sceSifLoadModule("host0:iop/modules/SDRDRV.IRX", 0, nullptr), 0);
  ASSERT_TRUE(iopSdrState().loaded);

  ASSERT_EQ(sceSifRebootIop("cdrom0:\\IOP\\MODULES\\IOPRP23.IMG;1"), 1);
  ASSERT_EQ(sceSifSyncIop(), 1);
  EXPECT_FALSE(iopSdrState().loaded);
  EXPECT_EQ(batch({2, 5}), 0xFFFFFFFFu);  // no server, and a binding of the old boot
  ASSERT_EQ(sceSifInitRpc(0), 0);
  ASSERT_EQ(sceSifLoadFileReset(), 0);
  ASSERT_GT(sceSifLoadModule("host0:iop/modules/ZAudio.irx", 0, nullptr), 0);
  ASSERT_EQ(sceSifBindRpc(&client, kZAudioServerId, 0), 0);
  EXPECT_EQ(batch({2, 5}), kBatchComplete | kAssertFailed);
  EXPECT_EQ(iopAudioBanksHeld(), 0);
  EXPECT_EQ(iopAudioSoundMemoryUsed(), 0u);
  init();
  EXPECT_EQ(batch({2, 5}), kBatchComplete);
}

TEST_F(IopAudioModule, EachBadRecordSetsTheFlagInItsReplyOnly) {
  init();
  const uint32_t heap = sceSifAllocIopHeap(64);
  const struct {
    const char* what;
    std::vector<uint32_t> words;
    bool marker;
  } cases[] = {
      {"unknown code", {13, 1, 1}, true},
      {"play of handle 0", {1, 1, 0, 0x7F7F0040, 0x0000007F, 0, 0}, true},
      {"play on no bank", {1, 1, 0, 0x7F7F0040, 0x0000007F, 0, 5}, true},
      {"stop of handle 0", {2, 0}, true},
      {"stop of handle -2", {2, u(-2)}, true},
      {"volume 200", {5, 1, 200}, true},
      {"bend 9000", {4, 1, 9000}, true},
      {"azimuth 360", {7, 1, 360}, true},
      {"bank data outside IOP memory", {8, 1, 100, 0x300000}, true},
      {"bank data of a wrong bank", {8, 1, 64, heap}, true},
      {"samples for no loading bank", {9, 1, 16, heap}, true},
      {"attach of no bank", {10, 1, 0, 0}, true},
      {"remove of no bank", {11, 3, 0, 0}, true},
      {"cross-fader on no bank", {14, 1, 1, heap}, true},
      {"sequence on no bank", {24, 1, heap, 1, 0, 0x7F7F0040, 0x7F, 0}, true},
      {"effect index 9", {34, 5, 0x00000040, 9}, true},
      {"effect type 38", {34, 38, 0x40, 0}, true},
      {"modify of a free effect", {36, 5, 0x40, 0}, true},
      {"purge of no stream", {47, 5}, true},
      {"stream on a buffer outside the heap", {37, 8, 0x300000, 2048, 6, 0, 0, 0x7F7F0040, 0x7F, 0}, true},
      {"init inside a batch", {12, 0x0200000C, 0x00011101}, true},
      {"record past the end", {2}, false},
      {"no marker", {2, 5}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(batch(c.words, c.marker), kBatchComplete | kAssertFailed) << c.what;
    EXPECT_EQ(batch({}), kBatchComplete) << c.what;
  }
  sceSifFreeIopHeap(heap);
  // A malformed call (size not a multiple of 16) is not answered at all.
  alignas(64) uint8_t req[32] = {51};
  alignas(64) uint8_t reply[384];
  EXPECT_LT(sceSifCallRpc(&client, 50, 0, req, 20, reply, 352, nullptr, nullptr), 0);
  EXPECT_LT(sceSifCallRpc(&client, 50, 0, req, 16, reply, 64, nullptr, nullptr), 0);
}

TEST_F(IopAudioModule, BankLoadsByDataSamplesAndAttachAndPlays) {
  init();
  const soundtools::Bank bank = soundtools::frontEndBank();
  const soundtools::Bytes image = soundtools::writeBank(bank);
  const uint32_t block = soundtools::bankDataBlockSize(bank);
  const uint32_t buffer = sceSifAllocIopHeap(32768);
  ASSERT_TRUE(iopMemoryWrite(buffer, image.data(), block));
  EXPECT_EQ(batch({8, 7, block, buffer}), kBatchComplete | kBankDma);
  EXPECT_EQ(batch({}), kBatchComplete);  // the flag is one reply's
  uint32_t sent = 0;
  const uint32_t total = static_cast<uint32_t>(image.size()) - block;
  while (sent < total) {
    const uint32_t n = total - sent < 20480 ? total - sent : 20480;
    ASSERT_TRUE(iopMemoryWrite(buffer, image.data() + block + sent, n));
    EXPECT_EQ(batch({9, 7, n, buffer}), kBatchComplete | kBankDma);
    sent += n;
  }
  EXPECT_EQ(batch({9, 7, 16, buffer}), kBatchComplete | kAssertFailed);  // more than the bank holds
  EXPECT_EQ(batch({1, 7, 11, 0x017F003C, 0x0000007F, 0, 1}), kBatchComplete | kAssertFailed);  // not attached
  EXPECT_EQ(batch({10, 7, 0, 0}), kBatchComplete);
  EXPECT_EQ(batch({1, 7, 11, 0x017F003C, 0x0000007F, 0, 1}), kBatchComplete);
  EXPECT_EQ(status[0], 1u);
  EXPECT_EQ(status[48], 1u);
  EXPECT_EQ(batch({1, 7, 99, 0x017F003C, 0x0000007F, 0, 2}), kBatchComplete | kAssertFailed);  // patch 99
  EXPECT_EQ(batch({2, u(-1)}), kBatchComplete);
  EXPECT_EQ(status[48], 0u);
  EXPECT_EQ(batch({11, 7, 0, 0}), kBatchComplete);
  EXPECT_EQ(iopAudioSoundMemoryUsed(), 0u);
  sceSifFreeIopHeap(buffer);
}

// A random pitch range above 16,384 can offset a note's rate below zero
// (r down to -R: f + (f / 2) x r / 8192). Such a note plays at 0 Hz: it
// holds its first sample, which for the sine is silence, and the octaves
// above the base key double nothing. The other notes sound.
TEST_F(IopAudioModule, ARandomPitchBelowZeroPlaysAtZeroHz) {
  struct Levels : IopAudioSink {
    void audioFrames(const int16_t* s, int frames) override {
      for (int i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    }
    int peak = 0;
  } levels;
  init();
  soundtools::Bank bank = soundtools::frontEndBank();
  const struct {
    int16_t range;
    uint8_t key;
  } cases[] = {{32767, 84}, {20000, 72}, {32767, 127}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << c.range << " key " << int{c.key});
    bank.timbres[soundtools::kPatchOneShot].rndPitchRange = c.range;
    const soundtools::Bytes image = soundtools::writeBank(bank);
    const uint32_t block = soundtools::bankDataBlockSize(bank);
    const uint32_t buffer = sceSifAllocIopHeap(static_cast<unsigned>(image.size()));
    ASSERT_TRUE(iopMemoryWrite(buffer, image.data(), static_cast<uint32_t>(image.size())));
    ASSERT_EQ(batch({8, 7, block, buffer}), kBatchComplete | kBankDma);
    ASSERT_EQ(batch({9, 7, static_cast<uint32_t>(image.size()) - block, buffer + block}), kBatchComplete | kBankDma);
    ASSERT_EQ(batch({10, 7, 0, 0}), kBatchComplete);
    iopAudioAddSink(&levels);
    int silent = 0, sounding = 0;
    for (uint32_t note = 1; note <= 64; ++note) {
      levels.peak = 0;
      ASSERT_EQ(batch({1, 7, soundtools::kPatchOneShot, 0x7F00u | c.key, 0x7F, 0, note}), kBatchComplete);
      host::clockAdvance(20 * 1000000ull);
      ASSERT_EQ(batch({2, u(-1)}), kBatchComplete);
      if (levels.peak < 64) ++silent;
      if (levels.peak > 4000) ++sounding;
    }
    iopAudioRemoveSink(&levels);
    EXPECT_GT(silent, 0);
    EXPECT_GT(sounding, 0);
    EXPECT_EQ(batch({11, 7, 0, 0}), kBatchComplete);
    sceSifFreeIopHeap(buffer);
  }
}

// Keeps the frames the module mixes.
class KeepSink : public IopAudioSink {
 public:
  void audioFrames(const int16_t* interleaved, int frames) override {
    samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
  }
  std::vector<int16_t> samples;
};

// Unheard (no sink, no effect), the module moves its voices on through their
// samples without summing them: a sink that joins midway hears exactly what
// one listening from the start hears from then on. The notes cover slow and
// fast steps (many blocks a millisecond), a bend, a note that ends in the
// middle of a millisecond and one released, looping samples and samples
// that end.
TEST_F(IopAudioModule, ASinkJoiningMidwayHearsWhatOneListeningAllAlongHears) {
  const soundtools::Bank banks[] = {soundtools::frontEndBank(), soundtools::ambienceBank()};
  auto run = [&](bool fromStart, int joinMs) {
    host::clockResetForTest();
    iopAudioResetForTest();
    EXPECT_GT(sceSifLoadModule("host0:iop/modules/ZAudio.irx", 0, nullptr), 0);
    EXPECT_EQ(sceSifBindRpc(&client, kZAudioServerId, 0), 0);
    init();
    const uint32_t buffer = sceSifAllocIopHeap(32768);
    for (uint32_t handle : {7u, 8u}) {
      const soundtools::Bank& bank = banks[handle - 7];
      const soundtools::Bytes image = soundtools::writeBank(bank);
      const uint32_t block = soundtools::bankDataBlockSize(bank);
      EXPECT_TRUE(iopMemoryWrite(buffer, image.data(), block));
      batch({8, handle, block, buffer});
      for (uint32_t sent = block; sent < image.size();) {
        const uint32_t n = static_cast<uint32_t>(image.size() - sent < 20480 ? image.size() - sent : 20480);
        EXPECT_TRUE(iopMemoryWrite(buffer, image.data() + sent, n));
        batch({9, handle, n, buffer});
        sent += n;
      }
      EXPECT_EQ(batch({10, handle, 0, 0}), kBatchComplete);
    }
    sceSifFreeIopHeap(buffer);
    KeepSink sink;
    if (fromStart) iopAudioAddSink(&sink);
    // A play record's key, velocity, pan and looping bytes.
    auto note = [](uint32_t key, uint32_t velocity, int32_t pan, uint32_t looping) {
      return key | velocity << 8 | (static_cast<uint32_t>(pan) & 0xFF) << 16 | looping << 24;
    };
    // Handles 1-6: keys 60, 127 (the fastest step), 20, 80, 48 and 69,
    // looping or not.
    batch({1, 7, soundtools::kPatchTestSine, note(60, 127, 0, 1), 0x7F, 0, 1, 1, 7, soundtools::kPatchOneShot,
           note(127, 127, -40, 0), 0x60, 0, 2, 1, 7, soundtools::kPatchHum, note(20, 90, 30, 1), 0x7F, 0, 3});
    size_t joinFrame = 0;
    for (int ms = 0; ms < 1000; ms += 50) {
      if (ms == joinMs) {
        iopAudioMixToNow();
        joinFrame = sink.samples.size() / 2;
        if (!fromStart) iopAudioAddSink(&sink);
      }
      if (ms == 150) batch({4, 1, 6000});  // a bend
      if (ms == 200)
        batch({1, 8, 0, note(80, 127, 0, 1), 0x7F, 0, 4, 1, 7, soundtools::kPatchOneShot, note(48, 127, 0, 0), 0x7F, 0, 5});
      if (ms == 400) batch({3, 4});  // released
      if (ms == 450) batch({1, 7, soundtools::kPatchVelocitySplit, note(69, 80, 0, 1), 0x7F, 0, 6});
      // Once a millisecond and a half longer: the mixing stops inside one.
      host::clockAdvance(50 * 1000000ull + (ms == 300 ? 1500000ull : 0));
    }
    batch({2, u(-1)});
    host::clockAdvance(300 * 1000000ull);
    iopAudioRemoveSink(&sink);
    EXPECT_EQ(joinFrame, fromStart ? static_cast<size_t>(joinMs) * 48 + (joinMs > 300 ? 72 : 0) : 0u);
    return sink.samples;
  };
  for (int joinMs : {100, 350, 600}) {
    SCOPED_TRACE(joinMs);
    const std::vector<int16_t> all = run(true, joinMs);
    const std::vector<int16_t> joined = run(false, joinMs);
    const size_t from = 2 * (static_cast<size_t>(joinMs) * 48 + (joinMs > 300 ? 72 : 0));
    ASSERT_EQ(all.size(), from + joined.size());
    size_t loud = 0;
    for (int16_t v : joined) loud += v > 1000 || v < -1000;
    EXPECT_GT(loud, joined.size() / 4) << "the notes sound after the join";
    EXPECT_TRUE(std::equal(joined.begin(), joined.end(), all.begin() + static_cast<std::ptrdiff_t>(from)));
  }
}

TEST_F(IopAudioModule, StatusCarriesTheVirtualMilliseconds) {
  init();
  host::clockAdvance(1234 * 1000000ull);
  batch({});
  EXPECT_EQ(status[54], 1234u);
  EXPECT_EQ(status[71] & 0xFF, 0xFFu);  // no stream plays
}

}  // namespace
