// The graphics kit stand-in's cost per frame: recording one frame of 10,000
// immediate-mode triangles (in batches of 1,500 vertices, as the shadows and
// debug shapes send them) and 200 lines of 2D text through the recorder
// device, against copying the same vertex and text bytes with memcpy.
// The recorder must stay within a small multiple of the copy, so that the
// stand-in never dominates a frame: the goal is at most 3 times (BENCH_GOAL
// below; Goals.h).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Goals.h"
#include "HostFiles.h"
#include "rwdevice.h"
#include "rwkit.h"

namespace {

constexpr int kTriangles = 10000;
constexpr int kVertices = kTriangles * 3;
constexpr int kBatch = 1500;
constexpr int kTextLines = 200;
const char kText[] = "Debug line: position 1234.5 678.9 -42.0";

struct Scene {
  Scene() {
    RwEngineInit(nullptr, 0, 0);
    RpWorldPluginAttach();
    RwEngineOpen(nullptr);
    RwEngineStart();
    camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, RwRasterCreate(512, 448, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(camera, RwRasterCreate(512, 448, 0, rwRASTERTYPEZBUFFER));
    Rt2dOpen(camera);
    Rt2dFontSetPath("host0:fonts/2D/");
    font = Rt2dFontRead("t12");
    brush = Rt2dBrushCreate();
    vertices.resize(kVertices);
    for (int i = 0; i < kVertices; ++i) {
      RwIm3DVertexSetPos(&vertices[i], static_cast<float>(i % 97), static_cast<float>(i % 89), static_cast<float>(i));
      RwIm3DVertexSetRGBA(&vertices[i], 255, 255, 255, 128);
    }
    RwMatrixSetIdentity(&matrix);
    matrix.pos = {1.0f, 2.0f, 3.0f};
  }
  ~Scene() { rwhost::reset(); }

  void frame() {
    RwCameraBeginUpdate(camera);
    for (int first = 0; first < kVertices; first += kBatch) {
      if (RwIm3DTransform(&vertices[first], kBatch, &matrix, rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA)) {
        RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
        RwIm3DEnd();
      }
    }
    for (int line = 0; line < kTextLines; ++line) {
      Rt2dPoint anchor{0.05f, 0.8f - 0.003f * static_cast<float>(line)};
      Rt2dFontShow(font, kText, 0.02f, &anchor, brush);
    }
    RwCameraEndUpdate(camera);
    RwCameraShowRaster(camera, nullptr, rwRASTERFLIPDONTWAIT);
  }

  RwCamera* camera;
  Rt2dFont* font;
  Rt2dBrush* brush;
  std::vector<RwIm3DVertex> vertices;
  RwMatrix matrix;
};

void BM_RecordFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.font) {
    state.SkipWithError("font t12 not found under the data root");
    return;
  }
  for (auto _ : state) {
    scene.frame();
    benchmark::DoNotOptimize(rwhost::recorder().last().im3d.data());
  }
  state.SetBytesProcessed(state.iterations() * (kVertices * int64_t{sizeof(RwIm3DVertex)} + kTextLines * int64_t{sizeof kText}));
}
BENCHMARK(BM_RecordFrame);

void BM_MemcpyBaseline(benchmark::State& state) {
  std::vector<RwIm3DVertex> source(kVertices), target(kVertices);
  std::vector<char> textTarget(kTextLines * sizeof kText);
  for (auto _ : state) {
    for (int first = 0; first < kVertices; first += kBatch)
      std::memcpy(&target[first], &source[first], kBatch * sizeof(RwIm3DVertex));
    for (int line = 0; line < kTextLines; ++line) std::memcpy(&textTarget[line * sizeof kText], kText, sizeof kText);
    benchmark::DoNotOptimize(target.data());
    benchmark::DoNotOptimize(textTarget.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (kVertices * int64_t{sizeof(RwIm3DVertex)} + kTextLines * int64_t{sizeof kText}));
}
BENCHMARK(BM_MemcpyBaseline);
BENCH_GOAL("recording a frame / memcpy", bench::timeRatio("BM_RecordFrame", "BM_MemcpyBaseline"), bench::atMost(3));

}  // namespace

BENCH_GOALS_MAIN()
