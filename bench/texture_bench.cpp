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
// BM_TextureReadOverDecode does both with the plain set in every iteration,
// in alternating order, each side timed in the thread's processor time, and
// reports the ratio of the two sides' medians: on a shared machine the
// load's swings (and a neighbour on the same core) come and go within a
// repetition, and two benchmarks timed apart met different moments of it.
//
// The goal: texture reading at most 1.5 times the decoding, judged on that
// ratio (BENCH_GOAL below; Goals.h). The art's ratio is a figure: no goal
// bounds it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>

#include <algorithm>
#include <cstddef>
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

// Reads every file of the set as a texture into the current dictionary.
void readSet(benchmark::State& state, const FileSet& set) {
  for (const std::string& name : set.names) {
    RwTexture* texture = RwTextureRead(name.c_str(), "");
    if (!texture) state.SkipWithError("a texture was not read");
    RwTextureDestroy(texture);  // the dictionary keeps its own reference
  }
}

// Decodes every file of the set into `buffer` (RGBA, the set's size).
void decodeSet(benchmark::State& state, const FileSet& set, png_byte* buffer) {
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

void usePathOf(const FileSet& set) {
  const std::string path = std::string("host0:") + set.folder + "/";
  RwImageSetPath(path.c_str());
}

// The C library's heap: the program's own is the console's.
png_byte* decodeBuffer(const FileSet& set) {
  return static_cast<png_byte*>(std::malloc(static_cast<size_t>(set.width) * static_cast<size_t>(set.height) * 4));
}

void readTextures(benchmark::State& state, const FileSet& set) {
  usePathOf(set);
  for (auto _ : state) {
    state.PauseTiming();
    RwTexDictionary* dictionary = RwTexDictionaryCreate();
    RwTexDictionarySetCurrent(dictionary);
    state.ResumeTiming();
    readSet(state, set);
    state.PauseTiming();
    RwTexDictionaryDestroy(dictionary);
    state.ResumeTiming();
  }
}

void decodeFiles(benchmark::State& state, const FileSet& set) {
  png_byte* buffer = decodeBuffer(set);
  for (auto _ : state) decodeSet(state, set, buffer);
  std::free(buffer);
}

// This thread's processor time, in seconds.
double threadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double>& v) {
  const size_t middle = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(middle), v.end());
  const double upper = v[middle];
  if (v.size() % 2) return upper;
  return 0.5 * (*std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(middle)) + upper);
}

// Both sides of the goal in every iteration, in alternating order: the set
// read as textures (a dictionary made and destroyed outside the timing) and
// decoded by libpng, each timed in this thread's processor time. Reports
// each side's median per file ("read_us", "decode_us") and their ratio
// ("ratio"), so that a stretch in which a busy neighbour slows the
// processor slows both sides alike and a sample cut by preemption moves
// neither median.
void BM_TextureReadOverDecode(benchmark::State& state) {
  const FileSet& set = g_plain;
  usePathOf(set);
  png_byte* buffer = decodeBuffer(set);
  std::vector<double> reads, decodes;
  reads.reserve(4096);
  decodes.reserve(4096);
  bool readFirst = true;
  for (auto _ : state) {
    RwTexDictionary* dictionary = RwTexDictionaryCreate();
    RwTexDictionarySetCurrent(dictionary);
    double read = 0, decode = 0;
    for (int side = 0; side < 2; ++side) {
      const bool reading = (side == 0) == readFirst;
      const double start = threadSeconds();
      if (reading)
        readSet(state, set);
      else
        decodeSet(state, set, buffer);
      (reading ? read : decode) = threadSeconds() - start;
    }
    RwTexDictionaryDestroy(dictionary);
    readFirst = !readFirst;
    reads.push_back(read);
    decodes.push_back(decode);
    state.SetIterationTime(read + decode);
  }
  std::free(buffer);
  const double files = static_cast<double>(set.names.size());
  const double readMedian = median(reads), decodeMedian = median(decodes);
  state.counters["read_us"] = readMedian / files * 1e6;
  state.counters["decode_us"] = decodeMedian / files * 1e6;
  state.counters["ratio"] = decodeMedian > 0 ? readMedian / decodeMedian : 0.0;
}

void BM_TextureRead(benchmark::State& state) { readTextures(state, g_plain); }
void BM_SimplifiedDecode(benchmark::State& state) { decodeFiles(state, g_plain); }
void BM_ArtTextureRead(benchmark::State& state) { readTextures(state, g_art); }
void BM_ArtDecode(benchmark::State& state) { decodeFiles(state, g_art); }

BENCHMARK(BM_TextureRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimplifiedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureReadOverDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);
BENCHMARK(BM_ArtTextureRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtDecode)->Unit(benchmark::kMillisecond);
BENCH_GOAL("texture reading / libpng simplified decoding", bench::counter("BM_TextureReadOverDecode"),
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
