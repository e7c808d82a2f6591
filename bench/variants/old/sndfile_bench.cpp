// Reading a 1 MiB bank in 64 KiB pieces through the older builds' console
// file (open, reads, close, each polled with getStatus until complete, the
// console's no-wait polls included) against plain read() calls of the same
// pieces from the same file, in the same run. The file is written once into
// a temporary data root and read from the page cache by both sides.
//
//   PlainRead64K   open(), read() of 64 KiB until the end, close()
//   SonyPS2File64K the same through SndLibFileSonyPS2
// Goal: the console file takes at most twice the plain read's time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Goals.h"
#include "HostFiles.h"
#include "SndLibFileSonyPS2.h"

namespace {

using ZAudio::SndLibFile;

constexpr int kBankBytes = 1 << 20;
constexpr int kPiece = 64 << 10;

struct Fixture {
  std::string dir;
  std::string hostPath;
  std::vector<uint8_t> buffer;

  Fixture() : buffer(kPiece) {
    char pattern[] = "/tmp/sndfile-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dir = pattern;
    if (::mkdir((dir + "/SOUND").c_str(), 0755) != 0) std::abort();
    hostPath = dir + "/SOUND/Bank.bnk";
    std::vector<uint8_t> bytes(kBankBytes);
    for (int i = 0; i < kBankBytes; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    // The game's data is at rest while it plays: the folders' times are set
    // back past the host's two-second window in which a folder just changed
    // is listed anew on every case-blind look-up.
    const struct timeval past[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    if (::utimes((dir + "/SOUND").c_str(), past) != 0 || ::utimes(dir.c_str(), past) != 0) std::abort();
    host::filesSetDataRoot(dir.c_str());
  }
  ~Fixture() {
    std::remove(hostPath.c_str());
    ::rmdir((dir + "/SOUND").c_str());
    ::rmdir(dir.c_str());
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void complete(SndLibFile& f) {
  long ret = 0;
  while (f.getStatus(&ret) == SndLibFile::SNDLIB_FILE_STATUS_PENDING) {
  }
}

void BM_PlainRead64K(benchmark::State& state) {
  Fixture& fx = fixture();
  for (auto _ : state) {
    const int fd = ::open(fx.hostPath.c_str(), O_RDONLY);
    long total = 0;
    for (ssize_t n; (n = ::read(fd, fx.buffer.data(), kPiece)) > 0;) total += n;
    ::close(fd);
    if (total != kBankBytes) state.SkipWithError("short plain read");
    benchmark::DoNotOptimize(fx.buffer.data());
  }
}
BENCHMARK(BM_PlainRead64K)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SonyPS2File64K(benchmark::State& state) {
  Fixture& fx = fixture();
  for (auto _ : state) {
    SndLibFileSonyPS2 f;
    f.open("bank.bnk", SndLibFile::SNDLIB_FILE_MODE_READ);
    complete(f);
    long total = 0;
    for (int at = 0; at < kBankBytes; at += kPiece) {
      f.read(fx.buffer.data(), kPiece, SndLibFile::SNDLIB_FILE_BUFFER_TYPE_NORMAL);
      long ret = 0;
      while (f.getStatus(&ret) == SndLibFile::SNDLIB_FILE_STATUS_PENDING) {
      }
      total += ret;
    }
    f.close();
    complete(f);
    if (total != kBankBytes) state.SkipWithError("short console read");
    benchmark::DoNotOptimize(fx.buffer.data());
  }
}
BENCHMARK(BM_SonyPS2File64K)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCH_GOAL("console file / plain read, 1 MiB in 64 KiB", bench::timeRatio("BM_SonyPS2File64K", "BM_PlainRead64K"),
           bench::atMost(2));

BENCH_GOALS_MAIN();
