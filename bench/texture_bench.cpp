// The texture read callback against libpng's simplified decoding.
//
// 100 PNG files (128 x 128, RGBA with varying alpha, compressed by libpng
// at its default level) are made once in a temporary folder (/dev/shm when
// it is there). BM_TextureRead reads all of them as textures through the
// kit with the game's callback RwTextureReadQuimbles (file type search,
// reading, decoding, raster format choice, raster upload, texture made and
// filed in the current dictionary); BM_SimplifiedDecode decodes the same
// files with libpng's simplified API into RGBA buffers, the least any
// texture reader must do. Making and destroying the dictionary is not
// timed. The folder's time is set an hour back once the files are made, as
// a data folder's is: the host reads a folder modified in the last two
// seconds anew at every case-insensitive search (HostFiles.cpp), which
// would otherwise hold for whichever repetitions run first. The goal: texture reading at most 1.5 times the decoding
// (BENCH_GOAL below; Goals.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Goals.h"
#include "HostFiles.h"
#include "RWTextureRead.h"
#include "SRBMemory.h"
#include "rwkit.h"

namespace {

constexpr int kFiles = 100;
constexpr int kSide = 128;

std::string g_root;
std::vector<std::string> g_names;

std::string makeTempRoot() {
  struct stat info;
  const char* base = stat("/dev/shm", &info) == 0 && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr;
  if (!base) base = std::getenv("TMPDIR") && std::getenv("TMPDIR")[0] ? std::getenv("TMPDIR") : "/tmp";
  std::string pattern = std::string(base) + "/texture-bench-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  if (!mkdtemp(buffer.data())) std::abort();
  return buffer.data();
}

void makeFiles() {
  g_root = makeTempRoot();
  std::system(("mkdir -p '" + g_root + "/tex'").c_str());
  std::vector<png_byte> pixels(size_t{kSide} * kSide * 4);
  for (int f = 0; f < kFiles; ++f) {
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        png_byte* p = &pixels[(size_t{static_cast<size_t>(y)} * kSide + static_cast<size_t>(x)) * 4];
        p[0] = static_cast<png_byte>(x * 2 + f);
        p[1] = static_cast<png_byte>(y * 2);
        p[2] = static_cast<png_byte>((x ^ y) + f * 3);
        p[3] = static_cast<png_byte>(128 + ((x + y + f) % 128));
      }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    g_names.push_back("bench" + std::to_string(f));
    const std::string path = g_root + "/tex/" + g_names.back() + ".png";
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) std::abort();
  }
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - 3600;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, (g_root + "/tex").c_str(), times, 0) != 0) std::abort();
}

// The kit allocates through the game's memory manager, as in the game.
void startKit() {
  RwEngineInit(&AlternateMemoryFunctions, 0, 0);
  RpWorldPluginAttach();
  RwEngineOpen(nullptr);
  RwEngineStart();
  RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
  RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
  RwTextureSetReadCallBack(RwTextureReadQuimbles);
  host::filesSetDataRoot(g_root.c_str());
  RwImageSetPath("host0:tex/");
}

void BM_TextureRead(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RwTexDictionary* dictionary = RwTexDictionaryCreate();
    RwTexDictionarySetCurrent(dictionary);
    state.ResumeTiming();
    for (const std::string& name : g_names) {
      RwTexture* texture = RwTextureRead(name.c_str(), "");
      if (!texture) state.SkipWithError("a texture was not read");
      RwTextureDestroy(texture);  // the dictionary keeps its own reference
    }
    state.PauseTiming();
    RwTexDictionaryDestroy(dictionary);
    state.ResumeTiming();
  }
}

void BM_SimplifiedDecode(benchmark::State& state) {
  // The C library's heap: the program's own is the console's.
  png_byte* buffer = static_cast<png_byte*>(std::malloc(size_t{kSide} * kSide * 4));
  for (auto _ : state) {
    for (const std::string& name : g_names) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      const std::string path = g_root + "/tex/" + name + ".png";
      if (!png_image_begin_read_from_file(&image, path.c_str())) state.SkipWithError("cannot open");
      image.format = PNG_FORMAT_RGBA;
      if (!png_image_finish_read(&image, nullptr, buffer, 0, nullptr)) state.SkipWithError("cannot decode");
      benchmark::DoNotOptimize(buffer);
    }
  }
  std::free(buffer);
}

BENCHMARK(BM_TextureRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimplifiedDecode)->Unit(benchmark::kMillisecond);
BENCH_GOAL("texture reading / libpng simplified decoding", bench::timeRatio("BM_TextureRead", "BM_SimplifiedDecode"),
           bench::atMost(1.5));

}  // namespace

int main(int argc, char** argv) {
  // The console's heap is a fixed block that never gives pages back: the C
  // library's must not trim and refault them between iterations either.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  if (!bench::initialize(&argc, argv)) return 1;
  makeFiles();
  startKit();
  bench::run();
  std::system(("rm -rf '" + g_root + "'").c_str());
  return 0;
}
