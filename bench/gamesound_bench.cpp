// Loading and unloading a level's sound package against plain baselines in
// the same run.
//
//   LoadUnloadLevelWad   GameSound::loadLevelWad then unloadLevelWad of a
//                        generated 3 MiB package: four banks (their samples
//                        into sound memory through the library's loader, in
//                        51,200-byte chunks) and 24 IOP files (copied into
//                        IOP memory), sized to fit both memories
//   PlainReadAndCopy     one read of the same file into a buffer and a
//                        memcpy of its bytes into IOP memory: the floor
//   WadOverPlain         both, alternating; "ratio" is the package's time
//                        over the floor's (goal: at most 3, BENCH_GOAL
//                        below; Goals.h)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GameSound.h"
#include "Goals.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "SndWad.h"
#include "SoundTools.h"
#include "ZCore.h"
#include "eesif.h"
#include "iopaudio.h"
#include "iopmemory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using soundtools::Bytes;

struct Package {
  fs::path root;
  fs::path file;
  size_t bytes = 0;

  Package() {
    root = fs::temp_directory_path() / ("gamesound_bench." + std::to_string(::getpid()));
    fs::create_directories(root / "levels" / "big");
    std::vector<std::pair<std::string, Bytes>> files;
    for (int b = 0; b < 4; ++b) {
      // One patch over a 420 KB sample.
      soundtools::Bank bank;
      soundtools::BankTimbre t;
      bank.timbres.push_back(t);
      soundtools::BankPatch p;
      p.layers.push_back(soundtools::BankLayer{0, 0, 127, 0, 127});
      bank.patches.push_back(p);
      bank.samples.push_back(
          soundtools::BankSample{22050, soundtools::adpcmEncode(soundtools::sine(200 + 50 * b, 22050, 26880 * 28, 9000))});
      files.emplace_back("bank" + std::to_string(b) + ".bnk", soundtools::writeBank(bank));
    }
    for (int i = 0; i < 24; ++i) {
      Bytes data(56 * 1024 + 16 * i, static_cast<uint8_t>(i));
      files.emplace_back("piece" + std::to_string(i) + (i % 3 == 0 ? ".zs" : i % 3 == 1 ? ".zm" : ".xfo"), data);
    }
    const Bytes image = soundtools::writeSwad(files);
    bytes = image.size();
    file = root / "levels" / "big" / "big.sad";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    host::filesSetDataRoot(root.c_str());
  }
  ~Package() { fs::remove_all(root); }
};

Package& package() {
  static Package p;
  return p;
}

void startSound() {
  static bool started = false;
  if (started) return;
  started = true;
  package();
  host::clockResetForTest();
  if (!GameSound::instance()->init()) std::fprintf(stderr, "sound start-up failed\n");
  // Once: what a load gives (every bank and IOP file must arrive).
  std::fflush(stdout);
  const int saved = dup(1);
  std::FILE* sink = std::fopen("/dev/null", "w");
  dup2(fileno(sink), 1);
  GameSound::instance()->loadLevelWad("big");
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::fclose(sink);
  const SndWad& wad = GameSound::instance()->getLevelWad();
  int loaded = 0;
  for (uint32_t i = 0; i < wad.GetFileCount(); ++i) loaded += wad.GetFileRuntimeReference(static_cast<int>(i)) != 0;
  std::fprintf(stderr, "package: %zu bytes, %d of %u files loaded, %u bytes of sound memory\n", package().bytes, loaded,
               wad.GetFileCount(), iopAudioSoundMemoryUsed());
  GameSound::instance()->unloadLevelWad();
}

double loadUnload() {
  startSound();
  // The load's lines ("Loading SWAD file: ...") go nowhere while it runs.
  std::fflush(stdout);
  const int saved = dup(1);
  std::FILE* sink = std::fopen("/dev/null", "w");
  dup2(fileno(sink), 1);
  const auto t0 = Clock::now();
  const bool ok = GameSound::instance()->loadLevelWad("big");
  GameSound::instance()->unloadLevelWad();
  const auto t1 = Clock::now();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::fclose(sink);
  if (!ok) std::fprintf(stderr, "the package did not load\n");
  return std::chrono::duration<double>(t1 - t0).count();
}

double plainReadAndCopy() {
  package();
  const auto t0 = Clock::now();
  std::FILE* f = std::fopen(package().file.c_str(), "rb");
  std::vector<uint8_t> buffer(package().bytes + 80);
  const size_t n = std::fread(buffer.data(), 1, package().bytes, f);
  std::fclose(f);
  uint32_t at = sceSifAllocIopHeap(static_cast<unsigned>(1024 * 1024));
  uint8_t* iop = iopMemoryPointer(at, 1024 * 1024);
  for (size_t done = 0; iop && done < n; done += 1024 * 1024)
    std::memcpy(iop, buffer.data() + done, n - done < 1024 * 1024 ? n - done : 1024 * 1024);
  sceSifFreeIopHeap(at);
  benchmark::DoNotOptimize(iop);
  const auto t1 = Clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

void LoadUnloadLevelWad(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(loadUnload());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(package().bytes));
}
BENCHMARK(LoadUnloadLevelWad)->UseManualTime()->Unit(benchmark::kMillisecond);

void PlainReadAndCopy(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(plainReadAndCopy());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(package().bytes));
}
BENCHMARK(PlainReadAndCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

void WadOverPlain(benchmark::State& state) {
  double wad = 0, plain = 0;
  for (auto _ : state) {
    wad += loadUnload();
    plain += plainReadAndCopy();
  }
  state.counters["ratio"] = wad / plain;
}
BENCHMARK(WadOverPlain)->Unit(benchmark::kMillisecond);
BENCH_GOAL("sound package load and unload / read and copy", bench::counter("WadOverPlain"), bench::atMost(3));

}  // namespace

BENCH_GOALS_MAIN()
