// The game's level package reader against a plain read of the same file.
//
// A 48 MiB package of the demo's record kinds is made once in a temporary
// folder (/dev/shm when it is there, so the disk does not set the pace):
// the three text tables, 300 textured and prelit models of 4,000 vertices,
// 200 skeletal animations of 1,000 key frames, 100 facial animations of
// 1,000 frames, 50 entity collision files and zone collision files that
// fill it up. The models' textures are already in the current dictionary,
// as in a session whose dictionary was built before. BM_WadInitialize loads
// it with RWWrapper::initializeWad (the package reader's whole load:
// batches, models, animations, collision containers, copies);
// BM_PlainRead reads the file whole with read(), the least any loader must
// do. The goal: the load at most 3 times the read (BENCH_GOAL below;
// Goals.h).
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Goals.h"
#include "HostFiles.h"
#include "KitBytes.h"
#include "RWWad.h"
#include "RWWrapper.h"
#include "WadFixture.h"
#include "WadFormat.h"
#include "ZString.h"
#include "rwcamera.h"
#include "rwtexture.h"

namespace {

constexpr size_t kPackageSize = size_t{48} << 20;
constexpr int kModels = 300;
constexpr int kModelVertices = 4000;
constexpr int kAnimations = 200;
constexpr int kFacialAnims = 100;
constexpr int kEntityCollisions = 50;
constexpr int kFrames = 1000;

std::string g_root;
std::string g_package;
size_t g_packageSize = 0;
RwTexDictionary* g_dictionary = nullptr;

std::string makeTempRoot() {
  struct stat info;
  const char* base = stat("/dev/shm", &info) == 0 && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr;
  if (!base) base = std::getenv("TMPDIR") && std::getenv("TMPDIR")[0] ? std::getenv("TMPDIR") : "/tmp";
  std::string pattern = std::string(base) + "/wad-bench-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  if (!mkdtemp(buffer.data())) std::abort();
  return buffer.data();
}

wadfix::Bytes bytes(const kitbytes::Bytes& b) { return wadfix::Bytes(b.begin(), b.end()); }

// A model of a strip of quads: textured, prelit, two materials.
kitbytes::Bytes model(int index) {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldTextured | kitbytes::kWorldPrelit;
  for (int i = 0; i < kModelVertices; ++i)
    g.vertices.push_back({static_cast<float>(i / 2), static_cast<float>(i % 2), static_cast<float>(index),
                          {200, 190, 180, 255}, static_cast<float>(i / 2) / 16.0f, static_cast<float>(i % 2)});
  for (int i = 0; i + 3 < kModelVertices; i += 2) {
    const uint16_t a = static_cast<uint16_t>(i);
    g.triangles.push_back({a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3), static_cast<uint16_t>(i % 4 / 2)});
    g.triangles.push_back({a, static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 2), static_cast<uint16_t>(i % 4 / 2)});
  }
  g.materials = {{{255, 255, 255, 255}, "bench_skin" + std::to_string(index % 10), ""},
                 {{255, 255, 255, 255}, "bench_trim", ""}};
  return kitbytes::clump({g});
}

// Writes the package record by record (the header last), so that making it
// takes little memory: the program's heap is the console's.
class PackageWriter {
 public:
  explicit PackageWriter(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")), m_header{} {
    const std::vector<unsigned char> room(kWadHeaderSize, 0);
    std::fwrite(room.data(), 1, room.size(), m_file);
  }
  void add(uint32_t type, const std::string& name, const wadfix::Bytes& data) {
    tagWAD_BODY_HEADER body{};
    body.type = type;
    std::snprintf(body.resourceName, sizeof body.resourceName, "%s", name.c_str());
    body.lengthOfData = static_cast<uint32_t>(data.size());
    unsigned char head[kWadBodyHeaderSize];
    wadformat::writeBodyHeader(body, head);
    std::fwrite(head, 1, sizeof head, m_file);
    std::fwrite(data.data(), 1, data.size(), m_file);
    const uint32_t i = m_header.numberOfResources++;
    m_header.resourceLengthArray[i] = kWadBodyHeaderSize + body.lengthOfData;
    m_header.resourceOffsetArray[i] = m_header.currentWadPos;
    m_header.currentWadPos += m_header.resourceLengthArray[i];
    if (type == ANIMATION) ++m_header.numberOfAnimations;
    if (type == FACIALANIM) ++m_header.numberOfFacialAnims;
    if (type == COLLISION) ++m_header.numberOfCollisions;
    if (type == COLLISION_L) ++m_header.numberOfCollisions_l;
  }
  size_t size() const { return kWadHeaderSize + m_header.currentWadPos; }
  void finish() {
    std::vector<unsigned char> header(kWadHeaderSize);
    wadformat::writeHeader(m_header, header.data());
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), m_file);
    std::fclose(m_file);
  }

 private:
  std::FILE* m_file;
  tagWAD_HEADER m_header;
};

void makePackage() {
  g_root = makeTempRoot();
  std::system(("mkdir -p '" + g_root + "/levels/bench'").c_str());
  g_package = g_root + "/levels/bench/bench.wad";
  PackageWriter w(g_package);
  w.add(TABLE, "mipmaptable.txt", wadfix::textBytes("bench_skin0 -1.0\nEndOfFileDoNotDelete\n"));
  w.add(TABLE, "uvtable.txt", wadfix::textBytes("EndOfFileDoNotDelete\n"));
  w.add(TABLE, "textureanimtable.txt", wadfix::textBytes("EndOfFileDoNotDelete\n"));
  for (int i = 0; i < kModels; ++i) w.add(i % 3 ? OBJECT : CHARACTER, "model" + std::to_string(i), bytes(model(i)));
  for (int i = 0; i < kAnimations; ++i) w.add(ANIMATION, "anim" + std::to_string(i), wadfix::skaBytes(kFrames));
  std::vector<kitbytes::DMorphFrame> frames;
  for (int i = 0; i < kFrames; ++i) frames.push_back({0, 1, 0.05f, static_cast<uint32_t>((i + 1) % kFrames)});
  const wadfix::Bytes face = bytes(kitbytes::dmorphAnimation({frames}));
  for (int i = 0; i < kFacialAnims; ++i) w.add(FACIALANIM, "face" + std::to_string(i), face);
  for (int i = 0; i < kEntityCollisions; ++i)
    w.add(COLLISION, "entity" + std::to_string(i), wadfix::entityCollisionBytes(10.0f + static_cast<float>(i)));
  // Zone collision files fill the package up to its size (they are copied).
  const int zones = 10;
  const size_t zoneSize = (kPackageSize - w.size()) / zones - kWadBodyHeaderSize;
  for (int i = 0; i < zones; ++i) w.add(COLLISION_L, "zone" + std::to_string(i), wadfix::patternBytes(zoneSize, static_cast<uint32_t>(i)));
  g_packageSize = w.size();
  w.finish();
}

void setUp() {
  RWWrapper::instance();  // the layer, with the bundled data's fonts
  host::filesSetDataRoot(g_root.c_str());
  host::filesSetWriteRoot((g_root + "/write").c_str());
  // The textures the models name, already in the dictionary.
  g_dictionary = RwTexDictionaryCreate();
  std::vector<std::string> names = {"bench_trim"};
  for (int i = 0; i < 10; ++i) names.push_back("bench_skin" + std::to_string(i));
  for (const std::string& name : names) {
    RwTexture* t = RwTextureCreate(RwRasterCreate(32, 32, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888));
    RwTextureSetName(t, name.c_str());
    RwTexDictionaryAddTexture(g_dictionary, t);
  }
  RWWrapper::instance()->setTextureDictionary(0, g_dictionary);
}

void BM_WadInitialize(benchmark::State& state) {
  RWWrapper* w = RWWrapper::instance();
  for (auto _ : state) {
    const bool loaded = w->initializeWad(ZGString("bench"));
    if (!loaded || w->getWad()->getNumberOfResources() != kModels) state.SkipWithError("the package did not load");
    state.PauseTiming();
    w->destroyWad();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPackageSize));
}

void BM_PlainRead(benchmark::State& state) {
  // The C library's heap: the program's own is the console's.
  const size_t capacity = kPackageSize + 4096;
  char* buffer = static_cast<char*>(std::malloc(capacity));
  for (auto _ : state) {
    const int fd = open(g_package.c_str(), O_RDONLY);
    size_t got = 0;
    ssize_t n;
    while ((n = read(fd, buffer + got, capacity - got)) > 0) got += static_cast<size_t>(n);
    close(fd);
    benchmark::DoNotOptimize(buffer);
    if (got != g_packageSize) state.SkipWithError("short read");
  }
  std::free(buffer);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPackageSize));
}

BENCHMARK(BM_WadInitialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCH_GOAL("package load / plain read", bench::timeRatio("BM_WadInitialize", "BM_PlainRead"), bench::atMost(3));

}  // namespace

int main(int argc, char** argv) {
  if (!bench::initialize(&argc, argv)) return 1;
  makePackage();
  setUp();
  bench::run();
  std::system(("rm -rf '" + g_root + "'").c_str());
  return 0;
}
