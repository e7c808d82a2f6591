// Reading a whole file through the asynchronous file system against plain
// read() calls of 8 KiB, same 64 MiB file, same destination buffer, in the
// same run. The file is written once into a temporary data root and read
// from the page cache by both sides.
//
//   PlainRead8K     open(), read() of 8 KiB until the end, close()
//   AsyncFileSystem open, one read of the whole file, close, each polled
//                   with getStatus until complete; between two polls the
//                   main thread either sleeps 100 us (/poll:1, like a game
//                   that does other work between polls) or only yields
//                   (/poll:0, a tight loop that competes with the worker
//                   for the kernel's lock on every poll)
//   AsyncOverPlain  both, alternating, each iteration; the counter "ratio"
//                   is the file system's throughput over the plain read's
//                   (goal: at least 0.7 with the game-like poll, BENCH_GOAL
//                   below; Goals.h tells how goals are reported)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "AsyncFileSystem.h"
#include "Goals.h"
#include "HostFiles.h"

namespace {

constexpr size_t kFileBytes = size_t{64} << 20;
constexpr size_t kPlainChunk = 8192;

struct Fixture {
  std::string dir;
  std::string hostPath;
  unsigned char* buffer = nullptr;

  Fixture() {
    char pattern[] = "/tmp/asyncfs-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dir = pattern;
    hostPath = dir + "/Stream.bin";
    buffer = static_cast<unsigned char*>(std::aligned_alloc(64, kFileBytes));
    if (!buffer) std::abort();
    for (size_t i = 0; i < kFileBytes; ++i) buffer[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, buffer, kFileBytes) != static_cast<ssize_t>(kFileBytes)) std::abort();
    ::close(fd);
    host::filesSetDataRoot(dir.c_str());
  }
  ~Fixture() {
    std::remove(hostPath.c_str());
    ::rmdir(dir.c_str());
    std::free(buffer);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void plainRead(Fixture& f) {
  const int fd = ::open(f.hostPath.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  size_t done = 0;
  for (;;) {
    const ssize_t n = ::read(fd, f.buffer + done, kPlainChunk);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (done != kFileBytes) std::abort();
}

int waitFor(AsyncFileSystem& afs, int op, bool sleepBetweenPolls) {
  while (afs.getStatus(op) == AsyncFileSystem::FILEOP_STATUS_BUSY) {
    if (sleepBetweenPolls) std::this_thread::sleep_for(std::chrono::microseconds(100));
    else std::this_thread::yield();
  }
  const int value = afs.getReturnValue(op);
  afs.releaseFileOp(op);
  return value;
}

void asyncRead(Fixture& f, bool sleepBetweenPolls) {
  AsyncFileSystem& afs = AsyncFileSystem::instance();
  const int fd = waitFor(afs, afs.open("host0:Stream.bin", AsyncFileSystem::MODE_READ, 10), sleepBetweenPolls);
  if (fd < 0) std::abort();
  const int got = waitFor(afs, afs.read(fd, f.buffer, kFileBytes, AsyncFileSystem::BUFFER_TYPE_EE, 10),
                          sleepBetweenPolls);
  waitFor(afs, afs.close(fd, 10, false), sleepBetweenPolls);
  if (got != static_cast<int>(kFileBytes)) std::abort();
}

void BM_PlainRead8K(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    plainRead(f);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_PlainRead8K)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AsyncFileSystem(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    asyncRead(f, state.range(0) != 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_AsyncFileSystem)->ArgName("poll")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AsyncOverPlain(benchmark::State& state) {
  Fixture& f = fixture();
  using Clock = std::chrono::steady_clock;
  double plainSeconds = 0, asyncSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    plainRead(f);
    const auto t1 = Clock::now();
    asyncRead(f, state.range(0) != 0);
    const auto t2 = Clock::now();
    plainSeconds += std::chrono::duration<double>(t1 - t0).count();
    asyncSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(kFileBytes);
  state.counters["plain_MiBps"] = bytes / plainSeconds / (1 << 20);
  state.counters["async_MiBps"] = bytes / asyncSeconds / (1 << 20);
  state.counters["ratio"] = plainSeconds / asyncSeconds;
}
BENCHMARK(BM_AsyncOverPlain)->ArgName("poll")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCH_GOAL("async / plain read throughput, game-like poll", bench::counter("BM_AsyncOverPlain/poll:1"),
           bench::atLeast(0.7));

}  // namespace

BENCH_GOALS_MAIN()
