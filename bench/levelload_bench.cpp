// The first pass of a level file against reading its tokens alone, and
// the first pass of one level at three sizes.
//
//   Pass1     loadLevel(1, factory, null) over a generated level file of about
//             2 MiB: 40 zones, each with portals, a collision file, a world
//             and an entity list of characters, objects, empty objects, AI
//             objects, way and spawn points, eight-point paths, lights,
//             sounds, ambient sounds, door triggers and triggers with inline
//             collision spheres; the loader's printing goes to /dev/null;
//             deleting the level is not timed
//   Tokens    the same text read token by token with the text stream reader
//             (StreamReaderAscii::getToken) over a memory archive
//   Strtok    the same text cut at the same separators by strtok_r over a
//             copy (the copy not timed)
//   Pass1Size/n  Pass1 over the same level with n (1, 2, 4) times 750 KB of
//             entities in the same 40 zones (4 times is as much as the
//             loader's 3 MiB buffer takes): a zone's entity list, the light
//             registry and the debug menu's light page grow with n
//
// Goals (BENCH_GOAL below; Goals.h): Pass1 at most 4 times Tokens; Pass1Size/4
// at most 5 times Pass1Size/1 (a level n times as large takes about n times
// as long, where work per entity that grows with the level would make it n
// squared).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Goals.h"
#include "Level.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "SceneGeometry.h"
#include "StreamReaderAscii.h"
#include "ZMemoryArchive.h"
#include "support/LevelText.h"

namespace {

constexpr int kZones = 40;
constexpr size_t kTargetSize = 2u << 20;
// The size of Pass1Size/1; four times it (and the last record of each zone)
// stays below LevelLoader::kBufferSize.
constexpr size_t kUnitSize = 750000;

// The level's text of about `targetSize` bytes, deterministic; a larger
// level has the same zones, each with more of the same records.
std::string levelText(size_t targetSize) {
  std::string text = "// generated level\nLEVEL \"bench\"\n{\n  ZONELIST " + std::to_string(kZones) + "\n  {\n";
  const size_t perZone = targetSize / kZones;
  char line[512];
  int serial = 0;
  for (int z = 0; z < kZones; ++z) {
    const size_t zoneStart = text.size();
    const float x0 = 2000.0f * static_cast<float>(z);
    std::snprintf(line, sizeof line,
                  "    ZONE \"zone%02d\"\n    {\n      ABSOLUTEHEIGHT 300.0\n"
                  "      SCENEGEOMETRY 1 { RWBSP \"world%02d\" }\n      COLLISIONDATA { COLLISIONFILE \"coll%02d\" }\n"
                  "      ZONECONNECTIONLIST 1\n      {\n        CONNECTION { TO \"zone%02d\" VTX %.1f 0 -100 VTX %.1f 200 "
                  "-100 VTX %.1f 200 100 VTX %.1f 0 100 }\n      }\n      ENTITYLIST\n      {\n",
                  z, z, z, (z + 1) % kZones, x0 + 1000, x0 + 1000, x0 + 1000, x0 + 1000);
    text += line;
    while (text.size() - zoneStart < perZone) {
      const int n = serial++;
      const float x = x0 + static_cast<float>(n % 37) * 20.0f;
      const float zc = static_cast<float>(n % 53) * 15.0f;
      switch (n % 12) {
        case 0:
          std::snprintf(line, sizeof line,
                        "        CHARACTER { NAME \"npc%d\" RESOURCE \"quimble\" POSITION %.1f 0.0 %.1f "
                        "ROTATION 0 45 0 PROPERTIES 40 }\n",
                        n, x, zc);
          break;
        case 1:
        case 2:
          std::snprintf(line, sizeof line,
                        "        OBJECT { NAME \"obj%d\" RESOURCE \"crate\" TRANSFORM { 1 0 0 0 0 1 0 0 0 0 1 0 %.1f "
                        "0.0 %.1f 1 } PROPERTIES 8 }\n",
                        n, x, zc);
          break;
        case 3:
          std::snprintf(line, sizeof line, "        EMPTYOBJECT { NAME \"kjq%d\" POSITION %.1f 0.0 %.1f }\n", n, x, zc);
          break;
        case 4:
          std::snprintf(line, sizeof line,
                        "        AIOBJECT { NAME \"ai%d\" RESOURCE \"cl_ball\" POSITION %.1f 10.0 %.1f }\n", n, x, zc);
          break;
        case 5:
          std::snprintf(line, sizeof line, "        WAYPOINT { NAME \"wp%d\" POSITION %.1f 0.0 %.1f }\n", n, x, zc);
          break;
        case 6:
          std::snprintf(line, sizeof line,
                        "        SPAWNPOINT { NAME \"sp%d\" POSITION %.1f 0.0 %.1f FOR_NPC 1 RESPAWN 1 }\n", n, x, zc);
          break;
        case 7: {
          std::string path = "        PATH { NAME \"path" + std::to_string(n) + "\" TYPE \"Open\" VERTEXLIST 8 {";
          for (int i = 0; i < 8; ++i) {
            std::snprintf(line, sizeof line, " VTX %.1f 10.0 %.1f", x + 50.0f * i, zc + (i % 2) * 40.0f);
            path += line;
          }
          std::snprintf(line, sizeof line, "%s } }\n", path.c_str());
          break;
        }
        case 8:
          std::snprintf(line, sizeof line,
                        "        LIGHT { NAME \"light%d\" TYPE \"Point\" POSITION %.1f 150.0 %.1f COLOR 1.0 0.9 0.6 "
                        "RADIUS 600.0 }\n",
                        n, x, zc);
          break;
        case 9:
          std::snprintf(line, sizeof line,
                        "        SOUND { NAME \"snd%d\" SOUNDNAME \"hum\" OUTERRADIUS 900 INNERRADIUS 300 VOLUME 90 }\n"
                        "        AMBIENTSOUND { NAME \"amb%d\" SOUNDNAME \"rain\" BANKNAME \"weather\" VOLUME 60 }\n",
                        n, n);
          break;
        case 10:
          std::snprintf(line, sizeof line,
                        "        DOORTRIGGER { NAME \"door%d\" POSITION %.1f 0 %.1f POINT1 0 150 0 POINT2 200 150 0 }\n",
                        n, x, zc);
          break;
        default:
          std::snprintf(line, sizeof line,
                        "        TRIGGER { NAME \"trig%d\" POSITION %.1f 0.0 %.1f COLLISIONDATA { CSPHERE { POS 0 50 0 "
                        "RADIUS 120 } } }\n",
                        n, x, zc);
          break;
      }
      text += line;
    }
    text += "      }\n    }\n";
  }
  text += "  }\n}\n";
  return text;
}

const std::string& level(size_t targetSize = kTargetSize) {
  static std::map<size_t, std::string> texts;
  std::string& text = texts[targetSize];
  if (text.empty()) text = levelText(targetSize);
  return text;
}

// The loader's printing goes nowhere while a benchmark runs.
class Silence {
 public:
  Silence() {
    std::fflush(stdout);
    m_saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~Silence() {
    std::fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
  }

 private:
  int m_saved;
};

class WorldlessFactory : public QuimblesLevelLoaderComponentFactory {
 public:
  SceneGeometry* newSceneGeometry() const override { return new SceneGeometry(); }
};

// Pass 1 over the text, `state`'s iterations; deleting the level is not
// timed.
void runPass1(benchmark::State& state, const std::string& text) {
  Silence quiet;
  WorldlessFactory factory;
  size_t zones = 0;
  for (auto _ : state) {
    leveltext::TextLevelLoader loader;
    loader.setFile(1, text);
    Level* built = loader.loadLevel(1, factory, nullptr);
    benchmark::DoNotOptimize(built);
    state.PauseTiming();
    zones = built ? static_cast<size_t>(built->getZoneList().getNumItems()) : 0;
    Level::killInstance();
    state.ResumeTiming();
  }
  if (zones != kZones) {
    state.SkipWithError("the level did not load");
    return;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void Pass1(benchmark::State& state) { runPass1(state, level()); }
BENCHMARK(Pass1)->Unit(benchmark::kMillisecond);
BENCH_GOAL("pass 1 / tokens", bench::timeRatio("Pass1", "Tokens"), bench::atMost(4));

void Pass1Size(benchmark::State& state) {
  const size_t times = static_cast<size_t>(state.range(0));
  runPass1(state, level(times * kUnitSize));
}
BENCHMARK(Pass1Size)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCH_GOAL("pass 1 at 4 x / 1 x the size", bench::timeRatio("Pass1Size/4", "Pass1Size/1"), bench::atMost(5));

void Tokens(benchmark::State& state) {
  std::vector<char> bytes(level().begin(), level().end());
  size_t tokens = 0;
  for (auto _ : state) {
    ZMemoryArchiveReader archive(bytes.data(), static_cast<int>(bytes.size()));
    StreamReaderAscii reader;
    reader.setStream(&archive);
    tokens = 0;
    while (reader.getToken()) ++tokens;
    reader.closeStream();
    benchmark::DoNotOptimize(tokens);
  }
  state.counters["tokens"] = static_cast<double>(tokens);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(level().size()));
}
BENCHMARK(Tokens)->Unit(benchmark::kMillisecond);

void Strtok(benchmark::State& state) {
  std::vector<char> copy;
  size_t tokens = 0;
  for (auto _ : state) {
    state.PauseTiming();
    copy.assign(level().begin(), level().end());
    copy.push_back(0);
    state.ResumeTiming();
    char* rest = nullptr;
    tokens = 0;
    for (char* t = strtok_r(copy.data(), " \t\n\r,", &rest); t; t = strtok_r(nullptr, " \t\n\r,", &rest)) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.counters["tokens"] = static_cast<double>(tokens);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(level().size()));
}
BENCHMARK(Strtok)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_GOALS_MAIN()
