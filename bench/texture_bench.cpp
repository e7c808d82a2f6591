// The texture read callback against libpng's simplified decoding.
//
// Two sets of PNG files are made once in a temporary folder (/dev/shm when
// it is there), compressed by libpng at its default level:
//   tex/  100 files of 128 x 128, RGBA with varying alpha: read as they are
//   art/  24 files of 256 x 192 in 16 colours (4-bit indices), as the demo's
//         art: read at 256 x 256, resampled in 32 bits and palettised back
//         to 4 bits
// BM_TextureRead and BM_ArtTextureRead read a set as textures through the
// kit with the game's callback RwTextureReadQuimbles (file type search,
// reading, decoding, raster format choice, resizing and palettising where
// the raster asks for it, raster upload, texture made and filed in the
// current dictionary); BM_SimplifiedDecode and BM_ArtDecode decode the same
// files with libpng's simplified API into RGBA buffers, the least any
// texture reader must do. Making and destroying the dictionary is not
// timed. The folders' times are set an hour back once the files are made,
// as a data folder's is: the host reads a folder modified in the last two
// seconds anew at every case-insensitive search (HostFiles.cpp), which
// would otherwise hold for whichever repetitions run first.
//
// The goal: texture reading at most 1.5 times the decoding (BENCH_GOAL
// below; Goals.h). The art's ratio is a figure: no goal bounds it.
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

// One set of files: its folder beneath the root, its images' size, its
// names (without the extension).
struct FileSet {
  const char* folder;
  int width;
  int height;
  std::vector<std::string> names;
  std::string prefix;  // the folder's host path and a separator
};

FileSet g_plain{"tex", 128, 128, {}, {}};
FileSet g_art{"art", 256, 192, {}, {}};
std::string g_root;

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

std::string pathOf(const FileSet& set, const std::string& name) { return set.prefix + name + ".png"; }

void writePng(png_image& image, const std::string& path, const void* pixels, const void* colormap) {
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, colormap)) std::abort();
}

void makePlainFiles() {
  FileSet& set = g_plain;
  std::vector<png_byte> pixels(static_cast<size_t>(set.width) * static_cast<size_t>(set.height) * 4);
  for (int f = 0; f < 100; ++f) {
    for (int y = 0; y < set.height; ++y)
      for (int x = 0; x < set.width; ++x) {
        png_byte* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(set.width) + static_cast<size_t>(x)) * 4];
        p[0] = static_cast<png_byte>(x * 2 + f);
        p[1] = static_cast<png_byte>(y * 2);
        p[2] = static_cast<png_byte>((x ^ y) + f * 3);
        p[3] = static_cast<png_byte>(128 + ((x + y + f) % 128));
      }
    png_image image{};
    image.width = static_cast<png_uint_32>(set.width);
    image.height = static_cast<png_uint_32>(set.height);
    image.format = PNG_FORMAT_RGBA;
    set.names.push_back("bench" + std::to_string(f));
    writePng(image, pathOf(set, set.names.back()), pixels.data(), nullptr);
  }
}

// Bands of colour under a few discs, in 16 colours of a palette of its own
// per file.
void makeArtFiles() {
  FileSet& set = g_art;
  std::vector<png_byte> indices(static_cast<size_t>(set.width) * static_cast<size_t>(set.height));
  png_byte colormap[16 * 3];
  for (int f = 0; f < 24; ++f) {
    for (int i = 0; i < 16; ++i) {
      colormap[i * 3 + 0] = static_cast<png_byte>(i * 16 + f * 3);
      colormap[i * 3 + 1] = static_cast<png_byte>(255 - i * 13);
      colormap[i * 3 + 2] = static_cast<png_byte>((i * 71 + f * 29) & 255);
    }
    for (int y = 0; y < set.height; ++y)
      for (int x = 0; x < set.width; ++x) {
        int index = (x / 24 + y / 20 + f) % 8;
        for (int disc = 0; disc < 4; ++disc) {
          const int cx = 40 + disc * 57 + f, cy = 30 + disc * 41, r = 18 + disc * 6;
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) index = 8 + (disc * 2 + f) % 8;
        }
        indices[static_cast<size_t>(y) * static_cast<size_t>(set.width) + static_cast<size_t>(x)] =
            static_cast<png_byte>(index);
      }
    png_image image{};
    image.width = static_cast<png_uint_32>(set.width);
    image.height = static_cast<png_uint_32>(set.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    set.names.push_back("art" + std::to_string(f));
    writePng(image, pathOf(set, set.names.back()), indices.data(), colormap);
  }
}

void makeFiles() {
  g_root = makeTempRoot();
  for (FileSet* set : {&g_plain, &g_art}) {
    set->prefix = g_root + "/" + set->folder + "/";
    if (mkdir(set->prefix.c_str(), 0755) != 0) std::abort();
  }
  makePlainFiles();
  makeArtFiles();
  for (const FileSet* set : {&g_plain, &g_art}) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - 3600;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, (g_root + "/" + set->folder).c_str(), times, 0) != 0) std::abort();
  }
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
}

void readTextures(benchmark::State& state, const FileSet& set) {
  const std::string path = std::string("host0:") + set.folder + "/";
  RwImageSetPath(path.c_str());
  for (auto _ : state) {
    state.PauseTiming();
    RwTexDictionary* dictionary = RwTexDictionaryCreate();
    RwTexDictionarySetCurrent(dictionary);
    state.ResumeTiming();
    for (const std::string& name : set.names) {
      RwTexture* texture = RwTextureRead(name.c_str(), "");
      if (!texture) state.SkipWithError("a texture was not read");
      RwTextureDestroy(texture);  // the dictionary keeps its own reference
    }
    state.PauseTiming();
    RwTexDictionaryDestroy(dictionary);
    state.ResumeTiming();
  }
}

void decodeFiles(benchmark::State& state, const FileSet& set) {
  // The C library's heap: the program's own is the console's.
  png_byte* buffer =
      static_cast<png_byte*>(std::malloc(static_cast<size_t>(set.width) * static_cast<size_t>(set.height) * 4));
  for (auto _ : state) {
    for (const std::string& name : set.names) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      const std::string path = pathOf(set, name);
      if (!png_image_begin_read_from_file(&image, path.c_str())) state.SkipWithError("cannot open");
      image.format = PNG_FORMAT_RGBA;
      if (!png_image_finish_read(&image, nullptr, buffer, 0, nullptr)) state.SkipWithError("cannot decode");
      benchmark::DoNotOptimize(buffer);
    }
  }
  std::free(buffer);
}

void BM_TextureRead(benchmark::State& state) { readTextures(state, g_plain); }
void BM_SimplifiedDecode(benchmark::State& state) { decodeFiles(state, g_plain); }
void BM_ArtTextureRead(benchmark::State& state) { readTextures(state, g_art); }
void BM_ArtDecode(benchmark::State& state) { decodeFiles(state, g_art); }

BENCHMARK(BM_TextureRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimplifiedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtTextureRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtDecode)->Unit(benchmark::kMillisecond);
BENCH_GOAL("texture reading / libpng simplified decoding", bench::timeRatio("BM_TextureRead", "BM_SimplifiedDecode"),
           bench::atMost(1.5));
BENCH_GOAL("palettised art reading / libpng simplified decoding",
           bench::timeRatio("BM_ArtTextureRead", "BM_ArtDecode"), bench::figure());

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
