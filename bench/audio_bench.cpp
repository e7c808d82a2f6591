// The audio module's hot paths against plain baselines in the same run.
//
//   MixOneSecond48Voices   the module mixes one second (48,000 frames) of 48
//                          looping voices of the demo's front-end bank at
//                          different keys, no effect: ADPCM decoding,
//                          resampling, envelopes and gains included
//   PlainSum48Voices       a plain loop over the same samples, decoded in
//                          advance, at the same steps and gains: the floor
//   MixOverPlain           both, alternating; "ratio" is mixing time over the
//                          plain loop's (goal: at most 12)
//   Decode60s              60 s of 48 kHz ADPCM blocks decoded
//   Memcpy60s              memcpy of the decoded 16-bit output
//   DecodeOverMemcpy       both, alternating; "ratio" (goal: at most 32)
//
// The goals are declared beside their benchmarks (BENCH_GOAL; Goals.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Goals.h"
#include "HostClock.h"
#include "SoundTools.h"
#include "eesif.h"
#include "iopadpcm.h"
#include "iopaudio.h"
#include "iopmemory.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Mixer {
  SifRpcClientData_t client{};
  std::vector<std::vector<int16_t>> pcm;  // per voice: its sample, decoded
  std::vector<uint32_t> steps;
  std::vector<int32_t> gainL, gainR;

  void send(std::vector<uint32_t> words) {
    words.push_back(51);
    alignas(64) uint8_t req[2048] = {};
    std::memcpy(req, words.data(), 4 * words.size());
    alignas(64) uint8_t reply[384];
    sceSifCallRpc(&client, 50, 0, req, static_cast<int>((4 * words.size() + 15) & ~size_t{15}), reply, 352, nullptr,
                  nullptr);
  }

  Mixer() {
    host::clockResetForTest();
    iopAudioResetForTest();
    sceSifLoadModule("host0:iop/modules/ZAudio.irx", 0, nullptr);
    sceSifBindRpc(&client, kZAudioServerId, 0);
    alignas(64) uint8_t init[16] = {12, 0, 0, 0, 4, 0, 2, 8, 0x01, 0x11, 0x01, 0x00};
    sceSifCallRpc(&client, 12, 0, init, 16, nullptr, 0, nullptr, nullptr);
    const soundtools::Bank bank = soundtools::frontEndBank();
    const soundtools::Bytes image = soundtools::writeBank(bank);
    const uint32_t block = soundtools::bankDataBlockSize(bank);
    const uint32_t buffer = sceSifAllocIopHeap(65536);
    iopMemoryWrite(buffer, image.data(), block);
    send({8, 1, block, buffer});
    iopMemoryWrite(buffer, image.data() + block, static_cast<uint32_t>(image.size() - block));
    send({9, 1, static_cast<uint32_t>(image.size() - block), buffer, 10, 1, 0, 0});
    sceSifFreeIopHeap(buffer);
    // 48 voices: the looping sine and the hum, keys 48 to 71.
    for (uint32_t v = 0; v < 48; ++v) {
      const uint32_t patch = v % 2 ? 13 : 11;
      const uint32_t key = 48 + v / 2;
      send({1, 1, patch, 0x01000000u | (127u << 8) | key, 100, 0, v + 1});
      const auto& sample = bank.samples[patch].adpcm;
      pcm.push_back(soundtools::adpcmDecode(sample));
      const double rate = 22050.0 * std::pow(2.0, (static_cast<int>(key) - 60) / 12.0);
      steps.push_back(static_cast<uint32_t>(rate * 65536 / 48000));
      gainL.push_back(16000 + static_cast<int32_t>(v) * 10);
      gainR.push_back(15000 + static_cast<int32_t>(v) * 10);
    }
    host::clockAdvance(50 * 1000000ull);  // past the attacks
  }

  void mixSecond() { host::clockAdvance(1000000000ull); }

  int64_t plainSecond() {
    static int32_t out[2 * 48000];
    std::memset(out, 0, sizeof out);
    for (size_t v = 0; v < pcm.size(); ++v) {
      const std::vector<int16_t>& s = pcm[v];
      const size_t n = s.size();
      uint64_t pos = 0;
      const int32_t gl = gainL[v], gr = gainR[v];
      for (int i = 0; i < 48000; ++i) {
        const int32_t x = s[(pos >> 16) % n];
        out[2 * i] += (x * gl) >> 15;
        out[2 * i + 1] += (x * gr) >> 15;
        pos += steps[v];
      }
    }
    return out[4711];
  }
};

Mixer& mixer() {
  static Mixer m;
  return m;
}

void MixOneSecond48Voices(benchmark::State& state) {
  Mixer& m = mixer();
  for (auto _ : state) m.mixSecond();
}
BENCHMARK(MixOneSecond48Voices)->Unit(benchmark::kMillisecond);

void PlainSum48Voices(benchmark::State& state) {
  Mixer& m = mixer();
  for (auto _ : state) benchmark::DoNotOptimize(m.plainSecond());
}
BENCHMARK(PlainSum48Voices)->Unit(benchmark::kMillisecond);

void MixOverPlain(benchmark::State& state) {
  Mixer& m = mixer();
  double mixTime = 0, plainTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    m.mixSecond();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(m.plainSecond());
    auto t2 = Clock::now();
    mixTime += std::chrono::duration<double>(t1 - t0).count();
    plainTime += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = mixTime / plainTime;
}
BENCHMARK(MixOverPlain)->Unit(benchmark::kMillisecond);
BENCH_GOAL("mixing 48 voices / plain sum", bench::counter("MixOverPlain"), bench::atMost(12));

struct Blocks {
  soundtools::Bytes adpcm;
  std::vector<int16_t> out, copy;
  Blocks() {
    adpcm = soundtools::adpcmEncode(soundtools::sine(440, 48000, 48000 * 5, 12000));
    const soundtools::Bytes five = adpcm;
    for (int i = 1; i < 12; ++i) adpcm.insert(adpcm.end(), five.begin(), five.end());  // 60 s
    out.resize(adpcm.size() / 16 * 28);
    copy.resize(out.size());
  }
  void decode() {
    AdpcmState s{0, 0};
    for (size_t b = 0; b < adpcm.size() / 16; ++b) adpcmDecodeBlock(&adpcm[16 * b], s, &out[28 * b]);
  }
  void memcopy() { std::memcpy(copy.data(), out.data(), 2 * out.size()); }
};

Blocks& blocks() {
  static Blocks b;
  return b;
}

void Decode60s(benchmark::State& state) {
  for (auto _ : state) {
    blocks().decode();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Decode60s)->Unit(benchmark::kMillisecond);

void Memcpy60s(benchmark::State& state) {
  for (auto _ : state) {
    blocks().memcopy();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memcpy60s)->Unit(benchmark::kMillisecond);

void DecodeOverMemcpy(benchmark::State& state) {
  Blocks& b = blocks();
  double decodeTime = 0, copyTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    b.decode();
    benchmark::ClobberMemory();
    auto t1 = Clock::now();
    b.memcopy();
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    decodeTime += std::chrono::duration<double>(t1 - t0).count();
    copyTime += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = decodeTime / copyTime;
}
BENCHMARK(DecodeOverMemcpy)->Unit(benchmark::kMillisecond);
BENCH_GOAL("ADPCM decoding / memcpy", bench::counter("DecodeOverMemcpy"), bench::atMost(32));

}  // namespace

BENCH_GOALS_MAIN()
