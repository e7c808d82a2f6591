// The level-package builder against a plain copy of the same files.
//
// A source tree of 200 MiB of asset files (100 object models of 2 MiB each,
// with their summary) is made once in a temporary folder (/dev/shm when it
// is there, so the disk does not set the pace). BM_BuildPackage builds the
// level's package from it with the builder; BM_CopyFiles reads the same
// files whole with the C library and writes them one after the other into a
// single file, the least any package writer must do. The goal: the build at
// most 1.3 times the copy (BENCH_GOAL below; Goals.h).
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Goals.h"
#include "RWWrapper.h"
#include "Silenced.h"
#include "ZString.h"

namespace {

constexpr int kModels = 100;
constexpr size_t kModelSize = 2 * 1024 * 1024;

struct Tree {
  std::string root;
  std::vector<std::string> files;  // relative paths of the assets, in package order
};

std::string makeTempRoot() {
  struct stat info;
  const char* base = stat("/dev/shm", &info) == 0 && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr;
  if (!base) base = std::getenv("TMPDIR") && std::getenv("TMPDIR")[0] ? std::getenv("TMPDIR") : "/tmp";
  std::string pattern = std::string(base) + "/wadsmith-bench-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  if (!mkdtemp(buffer.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return buffer.data();
}

void writeFile(const std::string& path, const std::vector<unsigned char>& data) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fclose(file);
}

const Tree& tree() {
  static Tree* made = [] {
    Tree* t = new Tree;
    t->root = makeTempRoot();
    mkdir((t->root + "/levels").c_str(), 0755);
    mkdir((t->root + "/levels/bench").c_str(), 0755);
    mkdir((t->root + "/object").c_str(), 0755);
    std::string summary;
    std::vector<unsigned char> data(kModelSize);
    for (int m = 0; m < kModels; ++m) {
      const std::string name = "model" + std::to_string(m);
      mkdir((t->root + "/object/" + name).c_str(), 0755);
      for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 31 + m);
      const std::string relative = "object/" + name + "/" + name + ".dff";
      writeFile(t->root + "/" + relative, data);
      t->files.push_back(relative);
      summary += "\"object\" \"" + name + "\"\n";
    }
    writeFile(t->root + "/levels/bench/bench.sum", std::vector<unsigned char>(summary.begin(), summary.end()));
    return t;
  }();
  return *made;
}

void removeTree() {
  const Tree& t = tree();
  for (const std::string& f : t.files) {
    unlink((t.root + "/" + f).c_str());
    rmdir((t.root + "/" + f.substr(0, f.rfind('/'))).c_str());
  }
  rmdir((t.root + "/object").c_str());
  unlink((t.root + "/levels/bench/bench.sum").c_str());
  unlink((t.root + "/levels/bench/bench.wad").c_str());
  unlink((t.root + "/copy.bin").c_str());
  rmdir((t.root + "/levels/bench").c_str());
  rmdir((t.root + "/levels").c_str());
  rmdir(t.root.c_str());
}

void BM_BuildPackage(benchmark::State& state) {
  const Tree& t = tree();
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(t.root.c_str()) != 0) {
    state.SkipWithError("cannot enter the tree");
    return;
  }
  RWWrapper wrapper;
  for (auto _ : state) {
    bool built = false;
    bench::silenced([&] {  // the builder prints its messages and totals
      wrapper.startRenderWare();
      ZGString level("bench");
      built = wrapper.buildWad(level);
      wrapper.stopRenderWare();
    });
    if (!built) state.SkipWithError("the build failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kModels * static_cast<int64_t>(kModelSize));
  if (chdir(previous) != 0) std::perror("chdir");
}

void BM_CopyFiles(benchmark::State& state) {
  const Tree& t = tree();
  std::vector<unsigned char> buffer(kModelSize);
  for (auto _ : state) {
    std::FILE* out = std::fopen((t.root + "/copy.bin").c_str(), "wb");
    for (const std::string& f : t.files) {
      std::FILE* in = std::fopen((t.root + "/" + f).c_str(), "rb");
      std::fseek(in, 0, SEEK_END);
      const size_t size = static_cast<size_t>(std::ftell(in));
      std::fseek(in, 0, SEEK_SET);
      if (buffer.size() < size) buffer.resize(size);
      const size_t got = std::fread(buffer.data(), 1, size, in);
      std::fclose(in);
      std::fwrite(buffer.data(), 1, got, out);
    }
    std::fclose(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kModels * static_cast<int64_t>(kModelSize));
}

BENCHMARK(BM_BuildPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFiles)->Unit(benchmark::kMillisecond);
BENCH_GOAL("package build / plain copy", bench::timeRatio("BM_BuildPackage", "BM_CopyFiles"), bench::atMost(1.3));

}  // namespace

int main(int argc, char** argv) {
  if (!bench::initialize(&argc, argv)) return 1;
  tree();
  bench::run();
  removeTree();
  return 0;
}
